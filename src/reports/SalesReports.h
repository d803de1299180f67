#pragma once

#include "core/DayRange.h"
#include "reports/ReportRun.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace nopalia::data {
class Connection;
class Workstation;
} // namespace nopalia::data

namespace nopalia::reports {

// The reports over sales, credit, customers and quotations: each fills a
// ReportRun with its template, its datasets (named as the templates find
// them) and its script values. Sales are the rows of Tbl_App_Saldos or
// Tbl_App_Kardex whose Tipo is "Venta"; day ranges are bound as whole days
// and select through the Fecha indexes. Each returns the refusal text of a
// right the user lacks, empty when the run was filled.
class SalesReports
{
public:
    explicit SalesReports(data::Workstation& workstation);

    // What the inputs offer to choose from: an Id and its name, by name.
    struct Choice
    {
        qint64 id = 0;
        QString name;
    };
    QList<Choice> suppliers() const;
    QList<Choice> salespeople() const;

    static const QString PublicoEnGeneral;

    // "Ventas Por Día" (Ventas.fr3).
    QString ventasPorDia(ReportRun& run, const core::DayRange& range) const;
    // "Ganancias" (VentasXFamilia.fr3).
    QString ganancias(ReportRun& run, const core::DayRange& range) const;
    // "Ventas por Cliente" (VentasXCliente.fr3).
    QString ventasPorCliente(ReportRun& run, const core::DayRange& range) const;
    // "Ventas por Vendedor" (VentasXVendedor.fr3).
    QString ventasPorVendedor(ReportRun& run, const core::DayRange& range) const;
    // "Ventas por Producto": the sales of the listed products
    // (VentasXProducto.fr3) or all their movements (KardexMovimientos.fr3).
    QString ventasPorProducto(ReportRun& run, const core::DayRange& range,
                              const QList<qint64>& products, bool onlySales) const;
    // "Ventas por Proveedor" (VentasXProveedor.fr3) over the ticked suppliers.
    QString ventasPorProveedor(ReportRun& run, const core::DayRange& range,
                               const QList<qint64>& suppliers) const;
    // "Detalle de Notas" (DetallesNotas.fr3).
    QString detalleDeNotas(ReportRun& run, const core::DayRange& range) const;
    // "Comisiones por Vendedor" (ComVendedores.fr3).
    QString comisionesPorVendedor(ReportRun& run, const core::DayRange& range) const;
    // "Seguimiento a Cotizaciones" (SeguimientoCot.fr3): the quotations of
    // `vendedor` (every salesperson when none) whose status is one of
    // `statuses` ("Activa", "Postergada", "Aceptada", "Cancelada").
    QString seguimientoCotizaciones(ReportRun& run, std::optional<qint64> vendedor,
                                    const QStringList& statuses) const;
    // "Catálogo de Clientes" (CatClientes.fr3), by name or by Id.
    QString catalogoDeClientes(ReportRun& run, bool byName) const;
    // "Reporte de Pagos a Créditos" (PagosCreditos.fr3).
    QString pagosACreditos(ReportRun& run, const core::DayRange& range) const;
    // "Saldos de Clientes" (SaldosClientes.fr3).
    QString saldosDeClientes(ReportRun& run) const;

private:
    data::Connection& db() const;

    data::Workstation& m_ws;
};

} // namespace nopalia::reports
