/*
 * Builds the named datasets each purchasing report template reads, straight from the purchase,
 * order and payables tables, and hands them to the report layer for a preview or a direct print.
 * Every public PurchasePrinting method runs its work through guarded, so a data::DbError thrown
 * while querying or printing comes back as a PrintResult carrying the message instead of leaving
 * the method. The voucher and order go to DocumentPrinter's preview. The payment receipt and
 * statement go through toPrinter, which drives a ReportRunner itself. The datasets are queried at
 * call time, so each document shows the rows as they are at that moment.
 */
#include "purchasing/PurchaseDocuments.h"

#include "data/Connection.h"
#include "data/DbError.h"
#include "data/Workstation.h"
#include "reports/ReportRunner.h"

namespace nopalia::purchasing {

using reports::Dataset;

namespace documents {

reports::Datasets voucher(data::Connection& db, int compra)
{
    // Lines sort by product name, then by Id, so lines with the same name keep the order they were
    // written in. The left join keeps every line even when the supplier row is gone, leaving
    // NomProveedor null.
    return {Dataset::fromQuery(
        QStringLiteral("FDCompra"), db,
        QStringLiteral(
            "select k.*, s.Id as numcompra, p.Nombre as NomProveedor, "
            "s.Documento as numfactura, s.TipoPago as condicionfac, s.Total as TotalCompra "
            "from Tbl_App_KardexCompras k "
            "join Tbl_App_SaldosCompras s on s.Id = k.Saldo "
            "left join Tbl_App_Proveedores p on p.Id = s.Proveedor "
            "where k.Saldo = ? order by k.Nombre, k.Id"),
        {compra},
        {QStringLiteral("Precio"), QStringLiteral("Subtotal"), QStringLiteral("Total"),
         QStringLiteral("TotalCompra")})};
}

reports::Datasets order(data::Connection& db, int orden)
{
    // Two datasets keyed by the same number: the header by its Id and the lines by Saldo. An
    // unknown order gives an empty header dataset.
    return {Dataset::fromQuery(QStringLiteral("FDOrden"), db,
                               QStringLiteral("select * from Tbl_App_Saldos_OrdenesDeCompra "
                                              "where Id = ?"),
                               {orden}, {QStringLiteral("Total")}),
            Dataset::fromQuery(QStringLiteral("FDKardexOrden"), db,
                               QStringLiteral("select * from Tbl_App_Kardex_OrdenesDeCompra "
                                              "where Saldo = ? order by Id"),
                               {orden}, {QStringLiteral("Costo")})};
}

reports::Datasets paymentReceipt(data::Connection& db, qint64 pago)
{
    // k.Id picks one payment movement. saldoproveedor is a correlated sum over every payable of
    // the same supplier, so it shows all the supplier still owes, while saldonota is only this
    // note's balance.
    return {Dataset::fromQuery(
        QStringLiteral("FDPago"), db,
        QStringLiteral("select c.Documento as factura, k.Id as conse, k.Cantidad as TotalPago, "
                       "p.Nombre as Proveedor, c.Saldo as saldonota, "
                       "(select sum(x.Saldo) from TblCtrl_CuentasxPagar x "
                       "where x.Proveedor = c.Proveedor) as saldoproveedor "
                       "from TblCtrl_KardexCuentasxPagar k "
                       "join TblCtrl_CuentasxPagar c on c.Id = k.Cuenta "
                       "left join Tbl_App_Proveedores p on p.Id = c.Proveedor where k.Id = ?"),
        {pago},
        {QStringLiteral("TotalPago"), QStringLiteral("saldonota"),
         QStringLiteral("saldoproveedor")})};
}

reports::Datasets statement(data::Connection& db)
{
    // The false literal is spliced in from the connection's dialect rather than bound, which is
    // why the parameter list is empty. Rows sort by supplier name, then supplier Id, due date and
    // payable Id.
    return {Dataset::fromQuery(
        QStringLiteral("FDCuentas"), db,
        QStringLiteral("select a.*, b.Nombre as nomproveedor from TblCtrl_CuentasxPagar a "
                       "left join Tbl_App_Proveedores b on a.Proveedor = b.Id "
                       "where a.Pagado = %1 order by b.Nombre, a.Proveedor, "
                       "a.FechaVencimiento, a.Id")
            .arg(db.dialect().falseLiteral()),
        {}, {QStringLiteral("Cantidad"), QStringLiteral("Saldo")})};
}

} // namespace documents

namespace {

// Only data::DbError is turned into a result, with zero copies and its message. Any other
// exception passes through to the caller.
template <typename Work> reports::PrintResult guarded(Work&& work)
{
    try {
        return work();
    } catch (const data::DbError& e) {
        return {0, e.message()};
    }
}

} // namespace

reports::PrintResult PurchasePrinting::showVoucher(int compra)
{
    return guarded([&] {
        // The datasets are built inside the lambda, so a failing query is caught by guarded just
        // like a failing preview.
        return reports::DocumentPrinter(m_ws, m_output)
            .preview(QString::fromLatin1(documents::Voucher), QString(),
                     documents::voucher(m_ws.cnn(), compra));
    });
}

reports::PrintResult PurchasePrinting::showOrder(int orden)
{
    return guarded([&] {
        return reports::DocumentPrinter(m_ws, m_output)
            .preview(QString::fromLatin1(documents::Order), QString(),
                     documents::order(m_ws.cnn(), orden));
    });
}

reports::PrintResult PurchasePrinting::printPaymentReceipt(qint64 pago)
{
    return guarded([&] {
        // Printed straight to the output rather than previewed.
        return toPrinter(QString::fromLatin1(documents::PaymentReceipt),
                         documents::paymentReceipt(m_ws.cnn(), pago));
    });
}

reports::PrintResult PurchasePrinting::printStatement()
{
    return guarded([&] {
        return toPrinter(QString::fromLatin1(documents::Statement),
                         documents::statement(m_ws.cnn()));
    });
}

reports::PrintResult PurchasePrinting::toPrinter(const QString& templateName,
                                                 const reports::Datasets& datasets)
{
    // Steps run as load template, set datasets, print. copies stays at its default unless print
    // reports success, when it becomes 1. error is copied from the runner either way, so a failed
    // print carries the runner's message.
    reports::ReportRunner runner(m_ws, m_output);
    runner.load(templateName);
    runner.setDatasets(datasets);
    reports::PrintResult result;
    if (runner.print())
        result.copies = 1;
    result.error = runner.error();
    return result;
}

} // namespace nopalia::purchasing
