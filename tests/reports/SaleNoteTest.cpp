/*
 * Checks the printed sale documents end to end. The fixture installs the shipped templates and the
 * company settings, and a test seeds a sale or a transfer. SaleDocumentPrinter picks a template
 * from the print settings and sends jobs to the recording output, and pdfText renders a job to PDF
 * and reads its text back with pdftotext. Other cases read the recorded job text directly.
 * BarcodeTest renders barcodes with ReportPainter and decodes the image with zbarimg to confirm
 * the symbol's kind and content.
 */
#include "ReportFixture.h"

#include "reports/Barcode.h"
#include "reports/ReportPainter.h"
#include "reports/ReportRunner.h"
#include "reports/SaleDocumentPrinter.h"

#include <QRegularExpression>

using namespace nopalia;
using namespace nopalia::reports;
using namespace nopalia::test;

namespace {

class SaleNoteTest : public ReportFixture
{
protected:
    SaleNoteTest()
    {
        installShippedTemplates();
        setCompany();
    }

    // Each job is written as nota<job>.pdf in the test folder, so several jobs can be read in one
    // test without clashing.
    QString pdfText(std::size_t job)
    {
        const QString pdf = folder.path() + QStringLiteral("/nota%1.pdf").arg(job);
        EXPECT_TRUE(output.renderPdf(job, pdf).isEmpty());
        // -layout keeps the columns of a row on one line, which lets the regular expressions below
        // match a row as fields separated by spaces; "-" sends the text to standard output.
        const auto text = runTool(QStringLiteral("pdftotext"),
                                  {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // A missing tool counts as a non-fatal failure and gives an empty string, so the text
        // checks that follow fail too instead of passing on nothing.
        if (!text)
            ADD_FAILURE() << "pdftotext is missing (poppler-utils)";
        return text.value_or(QString());
    }
};

TEST_F(SaleNoteTest, TheSaleNoteReadBackFromPdfShowsHeadingLinesAndTotals)
{
    const qint64 customer = insertCustomer();
    const qint64 sale = insertSale({{QStringLiteral("Refresco de cola 600 ml"), 3, "12.93", true},
                                    {QStringLiteral("Frijol negro"), 1.5, "28", false}},
                                   customer, "100");
    // Format 1 with the Venta settings is what leads to NotaMini.fr3 here, printed once.
    setPrinting(1, {}, 1, 1);
    const PrintResult printed = SaleDocumentPrinter(ws, output).printSale(sale, false);
    ASSERT_TRUE(printed.ok()) << printed.error.toStdString();
    ASSERT_EQ(output.jobs.size(), 1u);
    EXPECT_EQ(output.jobs[0].job.templateName, u"NotaMini.fr3");

    const QString text = pdfText(0);
    // On a miss, it prints the needle and the whole text side by side.
    const auto has = [&](const QString& needle) {
        EXPECT_TRUE(text.contains(needle)) << needle.toStdString() << "\n" << text.toStdString();
    };
    has(QStringLiteral("Abarrotes Lupita"));
    has(QStringLiteral("Av. Juárez 120, Centro"));
    has(QStringLiteral("RFC: LCO010101AB1"));
    has(QStringLiteral("Nota No. %1").arg(sale));
    has(QStringLiteral("15/03/2024 12:30"));
    has(QStringLiteral("Cliente: María Pérez"));
    // 3 x 12.93 = 38.79 before IVA; 1.5 x 28 = 42.00 without IVA.
    QRegularExpression refresco(QStringLiteral("3\\s+Refresco de cola 600 ml\\s+\\$38\\.79"));
    EXPECT_TRUE(text.contains(refresco)) << text.toStdString();
    QRegularExpression frijol(QStringLiteral("1\\.5\\s+Frijol negro\\s+\\$42\\.00"));
    EXPECT_TRUE(text.contains(frijol)) << text.toStdString();
    // 38.79 plus 42.00 gives the 80.79 subtotal; IVA of 6.21 brings it to 87.00, and 100 in cash
    // leaves 13.00 change.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Sub Total:\\s+\\$80\\.79"))));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("IVA:\\s+\\$6\\.21"))));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Total:\\s+\\$87\\.00"))));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Efectivo:\\s+\\$100\\.00"))));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Cambio:\\s+\\$13\\.00"))));
    has(QStringLiteral("¡Gracias por su compra!"));
}

TEST_F(SaleNoteTest, CreditSalesUseTheCreditNoteAndTheLaserFormatWhenChosen)
{
    const qint64 customer = insertCustomer();
    const qint64 sale =
        insertSale({{QStringLiteral("Licuadora"), 1, "1000", false}}, customer, "300", true);
    // Format 2 under VentaCredito selects NotaCreditoLaser.fr3; the 300 paid on the 1000 sale
    // appears as the advance, with 700 remaining.
    setPrinting(2, {}, 1, 1, data::PrintedDocument::VentaCredito);
    EXPECT_TRUE(SaleDocumentPrinter(ws, output).reprintSale(sale).ok());
    ASSERT_EQ(output.jobs.size(), 1u);
    EXPECT_EQ(output.jobs[0].job.templateName, u"NotaCreditoLaser.fr3");
    const QString text = pdfText(0);
    EXPECT_TRUE(text.contains(QStringLiteral("Nota a Crédito No.")));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Anticipo:\\s+\\$300\\.00"))));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Restante:\\s+\\$700\\.00"))));
    EXPECT_TRUE(text.contains(QStringLiteral("Firma del cliente")));
    EXPECT_TRUE(text.contains(QStringLiteral("Página 1 de 1")));
}

