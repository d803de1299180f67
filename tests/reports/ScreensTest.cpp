/*
 * Drives the report screens and their helpers against the fixture and a recording output. A sale
 * is printed to get a job, which a preview window then pages, zooms, searches and exports; a
 * designer edits a loaded template through its undo stack and saves it back. Other tests check
 * preview titles from template names, printer failure messages and a full template write-and-read
 * round trip. File choices go through FakeDialogs, so no real dialog opens.
 */
#include "ReportFixture.h"

#include "reports/ReportExport.h"
#include "reports/ReportRunner.h"
#include "reports/SaleDocumentPrinter.h"
#include "reports/ui/Designer.h"
#include "reports/ui/Preview.h"
#include "reports/ui/PrintDialogs.h"
#include "reports/ui/ScreenOutput.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTest>

#include <QUndoStack>

using namespace nopalia;
using namespace nopalia::reports;
using namespace nopalia::test;

namespace {

// Stands in for the print dialogs. Save asks record the suggested name and return the scripted
// answer, where an empty answer acts as a cancel. Printer choice always declines.
class FakeDialogs final : public PrintDialogs
{
public:
    QString saveFileName(QWidget*, const QString&, const QString& suggested,
                         const QString&) override
    {
        suggestions << suggested;
        return answer;
    }
    bool choosePrinter(QWidget*, QPrinter&) override { return false; }
    QString answer;
    QStringList suggestions;
};

// Screenshots of the screens go where NOPALIA_RENDER_DIR says.
void keepScreenshot(QWidget& w, const QString& name)
{
    // Screenshots are saved only when the variable is set and not empty; otherwise nothing is
    // written.
    const QString dir = qEnvironmentVariable("NOPALIA_RENDER_DIR");
    if (!dir.isEmpty())
        w.grab().save(QStringLiteral("%1/%2.png").arg(dir, name));
}

class ScreensTest : public ReportFixture
{
protected:
    // Every screen test needs the shipped templates and company data installed before a document
    // is printed or a template is loaded.
    ScreensTest()
    {
        installShippedTemplates();
        setCompany();
    }
};

TEST_F(ScreensTest, ThePreviewPagesZoomsSearchesAndExports)
{
    const qint64 sale =
        insertSale({{QStringLiteral("Refresco de cola 600 ml"), 3, "12.93", true}}, 0, "50");
    // The printing settings here make printSale produce exactly one output job, which the preview
    // opens.
    setPrinting(2, {}, 2, 1);
    ASSERT_TRUE(SaleDocumentPrinter(ws, output).printSale(sale, false).ok());
    ASSERT_EQ(output.jobs.size(), 1u);

    FakeDialogs dialogs;
    auto* preview = new TFrmPreview(output.jobs[0].job, messages, dialogs);
    preview->show();
    EXPECT_EQ(preview->pageCount(), 1);
    // The job has one page, so asking for page 5 leaves the preview on page 0.
    preview->showPage(5);
    EXPECT_EQ(preview->currentPage(), 0);
    preview->setZoom(0.75);
    // Finds "refresco" in text written "Refresco", so the search ignores letter case.
    EXPECT_TRUE(preview->find(QStringLiteral("refresco")));
    EXPECT_FALSE(preview->find(QStringLiteral("no está en la nota")));
    keepScreenshot(*preview, QStringLiteral("preview"));

    dialogs.answer = folder.path() + QStringLiteral("/nota.csv");
    // The format index comes from ReportExport::all(), so the CSV entry is found wherever it sits
    // in that list. The suggested name is taken from the template file.
    preview->exportTo(int(ReportExport::all().indexOf(ReportExport::Format::Csv)));
    EXPECT_EQ(dialogs.suggestions, QStringList{QStringLiteral("NotaLaser.csv")});
    EXPECT_TRUE(QFileInfo::exists(dialogs.answer));
    // With an empty answer the export is treated as a cancel: no file is written and no message is
    // shown.
    dialogs.answer.clear(); // cancelled: nothing written, nothing said
    preview->exportTo(0);
    EXPECT_TRUE(messages.shown.isEmpty());
    preview->close();
}

TEST_F(ScreensTest, ThePreviewIsNamedForItsDocumentStartsOnThePageAndClosesWithEsc)
{
    const qint64 sale =
        insertSale({{QStringLiteral("Refresco de cola 600 ml"), 3, "12.93", true}}, 0, "50");
    setPrinting(2, {}, 2, 1);
    ASSERT_TRUE(SaleDocumentPrinter(ws, output).printSale(sale, false).ok());
    ASSERT_EQ(output.jobs.size(), 1u);
    FakeDialogs dialogs;
    QWidget owner;
    owner.show();
    // QPointer turns null once the window is deleted, which is how closing is detected below.
    QPointer<TFrmPreview> preview = new TFrmPreview(output.jobs[0].job, messages, dialogs, &owner);
    preview->show();
    QApplication::setActiveWindow(preview);
    EXPECT_TRUE(QTest::qWaitForWindowActive(preview));
    EXPECT_EQ(preview->windowTitle(), "Vista previa - Nota de Venta");
    // A window of its own over the one that asked for it.
    EXPECT_TRUE(preview->isWindow());
    EXPECT_EQ(preview->parentWidget(), &owner);
    // Enter on the page prints nothing: the keyboard starts on the page.
    QWidget* focused = QApplication::focusWidget();
    ASSERT_TRUE(focused);
    EXPECT_FALSE(qobject_cast<QAbstractButton*>(focused)) << focused->metaObject()->className();
    // Return on the focused page widget must not trigger a button, so the preview is still alive
    // afterwards.
    QTest::keyClick(focused, Qt::Key_Return);
    EXPECT_TRUE(preview);
    QTest::keyClick(focused, Qt::Key_Escape);
    // Escape closes the window, and the deferred delete has to be processed before the QPointer
    // reads null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(preview);

    // Template file names mapped to document names: size suffixes such as Mini and Laser are
    // dropped, and joined capitalized words are split with spaces.
    const struct
    {
        const char* file;
        const char* name;
    } names[] = {{"CorteDeCajaMini.fr3", "Corte de Caja"},
                 {"CorteDeCajaLaser.fr3", "Corte de Caja"},
                 {"HistorialDePagos.fr3", "Historial de Pagos"},
                 {"EtiquetasCB80.fr3", "Etiquetas de Código de Barras"},
                 {"MiReporteDeTienda.fr3", "Mi Reporte De Tienda"}};
    for (const auto& n : names)
        EXPECT_EQ(TFrmPreview::documentName(QString::fromUtf8(n.file)), QString::fromUtf8(n.name));
}

TEST(ScreenOutputText, APrintFailureNamesThePrinterAndWhy)
{
    // With no printer name the message says there is no printer; with a name it quotes the name
    // and says it is not installed.
    EXPECT_TRUE(ScreenOutput::printFailure({}).contains("ninguna impresora"));
    const QString missing = ScreenOutput::printFailure("Epson TM-T20 de la caja 2");
    EXPECT_TRUE(missing.contains("\"Epson TM-T20 de la caja 2\"")) << missing.toStdString();
    EXPECT_TRUE(missing.contains("no está instalada")) << missing.toStdString();
}

TEST_F(ScreensTest, TheDesignerEditsWithUndoAndSavesBackToItsFile)
{
    ReportRunner runner(ws, output);
    // The lowercase name is loaded; the save below must write to the existing "NotaMini.fr3" and
    // not create a second file under the lowercase name.
    ASSERT_TRUE(runner.load(QStringLiteral("notamini.fr3")));
    DesignRequest request;
    request.path = runner.path();
    request.report = runner.report();
    request.fields = {{QStringLiteral("frxDBDataset1"), {QStringLiteral("Nombre")}}};
    TFrmDesigner designer(request, messages);
    designer.show();
    const std::size_t bands = designer.report().pages[0].bands.size();

    designer.addBand(BandType::PageFooter);
    ASSERT_EQ(designer.report().pages[0].bands.size(), bands + 1);
    EXPECT_EQ(designer.report().pages[0].bands.back().type, BandType::PageFooter);
    designer.addField(QStringLiteral("frxDBDataset1"), QStringLiteral("Nombre"));
    // The selection points at the field just added; objectAt re-reads it each time, because edits
    // and undos change the band's object list.
    const DesignSelection at = designer.selection();
    const auto objectAt = [&]() -> const ReportObject& {
        return designer.report().pages[0].bands[std::size_t(at.band)].objects[std::size_t(
            at.object)];
    };
    EXPECT_EQ(objectAt().text, u"[frxDBDataset1.\"Nombre\"]");
    designer.moveSelected(30, 2);
    designer.resizeSelected(150, 18);
    EXPECT_EQ(objectAt().left, 30);
    EXPECT_EQ(objectAt().width, 150);
    keepScreenshot(designer, QStringLiteral("designer"));

    // Undo reverts only the resize, back to the width of 100 that the new field had, while the
    // move to 30 stays.
    designer.undoStack().undo(); // the resize
    EXPECT_EQ(objectAt().width, 100);
    designer.undoStack().redo();
    designer.deleteSelected();
    // After deleting, the band's object count equals the field's index, since the added field was
    // the last object in its band.
    EXPECT_EQ(designer.report().pages[0].bands[std::size_t(at.band)].objects.size(),
              std::size_t(at.object));
    designer.undoStack().undo();
    EXPECT_EQ(objectAt().left, 30);

    EXPECT_TRUE(designer.save());
    EXPECT_TRUE(designer.saved());
    // The file read back from disk must equal the designer's report, including the added footer
    // band.
    const auto reread = TemplateFile::read(reportsDir() + QStringLiteral("NotaMini.fr3"));
    ASSERT_TRUE(reread.ok());
    EXPECT_EQ(reread.report, designer.report());
    EXPECT_FALSE(QFileInfo::exists(reportsDir() + QStringLiteral("notamini.fr3")));
}

TEST(TemplateFileTest, WritingAndReadingKeepsEveryProperty)
{
    Template t;
    t.name = QStringLiteral("Prueba");
    // The value holds quotes and angle brackets and the memo text holds an ampersand, so serialize
    // must escape them and parse must restore them exactly.
    t.variables = {{QStringLiteral("Fecha1"), QStringLiteral("01/03/2024 \"y\" <más>")}};
    Page p;
    p.paperWidth = 80;
    p.endlessHeight = true;
    Band b;
    b.type = BandType::GroupHeader;
    b.name = QStringLiteral("GroupHeader1");
    b.condition = QStringLiteral("frxDBDataset1.\"Familia\"");
    b.reprintOnNewPage = true;
    ReportObject memo;
    memo.name = QStringLiteral("Memo1");
    memo.text = QStringLiteral("Total: [SUM(<frxDBDataset1.\"Subtotal\">, MasterData1)] & más");
    memo.font = {QStringLiteral("DejaVu Serif"), 11.5, true, true, false};
    memo.hAlign = HAlign::Right;
    memo.vAlign = VAlign::Bottom;
    memo.autoHeight = true;
    memo.frame = FrameTop | FrameBottom;
    memo.frameWidth = 2;
    memo.format = {DisplayFormat::Kind::Numeric, QStringLiteral("#,##0.00")};
    ReportObject code;
    code.kind = ObjectKind::Barcode;
    code.name = QStringLiteral("BarCode1");
    code.text = QStringLiteral("[frxDBDataset1.\"Codigo\"]");
    code.barcode = BarcodeType::Qr;
    code.showText = false;
    ReportObject picture;
    picture.kind = ObjectKind::Picture;
    picture.name = QStringLiteral("Picture1");
    picture.fileLink = QStringLiteral("[frxDBDataset2.\"Logotipo\"]");
    picture.keepAspect = false;
    b.objects = {memo, code, picture};
    Band data;
    data.name = QStringLiteral("MasterData1");
    data.dataSet = QStringLiteral("frxDBDataset1");
    data.stretch = true;
    p.bands = {b, data};
    t.pages = {p};
    // A template built with one of every kind of property must survive serialize then parse
    // unchanged.
    const auto read = TemplateFile::parse(TemplateFile::serialize(t));
    ASSERT_TRUE(read.ok()) << read.error.toStdString();
    EXPECT_EQ(read.report, t);

    // Unclosed tags and a wrong root element must both fail to parse.
    EXPECT_FALSE(TemplateFile::parse("<TfrxReport><TfrxReportPage>").ok());
    EXPECT_FALSE(TemplateFile::parse("<otra/>").ok());
}

} // namespace
