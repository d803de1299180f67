/*
 * Checks how the stock reports are reached from the main window and, when asked, saves their first
 * pages as pictures. Commands are looked up by name on the principal frame the WiringFixture
 * provides, and each is triggered twice to show its screen opens only once. The label screen's
 * search request must bring up the product search as a modal dialog. The picture test builds its
 * own workstation over the sample shop, with report templates copied in, and records every print
 * job so the last one can be painted to a PNG.
 */
#include "WiringFixture.h"

#include "TestDatabase.h"
#include "app/DemoShop.h"
#include "app/ui/BackgroundArea.h"
#include "app/ui/Principal.h"
#include "app/ui/ScreenWiring.h"
#include "data/Workstation.h"
#include "pos/ui/BuscaProductos.h"
#include "reports/RecordingOutput.h"
#include "reports/ReportPainter.h"
#include "reports/ui/RepBalanceGeneral.h"
#include "reports/ui/RepCatCompletoProds.h"
#include "reports/ui/RepCatalogoProductos.h"
#include "reports/ui/RepCompras.h"
#include "reports/ui/RepEtiquetasCB.h"
#include "reports/ui/RepFlujoEfectivo.h"
#include "reports/ui/RepInventarios.h"
#include "reports/ui/RepResurtido.h"
#include "reports/ui/RepTraspasos.h"

#include "ui/Messages.h"
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace nopalia;

