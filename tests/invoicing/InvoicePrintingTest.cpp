/*
 * Prints invoices through InvoicePrinting into a RecordingOutput and checks the chosen template,
 * the rendered text and the bar code on the page. The code is read by exporting a PNG and decoding
 * it with zbarimg. The fixture installs the shipped report templates into the workstation's system
 * folder and sets IVA, company name and RFC. One test prints a numbered invoice of two sales both
 * preprinted and with a bar code. The other stamps an electronic invoice through FakeProvider with
 * its own QR picture and checks the same address decodes from the printed page.
 */
#include "FakeProvider.h"
#include "InvoicingFixture.h"

#include "invoicing/InvoicePrinting.h"
#include "reports/Barcode.h"
#include "reports/RecordingOutput.h"
#include "reports/ReportExport.h"
#include "reports/ShippedTemplates.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

using namespace nopalia;
using namespace nopalia::test;
using invoicing::InvoiceMode;
using invoicing::InvoicePrinting;

namespace {

// Where the pictures go: NOPALIA_SHOTS_DIR when set, a temporary folder otherwise.
QString picturesFolder(const QTemporaryDir& fallback)
{
    const QString dir = qEnvironmentVariable("NOPALIA_SHOTS_DIR");
    return dir.isEmpty() ? fallback.path() : dir;
}

// --raw prints only the decoded data; if zbarimg cannot start or finds nothing the result is
// empty, which fails the comparison.
QString decodedCodes(const QString& png)
{
    QProcess zbar;
    zbar.start("zbarimg", {"--quiet", "--raw", png});
    zbar.waitForFinished(30000);
    return QString::fromUtf8(zbar.readAllStandardOutput()).trimmed();
}

class InvoicePrintingTest : public InvoicingFixture
{
protected:
    InvoicePrintingTest()
    {
        reports::ShippedTemplates::install(ws().CarpetaSistema());
        // IVA is set in memory only, while company name and RFC are written as settings.
        ws().settings().setInMemory(data::Setting::IVA, "16");
        ws().settings().write(data::Setting::NombreEmpresa, "Ferretería El Nopal");
        ws().settings().write(data::Setting::RFC, "FEN990101AB1");
    }
    // Each print appends one job, so the tests index jobs by print order.
    reports::RecordingOutput output;
    QTemporaryDir pictures;
};

TEST_F(InvoicePrintingTest, APreprintedInvoiceOfTwoSalesShowsTheirLinesTotalsAndWords)
{
    const qint64 cliente = customer("Ferretería López");
    const qint64 a = sale("232");
    const qint64 b = sale("10.5");
    // Martillo is 2 × 116 = 232 with 100 before IVA, and Lija fina is 3 × 3.5 = 10.5 with 3 ×
    // 3.0172 = 9.0516 before IVA, so the total is 242.50 and the pre-IVA sum 209.0516 prints as
    // $209.05.
    line(a, "Martillo", 2, "116", "100");
    line(b, "Lija fina", 3, "3.5", "3.0172");
    // line() writes neither Subtotal nor TotalIVA, so both are filled here for every Kardex row;
    // for example Martillo's IVA is (116 − 100) × 2 = 32.
    db().exec("update Tbl_App_Kardex set Subtotal = Precio * Cantidad, "
              "TotalIVA = (Precio - PrecioSIVA) * Cantidad");
    invoicing::InvoiceRequest r;
    // The sales are given as b then a, and the expected notes line below lists them in that order.
    r.sales = {b, a};
    r.cliente = cliente;
    r.number = "A-7";
    r.fecha = QDateTime(QDate(2026, 12, 17), QTime(9, 30));
    ASSERT_TRUE(issuing.issueNumbered(r).done);

    const reports::PrintResult printed =
        InvoicePrinting(ws(), output).numbered(InvoiceMode::Preimpreso, "A-7");
    ASSERT_TRUE(printed.ok()) << printed.error.toStdString();
    ASSERT_EQ(output.jobs.size(), 1u);
    const reports::ReportJob& job = output.jobs.front().job;
    EXPECT_EQ(job.templateName, "FacturaPI.fr3");
    const QString text = output.jobs.front().text;
    for (const QString& expected :
         {QString("No. A-7"), QString("Notas: %1, %2").arg(b).arg(a), QString("IVA 16%:"),
          QString("DOSCIENTOS CUARENTA Y DOS PESOS 50/100 M.N."), QString("$209.05"),
          QString("$242.50"), QString("Ferretería López S.A. de C.V."), QString("Lija fina")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n"
                                             << text.toStdString();
    // An empty QString from write() means the export succeeded.
    EXPECT_EQ(reports::ReportExport::write(*job.report, reports::ReportExport::Format::Png,
                                           picturesFolder(pictures) + "/factura-preimpresa.png"),
              QString());
    // The bar-code invoice carries the code its template builds from the data.
    ASSERT_TRUE(InvoicePrinting(ws(), output).numbered(InvoiceMode::CodigoDeBarras, "A-7").ok());
    ASSERT_EQ(output.jobs.size(), 2u);
    EXPECT_EQ(output.jobs.back().job.templateName, "FacturaCB.fr3");
    const QString png = picturesFolder(pictures) + "/factura-codigo-de-barras.png";
    ASSERT_EQ(reports::ReportExport::write(*output.jobs.back().job.report,
                                           reports::ReportExport::Format::Png, png),
              QString());
    // The expected code joins with "|" the company RFC set above, the customer RFC from the
    // fixture, the number and the total in words.
    EXPECT_EQ(decodedCodes(png),
              "FEN990101AB1|FEL010203AB4|A-7|DOSCIENTOS CUARENTA Y DOS PESOS 50/100 M.N.");
}

TEST_F(InvoicePrintingTest, AStampedInvoicePrintsItsStampAndAReadableCode)
{
    // The provider's bar code: a QR of the verification address, as a JPEG.
    const QString verification = "https://verificacfdi.example/?re=AAA010101AAA&rr=FEL010203AB4";
    QImage qr(600, 600, QImage::Format_RGB32);
    qr.fill(Qt::white);
    {
        // The painter is scoped so painting ends before the image is saved.
        QPainter p(&qr);
        reports::Barcode::paint(p, QRectF(0, 0, 600, 600), reports::BarcodeType::Qr, verification,
                                false, {});
    }
    const QString jpeg = pictures.filePath("codigo.jpg");
    // Quality 95 keeps the QR decodable after JPEG compression.
    ASSERT_TRUE(qr.save(jpeg, "JPG", 95));
    // The first folio of 4501 is why the stamped invoice's number must be "4501".
    FakeProvider provider(jpeg, 4501);
    // The account name sent to the provider decides how it answers, and this test requires the
    // stamp to succeed.
    ws().settings().setInMemory(data::Setting::UsuarioTimbrado, "exito");

    const qint64 cliente = customer("Ferretería López");
    const qint64 s = sale("116");
    line(s, "Martillo", 1, "116", "100");
    invoicing::StampingClient client(provider.service());
    invoicing::InvoiceRequest r;
    r.sales = {s};
    r.cliente = cliente;
    r.ivaText = "16";
    const invoicing::InvoiceOutcome out = issuing.issueElectronic(client, r);
    ASSERT_TRUE(out.done) << out.message.toStdString();
    EXPECT_EQ(out.number, "4501");

    const reports::PrintResult printed = InvoicePrinting(ws(), output).electronic(out.number);
    ASSERT_TRUE(printed.ok()) << printed.error.toStdString();
    const QString text = output.jobs.front().text;
    // Reads the UUID of the only stamped invoice so the printed text can be checked against it.
    const QString uuid = db().scalar("select UUID from Tbl_App_CFDIs").toString();
    // $134.56 equals 116 × 1.16.
    for (const QString& expected :
         {QString("Folio 4501"), uuid, QString("IVA (IVA 16%):"), QString("$134.56"),
          QString("CIENTO TREINTA Y CUATRO PESOS 56/100 M.N."), QString("||1.0|") + uuid})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n"
                                             << text.toStdString();
    const QString png = picturesFolder(pictures) + "/factura-cfdi.png";
    ASSERT_EQ(reports::ReportExport::write(*output.jobs.front().job.report,
                                           reports::ReportExport::Format::Png, png),
              QString());
    // Decoding the printed page back to the verification address shows the provider's JPEG reached
    // the page readable.
    EXPECT_EQ(decodedCodes(png), verification);
}

} // namespace