TEST_F(SaleNoteTest, TheTransferNoteIsAlwaysAPreviewOnTheSaleTicketPrinter)
{
    output.printers = {QStringLiteral("Oficina"), QStringLiteral("Caja")};
    // The sale printer setting names Caja, one of the two printers the output offers, and the
    // preview job carries that printer.
    ws.settings().setInMemory(data::Setting::ImpresoraVenta, QStringLiteral("Caja"));
    const qint64 transfer = t.db().insertRow(QStringLiteral("Tbl_App_SaldosTraspasos"),
                                             {{"Total", money("50")},
                                              {"Fecha", QDateTime(QDate(2024, 3, 1), QTime(8, 0))},
                                              {"Tipo", QStringLiteral("Venta")},
                                              {"Cliente", 2}});
    t.db().insertRow(QStringLiteral("Tbl_App_KardexTraspasos"),
                     {{"Codigo", 77},
                      {"Nombre", QStringLiteral("Aceite 1 L")},
                      {"Cantidad", 4.0},
                      {"Precio", money("12.5")},
                      {"Subtotal", money("50")},
                      {"Saldo", transfer},
                      {"Fecha", QDateTime(QDate(2024, 3, 1), QTime(8, 0))}});
    EXPECT_TRUE(SaleDocumentPrinter(ws, output).showTransfer(transfer).ok());
    ASSERT_EQ(output.jobs.size(), 1u);
    EXPECT_EQ(output.jobs[0].kind, RecordingOutput::Kind::Preview);
    EXPECT_EQ(output.jobs[0].job.printer, u"Caja");
    // This test reads the recorded job text rather than a PDF.
    EXPECT_TRUE(output.jobs[0].text.contains(QStringLiteral("Traspaso No. %1").arg(transfer)));
    EXPECT_TRUE(
        output.jobs[0].text.contains(QRegularExpression(QStringLiteral("77\\s+Aceite 1 L\\s+4"))))
        << output.jobs[0].text.toStdString();
}

TEST_F(SaleNoteTest, LayawayNotesFollowTheLayawaySettings)
{
    const qint64 customer = insertCustomer();
    const qint64 deposit =
        insertSale({{QStringLiteral("Apartados"), 1, "250", false}}, customer, "250");
    // Cambio is overwritten to 750 after the insert, and the note shows it as Restante beside the
    // 250 paid.
    t.db().exec(QStringLiteral("update Tbl_App_Saldos set Cambio = ? where Id = ?"),
                {money("750"), deposit});
    setPrinting(1, {}, 1, 3, data::PrintedDocument::Apartado);
    int acknowledged = 0;
    // The callback runs twice for three copies, once fewer than the copies printed, and copies
    // reports 3.
    EXPECT_EQ(SaleDocumentPrinter(ws, output, [&] { ++acknowledged; }).printLayaway(deposit).copies,
              3);
    ASSERT_EQ(output.jobs.size(), 3u);
    EXPECT_EQ(acknowledged, 2);
    EXPECT_TRUE(
        output.jobs[0].text.contains(QRegularExpression(QStringLiteral("Pagado:\\s+\\$250\\.00"))));
    EXPECT_TRUE(output.jobs[0].text.contains(
        QRegularExpression(QStringLiteral("Restante:\\s+\\$750\\.00"))));
}

