/*
 * Checks how ReportRunner finds, loads, designs and prints template files, and how DocumentPrinter
 * turns the workstation's printing settings into jobs. Templates are written to the fixture's
 * reports folder with writeTemplate. RecordingOutput records each print, preview and design
 * request together with the report text, printer and variables. setPrinting stores the format,
 * printer, mode and copies for a document kind. DocumentPrinter reads these on each print, picks
 * the template for the format, and calls the acknowledgement callback between copies.
 */
#include "ReportFixture.h"

#include "reports/DocumentPrinter.h"
#include "reports/ReportRunner.h"
#include "reports/SaleDocumentPrinter.h"

using namespace nopalia;
using namespace nopalia::reports;
using namespace nopalia::test;

namespace {

// A one-line template that says which file it is.
Template saying(const QString& text)
{
    ReportObject o;
    o.name = QStringLiteral("Memo1");
    o.width = 300;
    o.text = text;
    Band b;
    b.type = BandType::ReportTitle;
    b.name = QStringLiteral("ReportTitle1");
    b.objects.push_back(o);
    Page p;
    p.bands.push_back(b);
    Template t;
    t.name = QStringLiteral("Prueba");
    t.pages.push_back(p);
    return t;
}

class PrintingTest : public ReportFixture
{};

TEST_F(PrintingTest, TemplateNamesAreMatchedWithoutRegardToCase)
{
    writeTemplate(QStringLiteral("NotaCreditoMini.fr3"), saying(QStringLiteral("crédito mini")));
    ReportRunner runner(ws, output);
    // A name in a different case from the file on disk still loads, and path() gives the file's
    // real name.
    EXPECT_TRUE(runner.load(QStringLiteral("NotacreditoMini.fr3")));
    EXPECT_EQ(QFileInfo(runner.path()).fileName(), u"NotaCreditoMini.fr3");
    runner.print();
    ASSERT_EQ(output.jobs.size(), 1u);
    EXPECT_EQ(output.jobs[0].text, u"crédito mini");
    // Only the file name counts: a path cannot leave the template folder.
    EXPECT_TRUE(runner.load(QStringLiteral("..\\otra\\NOTACREDITOMINI.FR3")));
    // Checks the folder, so the .. and otra parts were dropped.
    EXPECT_EQ(QFileInfo(runner.path()).dir().absolutePath(), QDir(reportsDir()).absolutePath());
}

TEST_F(PrintingTest, AMissingTemplateGivesAnEmptyReportAndNoMessage)
{
    ReportRunner runner(ws, output);
    EXPECT_FALSE(runner.load(QStringLiteral("Ventas.fr3")));
    EXPECT_TRUE(runner.report().isEmpty());
    // view still sends a preview, of the empty report.
    runner.view();
    ASSERT_EQ(output.jobs.size(), 1u);
    EXPECT_EQ(output.jobs[0].kind, RecordingOutput::Kind::Preview);
    EXPECT_TRUE(output.jobs[0].job.report->isEmpty());
    // A missing file sets no error, unlike a damaged one.
    EXPECT_TRUE(runner.error().isEmpty());
}

TEST_F(PrintingTest, ADamagedTemplateIsToldToTheCallerAndPrintsEmpty)
{
    QFile damaged(reportsDir() + QStringLiteral("NotaMini.fr3"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // Truncated XML that cannot be parsed.
    damaged.write("<TfrxReport><TfrxReportPage");
    damaged.close();
    // Format 1, default printer, mode 1 (print) and 2 copies: both copies go out empty, with one
    // acknowledgement between them, and the result is not ok.
    setPrinting(1, {}, 1, 2);
    int acknowledged = 0;
    const PrintResult result = DocumentPrinter(ws, output, [&] {
                                   ++acknowledged;
                               }).print(data::PrintedDocument::Venta, {});
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.copies, 2);
    EXPECT_EQ(acknowledged, 1);
    ASSERT_EQ(output.jobs.size(), 2u);
    EXPECT_TRUE(output.jobs[0].job.report->isEmpty());
}

TEST_F(PrintingTest, LoadingEmptiesTheReportFirst)
{
    writeTemplate(QStringLiteral("Uno.fr3"), saying(QStringLiteral("uno")));
    ReportRunner runner(ws, output);
    ASSERT_TRUE(runner.load(QStringLiteral("Uno.fr3")));
    // The failed load must not leave Uno in place.
    EXPECT_FALSE(runner.load(QStringLiteral("NoExiste.fr3")));
    runner.print();
    EXPECT_TRUE(output.jobs.back().text.isEmpty());
}

TEST_F(PrintingTest, APrinterTheSystemDoesNotListLeavesTheCurrentOne)
{
    output.printers = {QStringLiteral("Oficina"), QStringLiteral("EPSON TM-T20")};
    ReportRunner runner(ws, output);
    // When no printer has been chosen, the first one listed is current.
    EXPECT_EQ(runner.printer(), u"Oficina");
    runner.selectPrinter(QStringLiteral("EPSON TM-T20"));
    EXPECT_EQ(runner.printer(), u"EPSON TM-T20");
    runner.selectPrinter(QStringLiteral("Impresora que no existe"));
    EXPECT_EQ(runner.printer(), u"EPSON TM-T20");
    // This name differs in case and by a trailing space, so it is not taken; the empty name after
    // it is ignored too.
    runner.selectPrinter(QStringLiteral("epson tm-t20 ")); // not exactly its name
    runner.selectPrinter(QString());
    EXPECT_EQ(runner.printer(), u"EPSON TM-T20");
}

TEST_F(PrintingTest, CopiesAreSeparatedByOneAcknowledgementEach)
{
    writeTemplate(QStringLiteral("NotaMini.fr3"), saying(QStringLiteral("mini")));
    writeTemplate(QStringLiteral("NotaLaser.fr3"), saying(QStringLiteral("laser")));
    output.printers = {QStringLiteral("Oficina"), QStringLiteral("Caja")};
    struct Case
    {
        int format;
        int mode;
        int copies;
        int printed;
        int previewed;
        int nextCopyMessages;
        const char* text;
    };
    // Format 1 uses NotaMini and format 2 NotaLaser. Mode 1 prints every copy, mode 2 previews
    // once whatever the copies, and mode 0, mode 7 or zero copies send nothing. Acknowledgements
    // number one fewer than the printed copies, e.g. 3 copies give 2.
    const Case cases[] = {
        {1, 1, 1, 1, 0, 0, "mini"},  {1, 1, 2, 2, 0, 1, "mini"},  {2, 1, 3, 3, 0, 2, "laser"},
        {1, 0, 3, 0, 0, 0, nullptr}, {1, 1, 0, 0, 0, 0, nullptr}, {2, 2, 3, 0, 1, 0, "laser"},
        {1, 7, 2, 0, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("formato %1 modo %2 copias %3")
                         .arg(c.format)
                         .arg(c.mode)
                         .arg(c.copies)
                         .toStdString());
        // Jobs are cleared for each case, and setPrinting overwrites the previous case's settings.
        output.jobs.clear();
        setPrinting(c.format, QStringLiteral("Caja"), c.mode, c.copies);
        int acknowledged = 0;
        const PrintResult result = DocumentPrinter(ws, output, [&] {
                                       ++acknowledged;
                                   }).print(data::PrintedDocument::Venta, {});
        EXPECT_TRUE(result.ok()) << result.error.toStdString();
        EXPECT_EQ(result.copies, c.printed + c.previewed);
        EXPECT_EQ(output.count(RecordingOutput::Kind::Print), c.printed);
        EXPECT_EQ(output.count(RecordingOutput::Kind::Preview), c.previewed);
        EXPECT_EQ(acknowledged, c.nextCopyMessages);
        for (const auto& job : output.jobs) {
            // Every job uses the configured printer Caja, though Oficina is listed first.
            EXPECT_EQ(job.job.printer, u"Caja");
            EXPECT_EQ(job.text, QString::fromUtf8(c.text));
        }
    }
}

TEST_F(PrintingTest, ABadExpressionIsToldOnceAndNothingPrints)
{
    writeTemplate(QStringLiteral("NotaMini.fr3"), saying(QStringLiteral("Total: [1 +]")));
    // Three copies are asked for, yet none is sent and no acknowledgement is shown.
    setPrinting(1, {}, 1, 3);
    int acknowledged = 0;
    const PrintResult result = DocumentPrinter(ws, output, [&] {
                                   ++acknowledged;
                               }).print(data::PrintedDocument::Venta, {});
    EXPECT_EQ(result.copies, 0);
    EXPECT_EQ(acknowledged, 0);
    EXPECT_TRUE(output.jobs.empty());
    EXPECT_TRUE(result.error.contains(u"Memo1"));
    EXPECT_TRUE(result.error.contains(u"Total: [1 +]"));
}

TEST_F(PrintingTest, VariablesAreCreatedWhenMissingAndReplacedWhenPresent)
{
    Template report = saying(QStringLiteral("Del [Fecha1] al [Fecha2]"));
    report.variables.push_back({QStringLiteral("Fecha1"), QStringLiteral("antes")});
    writeTemplate(QStringLiteral("Ventas.fr3"), report);
    ReportRunner runner(ws, output);
    // Set before load and in a different case: the template's Fecha1 is replaced rather than
    // duplicated, and Fecha2 is added, giving two variables.
    runner.setVariable(QStringLiteral("fecha1"), QStringLiteral("01/03/2024"));
    runner.setVariable(QStringLiteral("Fecha2"), QStringLiteral("31/03/2024"));
    ASSERT_TRUE(runner.load(QStringLiteral("Ventas.fr3")));
    runner.view();
    ASSERT_EQ(output.jobs.size(), 1u);
    EXPECT_EQ(output.jobs[0].text, u"Del 01/03/2024 al 31/03/2024");
    EXPECT_EQ(output.jobs[0].job.variables.size(), 2u);
}

TEST_F(PrintingTest, AmountVariablesStayMoneyThroughArithmeticAndComparison)
{
    writeTemplate(QStringLiteral("CorteDeCajaMini.fr3"),
                  saying(QStringLiteral("Esperado [esperado] contado [<esperado> + <dif>] "
                                        "[IIF(<dif> < 0, 'faltan', 'sobran')] [dif]")));
    // With format 1, a Corte is printed from CorteDeCajaMini.fr3.
    setPrinting(1, {}, 1, 1, data::PrintedDocument::Corte);
    const PrintResult result =
        DocumentPrinter(ws, output)
            .print(data::PrintedDocument::Corte, {},
                   {Variable::money(QStringLiteral("esperado"), core::Money::fromPesos(1500)),
                    Variable::money(QStringLiteral("dif"), core::Money::fromPesos(-20))});
    ASSERT_EQ(output.jobs.size(), 1u) << result.error.toStdString();
    // The sign goes where the workstation's currency format puts it.
    EXPECT_EQ(output.jobs[0].text.simplified(),
              QStringLiteral("Esperado $1,500.00 contado $1,480.00 faltan ") +
                  core::Money::fromPesos(-20).format(ws.locale()));
    ASSERT_EQ(output.jobs[0].job.variables.size(), 2u);
    // Variables keep their Money amount in the job, not a formatted text.
    EXPECT_EQ(output.jobs[0].job.variables[0].amount, core::Money::fromPesos(1500));
}

TEST_F(PrintingTest, ATemplateSavedFromTheDesignerIsUsedByTheNextPrint)
{
    writeTemplate(QStringLiteral("NotaMini.fr3"), saying(QStringLiteral("antes")));
    setPrinting(1, {}, 1, 1);
    // One printer object is reused, and the second print sees the edited file, so the template is
    // read again on each print.
    DocumentPrinter printer(ws, output);
    printer.print(data::PrintedDocument::Venta, {});

    // Designer stub: edits the first memo, saves to the path in the request, and reports success
    // when the write succeeds.
    output.onDesign = [](const DesignRequest& request) {
        Template edited = request.report;
        edited.pages[0].bands[0].objects[0].text = QStringLiteral("después");
        return TemplateFile::write(edited, request.path).isEmpty();
    };
    ReportRunner designer(ws, output);
    designer.load(QStringLiteral("notamini.fr3"));
    EXPECT_TRUE(designer.design());
    ASSERT_EQ(output.designs.size(), 1u);
    // The request names the file in its real case, though it was loaded as notamini.fr3.
    EXPECT_EQ(QFileInfo(output.designs[0].path).fileName(), u"NotaMini.fr3");

    printer.print(data::PrintedDocument::Venta, {});
    ASSERT_EQ(output.jobs.size(), 2u);
    EXPECT_EQ(output.jobs[0].text, u"antes");
    EXPECT_EQ(output.jobs[1].text, u"después");
}

TEST_F(PrintingTest, DesigningAMissingTemplateCreatesItWhereItWasLookedFor)
{
    ReportRunner runner(ws, output);
    runner.load(QStringLiteral("Resurtido.fr3"));
    output.onDesign = [](const DesignRequest& request) {
        // Even with no file on disk, the designer receives a non-empty report to start from.
        EXPECT_FALSE(request.report.isEmpty());
        return TemplateFile::write(request.report, request.path).isEmpty();
    };
    EXPECT_TRUE(runner.design());
    // It is saved into the reports folder under the name that was looked for.
    EXPECT_TRUE(QFileInfo::exists(reportsDir() + QStringLiteral("Resurtido.fr3")));
}

TEST_F(PrintingTest, ModifyingReportsNeedsModule90)
{
    EXPECT_TRUE(ReportRunner::mayDesign(ws)); // admin holds every right
    // Once the module 90 rows are removed from the permissions table, the right is gone.
    t.db().exec(QStringLiteral("delete from tbl_app_permisos where Modulo = 90"));
    EXPECT_FALSE(ReportRunner::mayDesign(ws));
}

} // namespace
