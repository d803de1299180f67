#pragma once

#include "reports/Dataset.h"
#include "reports/DocumentPrinter.h"

#include <QDateTime>

namespace nopalia::data {
class Connection;
class Workstation;
} // namespace nopalia::data
namespace nopalia::reports {
class ReportOutput;
}

namespace nopalia::purchasing {

// The datasets of the purchasing documents, as their templates name them.
namespace documents {

inline constexpr const char* Voucher = "ComprobanteCompra.fr3";
inline constexpr const char* Order = "OrdenDeCompraMexico.fr3";
inline constexpr const char* PaymentReceipt = "CuentasXPagarPago.fr3";
inline constexpr const char* Statement = "EstadoDeCuentaCXP.fr3";

// "FDCompra": the purchase's lines by name, each with numcompra,
// NomProveedor, numfactura, condicionfac and TotalCompra of its header.
reports::Datasets voucher(data::Connection& db, int compra);
// "FDOrden" (the header with the supplier's name as Tipo) and
// "FDKardexOrden" (its lines).
reports::Datasets order(data::Connection& db, int orden);
// "FDPago": factura, conse, TotalPago, Proveedor, saldonota, saldoproveedor.
reports::Datasets paymentReceipt(data::Connection& db, qint64 pago);
// "FDCuentas": every unpaid payable with nomproveedor, by supplier and due
// date.
reports::Datasets statement(data::Connection& db);

} // namespace documents

// Shows or prints the purchasing documents; what failed comes back for the
// screen to show. The document itself stays stored whatever happens here.
class PurchasePrinting
{
public:
    PurchasePrinting(const data::Workstation& ws, reports::ReportOutput& output)
        : m_ws(ws), m_output(output)
    {}

    reports::PrintResult showVoucher(int compra);
    reports::PrintResult showOrder(int orden);
    reports::PrintResult printPaymentReceipt(qint64 pago);
    reports::PrintResult printStatement();

private:
    reports::PrintResult toPrinter(const QString& templateName, const reports::Datasets& datasets);

    const data::Workstation& m_ws;
    reports::ReportOutput& m_output;
};

} // namespace nopalia::purchasing