TEST_F(SaleNoteTest, ADatabaseErrorIsReturnedAndNothingIsThrown)
{
    setPrinting(1, {}, 1, 1);
    // Dropping a view the printer reads makes printSale fail, and the failure must come back as a
    // result with zero copies rather than as an exception.
    t.db().exec(QStringLiteral("drop view View_App_Datos"));
    PrintResult printed;
    EXPECT_NO_THROW(printed = SaleDocumentPrinter(ws, output).printSale(1, false));
    EXPECT_FALSE(printed.ok());
    EXPECT_EQ(printed.copies, 0);
    EXPECT_TRUE(output.jobs.empty());
}

// The rendered symbol is read back by a real decoder, which names the kind
// and checks every check digit itself.
TEST(BarcodeTest, RenderedBarCodesDecodeAsTheirKind)
{
    struct Case
    {
        BarcodeType type;
        const char* data;
        const char* decoded;
    };
    // data is what goes into the symbol, and decoded is what zbarimg prints: the kind, a colon and
    // the content, with a check digit added where the printer computes one.
    const Case cases[] = {
        {BarcodeType::Code128, "NOPALIA-0042", "CODE-128:NOPALIA-0042"},
        {BarcodeType::Ean13, "96385074", "EAN-8:96385074"},
        // Twelve digits are an EAN-13 stem: the check digit is computed, also
        // when the last digit would have made a valid UPC-A (123456789012).
        {BarcodeType::Ean13, "750100000001", "EAN-13:7501000000012"},
        {BarcodeType::Ean13, "123456789012", "EAN-13:1234567890128"},
        {BarcodeType::Ean13, "7501234567893", "EAN-13:7501234567893"},
        // Scale labels as the scale prints them (the counter reads them back).
        {BarcodeType::Ean13, "2012345012509", "EAN-13:2012345012509"},
        {BarcodeType::Ean13, "2000042007508", "EAN-13:2000042007508"},
        {BarcodeType::Ean13, "2099999123454", "EAN-13:2099999123454"},
        // A code of another length stays itself.
        {BarcodeType::Ean13, "12AB", "CODE-128:12AB"},
        {BarcodeType::Ean13, "1234567", "CODE-128:1234567"},
        {BarcodeType::Qr, "https://nopalia.mx/nota/42", "QR-Code:https://nopalia.mx/nota/42"},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        // Each case paints a single barcode item on its own 80 by 60 mm page.
        PreparedPage page;
        page.widthMm = 80;
        page.heightMm = 60;
        PreparedItem item;
        item.kind = ObjectKind::Barcode;
        item.barcode = c.type;
        item.text = QString::fromLatin1(c.data);
        item.rect = QRectF(20, 20, 250, c.type == BarcodeType::Qr ? 160 : 90);
        page.items.push_back(item);
        // The same file name is saved over on each case.
        const QString png = dir.filePath(QStringLiteral("codigo.png"));
        ASSERT_TRUE(ReportPainter::image(page, 200).save(png));
        // UPC-A is reported as itself, not folded into EAN-13.
        const auto decoded = runTool(QStringLiteral("zbarimg"),
                                     {QStringLiteral("-q"), QStringLiteral("-Supca.enable"), png});
        // Unlike a missing pdftotext, a missing zbarimg stops the test at once.
        ASSERT_TRUE(decoded.has_value()) << "zbarimg is missing (zbar-tools)";
        EXPECT_EQ(decoded->trimmed(), QString::fromLatin1(c.decoded));
    }
    // Whitespace alone cannot be encoded.
    EXPECT_FALSE(Barcode::encode(BarcodeType::Ean13, QStringLiteral("  ")).ok());
    // An EAN-13 with a wrong check digit is refused, never printed as another kind.
    const Barcode::Symbol wrong = Barcode::encode(BarcodeType::Ean13, "2012345012503");
    EXPECT_FALSE(wrong.ok());
    // The refusal text comes from ean13Refusal, and it names the code and the digit expected.
    EXPECT_EQ(wrong.error, Barcode::ean13Refusal("2012345012503"));
    EXPECT_TRUE(wrong.error.contains("2012345012503"));
    EXPECT_TRUE(wrong.error.contains("debe ser 9"));
    // The check-digit rule belongs to EAN-13 only: the same digits encode as Code 128.
    EXPECT_TRUE(Barcode::encode(BarcodeType::Code128, "2012345012503").ok());
}

} // namespace
