/*
 * Reads a saved sale, layaway deposit or branch transfer back from the database into three
 * datasets (lines, company, customer) and hands them to DocumentPrinter. saleDatasets and
 * transferDatasets build the datasets. printSale, reprintSale and printLayaway print them under a
 * document kind, and showTransfer previews a fixed template. Every database read sits inside a
 * try, so a DbError comes back as a result holding 0 and the error's message instead of escaping
 * to the caller.
 */
#include "reports/SaleDocumentPrinter.h"

#include "data/DbError.h"
#include "data/Workstation.h"

namespace nopalia::reports {

namespace {

// Columns of the line dataset marked as money for the templates. The lower-case payment names
// match the aliases the queries give to the Saldos columns.
const QStringList lineMoneyColumns = {
    QStringLiteral("Precio"),     QStringLiteral("Subtotal"),       QStringLiteral("Total"),
    QStringLiteral("Costo"),      QStringLiteral("TotalIVA"),       QStringLiteral("SubtotalIVA"),
    QStringLiteral("PrecioSIVA"), QStringLiteral("PrecioEspecial"), QStringLiteral("efectivo"),
    QStringLiteral("cambio"),     QStringLiteral("tarjeta"),        QStringLiteral("cheque"),
};

// The lines with SubtotalIVA (PrecioSIVA x Cantidad) computed exactly.
data::Rows withSubtotalIva(const data::Rows& lines)
{
    // The output keeps every input column in its order and adds SubtotalIVA last.
    QStringList names = lines.columns().names();
    names << QStringLiteral("SubtotalIVA");
    data::Rows out(QSharedPointer<const data::Columns>::create(names));
    // The transfer query selects no PrecioSIVA, so its lines copy Subtotal into SubtotalIVA. Sale
    // lines get, for example, 10.50 x 3 = 31.50.
    const bool hasPrice = lines.columns().indexOf(u"PrecioSIVA") >= 0;
    for (const data::Row& r : lines) {
        QVariantList values = r.values();
        if (hasPrice)
            values << QVariant::fromValue(
                r.money("PrecioSIVA").times(core::Quantity::fromDouble(r.real("Cantidad"))));
        else
            values << QVariant::fromValue(r.money("Subtotal"));
        out.append(std::move(values));
    }
    return out;
}

Dataset company(data::Connection& db)
{
    return Dataset::fromQuery(QStringLiteral("frxDBDataset2"), db,
                              QStringLiteral("select * from View_App_Datos"));
}

Dataset customer(data::Connection& db, qint64 id)
{
    // The customer row of `id`, with LimiteCredito marked as money. The id is bound as a
    // parameter.
    return Dataset::fromQuery(QStringLiteral("FDCliente"), db,
                              QStringLiteral("select * from Tbl_App_Clientes where Id = ?"), {id},
                              {QStringLiteral("LimiteCredito")});
}

} // namespace

SaleDocumentPrinter::SaleDocumentPrinter(const data::Workstation& workstation, ReportOutput& output,
                                         std::function<void()> betweenCopies)
    : m_workstation(workstation), m_output(output), m_betweenCopies(std::move(betweenCopies))
{}

Datasets SaleDocumentPrinter::saleDatasets(data::Connection& db, qint64 saleId)
{
    // The left joins keep every line of the sale even when its balance, product or user row is
    // missing; the joined columns are then null. Lines come in Id order.
    const data::Rows lines = db.query(
        QStringLiteral(
            "SELECT k.Id, k.Codigo, k.Nombre, k.Precio, k.Cantidad, k.Subtotal, k.Total, "
            "k.Fecha, k.Tipo, k.Saldo, k.Costo, k.TotalIVA, k.PrecioSIVA, k.PrecioEspecial, "
            "s.Efectivo AS efectivo, s.Cambio AS cambio, s.Tarjeta AS tarjeta, "
            "s.Cheque AS cheque, s.InfoDescuento AS InfoDesc, "
            "p.CodigoProveedor AS CodProveedor, u.Nombre AS NomUsuario "
            "FROM Tbl_App_Kardex k "
            "LEFT JOIN Tbl_App_Saldos s ON s.Id = k.Saldo "
            "LEFT JOIN Tbl_App_Productos p ON p.Id = k.Codigo "
            "LEFT JOIN Tbl_App_Usuarios u ON u.Id = k.Usuario "
            "WHERE k.Saldo = ? ORDER BY k.Id"),
        {saleId});
    // The customer comes from the sale header. A null Cliente converts to 0.
    const QVariant client =
        db.scalar(QStringLiteral("SELECT Cliente FROM Tbl_App_Saldos WHERE Id = ?"), {saleId});
    // Three datasets in a fixed order: lines, company, customer.
    return {Dataset(QStringLiteral("frxDBDataset1"), withSubtotalIva(lines), lineMoneyColumns),
            company(db), customer(db, client.toLongLong())};
}

Datasets SaleDocumentPrinter::transferDatasets(data::Connection& db, qint64 transferId)
{
    const data::Rows lines =
        db.query(QStringLiteral(
                     "SELECT k.Id, k.Codigo, k.Nombre, k.Precio, k.Cantidad, k.Subtotal, k.Total, "
                     "k.Fecha, k.Tipo, k.Saldo, k.Costo, k.PrecioEspecial, "
                     "s.Efectivo AS efectivo, s.Cambio AS cambio, s.Tarjeta AS tarjeta, "
                     "s.Cheque AS cheque, s.InfoDescuento AS InfoDesc, "
                     "p.CodigoProveedor AS CodProveedor, 'Admin' AS NomUsuario "
                     "FROM Tbl_App_KardexTraspasos k "
                     "LEFT JOIN Tbl_App_SaldosTraspasos s ON s.Id = k.Saldo "
                     "LEFT JOIN Tbl_App_Productos p ON p.Id = k.Codigo "
                     "WHERE k.Saldo = ? ORDER BY k.Id"),
                 {transferId});
    // Transfers carry no customer, so the customer dataset is asked for Id 0. NomUsuario is the
    // fixed text 'Admin' because no user table is joined.
    return {Dataset(QStringLiteral("frxDBDataset1"), withSubtotalIva(lines), lineMoneyColumns),
            company(db), customer(db, 0)};
}

PrintResult SaleDocumentPrinter::printSale(qint64 saleId, bool credit)
{
    try {
        const Datasets datasets = saleDatasets(m_workstation.cnn(), saleId);
        // The document kind decides how DocumentPrinter prints. The credit flag only switches
        // between the two sale kinds.
        return DocumentPrinter(m_workstation, m_output, m_betweenCopies)
            .print(credit ? data::PrintedDocument::VentaCredito : data::PrintedDocument::Venta,
                   datasets);
    } catch (const data::DbError& e) {
        return {0, e.message()};
    }
}

PrintResult SaleDocumentPrinter::reprintSale(qint64 saleId)
{
    bool credit = false;
    try {
        // A DbError on this read returns at once with nothing printed. Otherwise the flag goes to
        // printSale, which reads the sale again.
        credit = data::convert::boolean(m_workstation.cnn().scalar(
            QStringLiteral("SELECT Credito FROM Tbl_App_Saldos WHERE Id = ?"), {saleId}));
    } catch (const data::DbError& e) {
        return {0, e.message()};
    }
    return printSale(saleId, credit);
}

PrintResult SaleDocumentPrinter::printLayaway(qint64 depositSaleId)
{
    try {
        const Datasets datasets = saleDatasets(m_workstation.cnn(), depositSaleId);
        // A layaway prints from its deposit sale's rows, the same datasets as a sale, under the
        // Apartado kind.
        return DocumentPrinter(m_workstation, m_output, m_betweenCopies)
            .print(data::PrintedDocument::Apartado, datasets);
    } catch (const data::DbError& e) {
        return {0, e.message()};
    }
}

PrintResult SaleDocumentPrinter::showTransfer(qint64 transferId, const QString& printer)
{
    try {
        const Datasets datasets = transferDatasets(m_workstation.cnn(), transferId);
        // An empty printer falls back to the ImpresoraVenta setting.
        const QString chosen = printer.isEmpty()
                                   ? m_workstation.settings().text(data::Setting::ImpresoraVenta)
                                   : printer;
        // No betweenCopies wait is passed, since this path only previews.
        return DocumentPrinter(m_workstation, m_output)
            .preview(QStringLiteral("TraspasoMini.fr3"), chosen, datasets);
    } catch (const data::DbError& e) {
        return {0, e.message()};
    }
}

} // namespace nopalia::reports
