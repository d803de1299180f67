#pragma once

#include "reports/Dataset.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace nopalia::data {
class Connection;
}

namespace nopalia::customers {

// The rows the credit documents print: the payment receipt, the customer's
// statement and the payment history, under the dataset names their
// templates use. Every report carries the company ("FDDatosEmpresa") and
// the customer ("FDCliente").
namespace creditreports {

// "NotaPagoCredito.fr3" / "NotaPagoCreditoLaser.fr3": one row per
// application of the payment in "FDDatosNotas" (Id, Codigo 0, Cantidad the
// document number, Precio the amount applied, Costo 0, Fecha, Saldo the
// receipt number, Nombre the status, TipoPago, Referencia), the amount in
// words in "FDCantidadConLetra"."conletra", and the debt left after the
// payment in "FDAdeudo", "FDAdeudoVencido" and "FDAdeudoCorriente"
// (column "Adeudo").
reports::Datasets receipt(data::Connection& db, qint64 paymentId, const QString& conletra,
                          const QDateTime& now);

// "EstadoDeCuenta.fr3": the unpaid documents joined with the lines of their
// sales in "FDEstadoCuenta" (Id, Documento, Fecha, FechaVencimiento, Status,
// Saldo, cant, productoid, nombre), by document date; documents without sale
// lines (opening balances) count only in the debts.
reports::Datasets statement(data::Connection& db, int cliente, const QDateTime& now);

// "HistorialDePagos.fr3": the customer's payments made from the first
// moment of `from` to the last of `to`, each joined with its applications
// in "FDHistorial" (Recibo, Fecha, Importe, Documento, Aplicado, Status,
// TipoPago, Referencia), and their sum in "FDTotal"."Total".
reports::Datasets history(data::Connection& db, int cliente, const QDate& from, const QDate& to);

} // namespace creditreports

} // namespace nopalia::customers
