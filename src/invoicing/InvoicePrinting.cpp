/*
 * Gathers what the invoice templates need and hands it to DocumentPrinter for a preview. For a
 * typed number it reads every kardex line of the sales carrying that number, adds a computed
 * SubtotalIVA column and a totals row, then the customer and the company data. For a stamped folio
 * it reads the CFDI tables and adds the path of the bar-code picture to the stamp row. Both entry
 * points run inside guarded, so a database error raised while the data is collected comes back as
 * a result instead of escaping.
 */
#include "invoicing/InvoicePrinting.h"

#include "core/AmountInWords.h"
#include "data/DbError.h"
#include "data/Workstation.h"

#include <QDir>

namespace nopalia::invoicing {

namespace {

using core::Money;

// Only data::DbError is caught and turned into a result of 0 with its message; any other exception
// passes through.
template <typename Work> reports::PrintResult guarded(Work&& work)
{
    try {
        return work();
    } catch (const data::DbError& e) {
        return {0, e.message()};
    }
}

// The company dataset is shared by all three templates.
reports::Dataset company(data::Connection& cnn)
{
    return reports::Dataset::fromQuery(QStringLiteral("FDDatosEmpresa"), cnn,
                                       QStringLiteral("select * from View_App_Datos"));
}

} // namespace

InvoicePrinting::InvoicePrinting(const data::Workstation& ws, reports::ReportOutput& output)
    : m_ws(ws), m_output(output)
{}

reports::Datasets InvoicePrinting::numberedDatasets(InvoiceMode mode, const QString& number) const
{
    data::Connection& cnn = m_ws.cnn();
    // Every kardex line of every sale whose Factura equals the number, in kardex order, each
    // carrying its sale's payment and invoice fields.
    const data::Rows lines =
        cnn.query(QStringLiteral("select k.Id, k.Saldo, k.Codigo, k.Nombre, k.Cantidad, "
                                 "k.Precio, k.PrecioSIVA, k.Subtotal, k.TotalIVA, "
                                 "s.Efectivo, s.Cambio, s.Tarjeta, s.Cheque, "
                                 "s.FechaFactura, s.Factura as facturafolio, "
                                 "s.InfoDescuento "
                                 "from Tbl_App_Kardex k join Tbl_App_Saldos s "
                                 "on s.Id = k.Saldo where s.Factura = ? "
                                 "order by k.Id"),
                  {number});
    // The column list is copied and SubtotalIVA appended, so each row below gets its extra value
    // in the same last position.
    QStringList names = lines.columns().names();
    names << QStringLiteral("SubtotalIVA");
    data::Rows withIva(QSharedPointer<const data::Columns>::create(names));
    Money subtotalIva;
    Money totalIva;
    Money total;
    for (const data::Row& r : lines) {
        // A line's SubtotalIVA is PrecioSIVA times Cantidad: 10.00 at 3 units gives 30.00.
        const Money s =
            r.money("PrecioSIVA").times(core::Quantity::fromDouble(r.real("Cantidad")), 2);
        subtotalIva += s;
        totalIva += r.money("TotalIVA");
        // The printed total sums the lines' Subtotal column, not SubtotalIVA plus TotalIVA.
        total += r.money("Subtotal");
        QVariantList values = r.values();
        values << QVariant::fromValue(s);
        withIva.append(values);
    }
    // These columns are the ones the dataset handles as money.
    const QStringList money{"Precio", "PrecioSIVA", "Subtotal", "TotalIVA",   "Efectivo",
                            "Cambio", "Tarjeta",    "Cheque",   "SubtotalIVA"};
    reports::Datasets sets{reports::Dataset(QStringLiteral("FDFactura"), withIva, money)};

    data::Rows totals(QSharedPointer<const data::Columns>::create(
        QStringList{"totalletra", "SubtotalIVA", "totaldeiva", "totaltotal"}));
    // The amount in words is always filled; the three figures go only to the pre-printed form,
    // while the bar-code form gets nulls in those columns.
    QVariantList values{core::totalInWords(total)};
    if (mode == InvoiceMode::Preimpreso)
        values << QVariant::fromValue(subtotalIva) << QVariant::fromValue(totalIva)
               << QVariant::fromValue(total);
    else
        values << QVariant() << QVariant() << QVariant();
    totals.append(values);
    sets << reports::Dataset(QStringLiteral("FDTotales"), totals,
                             {"SubtotalIVA", "totaldeiva", "totaltotal"});
    // The customer of the invoice's first sale.
    sets << reports::Dataset::fromQuery(
        QStringLiteral("FDCliente"), cnn,
        QStringLiteral("select * from Tbl_App_Clientes where Id = (select Cliente from "
                       "Tbl_App_Saldos where Factura = ? order by Id desc limit 1)"),
        {number}, {"LimiteCredito"});
    sets << company(cnn);
    return sets;
}

// Notas lists the invoice's sale ids, highest first, separated by commas; IVA is the stored rate
// with a percent sign, so "16" becomes "16%".
std::vector<reports::Variable> InvoicePrinting::numberedVariables(const QString& number) const
{
    QStringList notes;
    for (const data::Row& r :
         m_ws.cnn().query(QStringLiteral("select Id from Tbl_App_Saldos where Factura = ? "
                                         "order by Id desc"),
                          {number}))
        notes << QString::number(r.integer("Id"));
    return {
        reports::Variable(QStringLiteral("Notas"), notes.join(QStringLiteral(", "))),
        reports::Variable(QStringLiteral("IVA"), m_ws.settings().text(data::Setting::IVA) + u'%')};
}

reports::Datasets InvoicePrinting::electronicDatasets(const QString& folio) const
{
    data::Connection& cnn = m_ws.cnn();
    // The CFDI sale and line tables are looked up by number; a folio that is not a number becomes
    // 0.
    const qint64 number = folio.toLongLong();
    reports::Datasets sets;
    sets << reports::Dataset::fromQuery(
        QStringLiteral("FDSaldosCFDI"), cnn,
        QStringLiteral("select s.Folio, s.Cliente, s.Subtotal, s.IVA, s.Total, s.TotalConLetra, "
                       "s.ImpuestoNombre, c.Nombre, c.RazonSocial, c.RFC, c.Direccion, "
                       "c.Numeroext, c.Numeroint, c.Colonia, c.CP, c.Localidad, c.Ciudad, "
                       "c.Estado, c.Telefono, c.Correo from Tbl_App_SaldosCFDI s "
                       "left join Tbl_App_Clientes c on c.Id = s.Cliente where s.Folio = ?"),
        {number}, {"Subtotal", "IVA", "Total"});
    sets << reports::Dataset::fromQuery(
        QStringLiteral("FDKardexCFDI"), cnn,
        QStringLiteral("select Cantidad, Descripcion, PUnitario, Importe from Tbl_App_KardexCFDI "
                       "where Folio = ? order by Id"),
        {number}, {"PUnitario", "Importe"});
    // The stamp table is queried with the folio text, and the row with the highest ID is the one
    // used when there are several.
    const data::Rows stamp = cnn.query(
        QStringLiteral("select * from Tbl_App_CFDIs where Folio = ? order by ID desc"), {folio});
    QStringList names = stamp.columns().names();
    names << QStringLiteral("CodigoBidimensional");
    data::Rows withCode(QSharedPointer<const data::Columns>::create(names));
    // With no stamp row, FDCFDI has the columns but no row. Otherwise CodigoBidimensional is the
    // path <CarpetaSistema>/<BarcodeFolder>/<UUID>.jpg; whether that file exists is not checked
    // here.
    if (!stamp.isEmpty()) {
        QVariantList values = stamp.first().values();
        values << QDir(QDir(m_ws.CarpetaSistema())
                           .filePath(QString::fromLatin1(InvoiceIssuing::BarcodeFolder)))
                      .filePath(stamp.first().text("UUID") + QStringLiteral(".jpg"));
        withCode.append(values);
    }
    sets << reports::Dataset(QStringLiteral("FDCFDI"), withCode);
    sets << company(cnn);
    return sets;
}

// Preimpreso chooses FacturaPI.fr3 and any other mode FacturaCB.fr3; the datasets are built inside
// the lambda, so a failed query also comes back as the result.
reports::PrintResult InvoicePrinting::numbered(InvoiceMode mode, const QString& number)
{
    return guarded([&] {
        return reports::DocumentPrinter(m_ws, m_output)
            .preview(QString::fromLatin1(mode == InvoiceMode::Preimpreso ? PreimpresoTemplate
                                                                         : CodigoDeBarrasTemplate),
                     QString(), numberedDatasets(mode, number), numberedVariables(number));
    });
}

// Uses CFDi.fr3, and unlike numbered passes no variables.
reports::PrintResult InvoicePrinting::electronic(const QString& folio)
{
    return guarded([&] {
        return reports::DocumentPrinter(m_ws, m_output)
            .preview(QString::fromLatin1(DigitalTemplate), QString(), electronicDatasets(folio));
    });
}

} // namespace nopalia::invoicing