namespace {

class StockReportsWiringTest : public test::WiringFixture
{};

TEST_F(StockReportsWiringTest, EachCommandOpensItsScreenOnce)
{
    struct Case
    {
        const char* command;
        // Result of the fixture's open<T>() for the report's screen type; after two triggers it
        // must be 1.
        std::function<int()> count;
    };
    const QList<Case> cases = {
        {"cmdEtiquetasCodigoBarras",
         [this] {
             return open<reports::TFrmRepEtiquetasCB>();
         }},
        {"cmdRepCatalogoProductos",
         [this] {
             return open<reports::TFrmRepCatalogoProductos>();
         }},
        {"cmdRepInventarios",
         [this] {
             return open<reports::TFrmRepInventarios>();
         }},
        {"cmdRepResurtido",
         [this] {
             return open<reports::TFrmRepResurtido>();
         }},
        {"cmdRepCompras",
         [this] {
             return open<reports::TFrmRepCompras>();
         }},
        {"cmdRepFlujoEfectivo",
         [this] {
             return open<reports::TFrmRepFlujoEfectivo>();
         }},
        {"cmdRepBalanceGeneral",
         [this] {
             return open<reports::TFrmRepBalanceGeneral>();
         }},
        {"cmdRepTraspasos",
         [this] {
             return open<reports::TFrmRepTraspasos>();
         }},
        {"cmdRepCatCompletoProds",
         [this] {
             return open<reports::TFrmRepCatCompletoProds>();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        QAction* action = principal->command(QString::fromLatin1(c.command));
        ASSERT_NE(action, nullptr);
        // Triggered twice: the second trigger must not add another screen of that type.
        action->trigger();
        action->trigger();
        EXPECT_EQ(c.count(), 1);
    }
}

TEST_F(StockReportsWiringTest, AnEmptyLabelCodeOpensTheProductSearch)
{
    principal->command(QStringLiteral("cmdEtiquetasCodigoBarras"))->trigger();
    reports::TFrmRepEtiquetasCB* screen = nullptr;
    // The label screen is found among the MDI subwindows by its widget's type.
    for (QMdiSubWindow* sub : principal->mdiArea().subWindowList())
        if (auto* s = qobject_cast<reports::TFrmRepEtiquetasCB*>(sub->widget()))
            screen = s;
    ASSERT_NE(screen, nullptr);
    bool seen = false;
    // Queued before the signal because the search dialog is modal; the zero-delay timer fires
    // inside its event loop, records that it appeared and rejects it so the emit returns.
    QTimer::singleShot(0, [&seen] {
        if (auto* search =
                qobject_cast<pos::TFrmBuscaProductos*>(QApplication::activeModalWidget())) {
            seen = true;
            search->reject();
        }
    });
    emit screen->searchRequested(pos::BuscaEtiquetasReportes);
    EXPECT_TRUE(seen);
}

// The first page of every stock report and both label sheets from the
// sample shop, for a person to look at (NOPALIA_SHOTS_DIR).
TEST(StockReportsPictures, FromTheSampleShop)
{
    const QString shots = qEnvironmentVariable("NOPALIA_SHOTS_DIR");
    // Pictures are only wanted on request, so without the folder the test is skipped.
    if (shots.isEmpty())
        GTEST_SKIP() << "NOPALIA_SHOTS_DIR not set";
    test::TestDatabase t;
    app::fillDemoShop(t.db());
    QTemporaryDir folder;
    QDir(folder.path()).mkdir(QStringLiteral("Reportes"));
    // The .fr3 templates are copied from the source tree into Reportes beneath the folder given to
    // the workstation with a trailing slash.
    const QDir source(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../templates"));
    for (const QString& f : source.entryList({QStringLiteral("*.fr3")}, QDir::Files))
        QFile::copy(source.filePath(f), folder.path() + QStringLiteral("/Reportes/") + f);
    data::Workstation ws(folder.path() + u'/');
    ws.setCnn(t.openAnother());
    ws.setIdUsuario(1);
    ws.settings().setInMemory(data::Setting::IVA, QStringLiteral("16"));
    ui::ScriptedMessages messages;
    reports::RecordingOutput output;
    auto save = [&](const QString& name) {
        // A report that produced no job fails here with the messages shown; otherwise the first
        // page of the last job is painted and saved as demo-<name>.png in the shots folder.
        ASSERT_FALSE(output.jobs.empty()) << messages.shown.join(u'\n').toStdString();
        const auto& report = output.jobs.back().job.report;
        ASSERT_TRUE(report && !report->pages.empty());
        reports::ReportPainter::image(report->pages.front(), 110)
            .save(shots + QStringLiteral("/demo-") + name + QStringLiteral(".png"));
    };
    auto show = [&](reports::ReportScreen* screen) {
        // Owned here so each screen is destroyed once its picture is saved.
        std::unique_ptr<reports::ReportScreen> owned(screen);
        // The catalogue is set to include everything before viewing.
        if (auto* catalogue = dynamic_cast<reports::TFrmRepCatalogoProductos*>(screen))
            catalogue->selectAll()->setChecked(true);
        // Screens that have a from-date start one year before today.
        if (screen->fromDate())
            screen->fromDate()->setDate(QDate::currentDate().addYears(-1));
        screen->viewButton()->click();
        // The picture is named after the template the job used, without its extension.
        save(QFileInfo(output.jobs.back().job.templateName).completeBaseName());
    };
    show(new reports::TFrmRepCatalogoProductos(ws, messages, output));
    show(new reports::TFrmRepInventarios(ws, messages, output));
    show(new reports::TFrmRepResurtido(ws, messages, output));
    show(new reports::TFrmRepCompras(ws, messages, output));
    show(new reports::TFrmRepFlujoEfectivo(ws, messages, output));
    show(new reports::TFrmRepBalanceGeneral(ws, messages, output));
    show(new reports::TFrmRepTraspasos(ws, messages, output));
    show(new reports::TFrmRepCatCompletoProds(ws, messages, output));

    reports::TFrmRepEtiquetasCB labels(ws, messages, output);
    labels.porFamilia()->setCurrentIndex(0);
    // Emitted by hand because setCurrentIndex does not emit activated, which the screen would
    // otherwise only get from the user.
    emit labels.porFamilia()->activated(0);
    labels.priceChoice(1)->setChecked(true);
    labels.viewButton()->click();
    save(QStringLiteral("EtiquetasCB"));
    // Each later picture keeps the earlier choices and adds one: the 80 sheet, then the headers.
    labels.hoja80()->setChecked(true);
    labels.viewButton()->click();
    save(QStringLiteral("EtiquetasCB80"));
    labels.cabezera()->setChecked(true);
    labels.viewButton()->click();
    save(QStringLiteral("EtiquetasCabezeras"));
}

} // namespace
