/*
 * Two tests over the sales reports. The first builds the main window over the test database, wires
 * its screens and signs in user 1, then triggers each of twelve report commands twice. It counts
 * the report screens among the inner windows and expects no message to have been shown. The second
 * builds a sample shop in a fresh test database and adds two quotations with follow-up comments.
 * It gives a temporary workstation the report templates, then has SalesReports fill a ReportRun
 * for each report. Each run goes into a ReportRunner with its datasets and variables, is rendered
 * to PDF, and its first page is turned into a PNG.
 */
#include "AppFixture.h"

#include "app/DemoShop.h"
#include "app/ui/BackgroundArea.h"
#include "app/ui/Principal.h"
#include "app/ui/ScreenWiring.h"
#include "data/Workstation.h"
#include "reports/RecordingOutput.h"
#include "reports/ReportRunner.h"
#include "reports/SalesReports.h"
#include "reports/ui/ReportScreen.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMdiSubWindow>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <functional>

using namespace nopalia;

namespace {

// Every sales report command opens its screen once.
TEST(ReportCatalogueWiring, EachCommandOpensItsReportOnce)
{
    test::Installation inst;
    inst.pointIniAtTestDatabase();
    std::unique_ptr<app::TFrmPrincipal> principal = inst.principal();
    app::wireScreens(*principal);
    principal->workstation().setIdUsuario(1);
    principal->activateFirstTime();
    // Messages raised while the window activates for the first time are dropped, so the check at
    // the end sees only what the twelve commands showed.
    inst.messages.shown.clear();
    const QStringList commands = {
        "cmdRepVentasPorDia",      "cmdRepGanancias",         "cmdRepVentasPorCliente",
        "cmdRepVentasPorVendedor", "cmdRepVentasPorProducto", "cmdRepVentasPorProveedor",
        "cmdRepDetalleNotas",      "cmdRepComVendedores",     "cmdRepSeguimientoCot",
        "cmdRepCatClientes",       "cmdRepPagosCreditos",     "cmdRepSaldosClientes"};
    for (const QString& id : commands) {
        QAction* command = principal->command(id);
        ASSERT_NE(command, nullptr) << id.toStdString();
        // wireScreens marks each command it connects with WiredProperty. An unwired command would
        // fall back to the not-available message, and the final check on shown messages would
        // catch it.
        EXPECT_TRUE(command->property(app::TFrmPrincipal::WiredProperty).toBool());
        // The second trigger is what tests "once": with two opens per command the count below
        // would be 24 instead of 12.
        command->trigger();
        command->trigger();
    }
    int reports = 0;
    for (QMdiSubWindow* sub : principal->mdiArea().subWindowList())
        if (qobject_cast<reports::ReportScreen*>(sub->widget()))
            ++reports;
    // commands.size() is 12. The count takes only inner windows whose widget is a ReportScreen, so
    // other inner windows do not change it.
    EXPECT_EQ(reports, commands.size());
    EXPECT_TRUE(inst.messages.shown.isEmpty()) << inst.messages.shown.join(" | ").toStdString();
}

// The first page of every sales report over the sample shop, as PNG files
// in NOPALIA_SHOTS_DIR (taken only when it names a folder).
TEST(SalesReportPictures, FirstPageOfEachReportFromTheSampleShop)
{
    const QString dir = qEnvironmentVariable("NOPALIA_SHOTS_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "NOPALIA_SHOTS_DIR not set";
    // findExecutable searches PATH. Without pdftoppm no PNG could be made, so the test is skipped
    // rather than failed.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        GTEST_SKIP() << "pdftoppm is missing (poppler-utils)";
    test::TestDatabase t;
    app::fillDemoShop(t.db());
    // Two quotations with their follow-up, for the follow-up report.
    const QDateTime now = QDateTime::currentDateTime();
    // min(Id) takes the first vendor and first customer of the sample shop. Both quotations below
    // use that vendor.
    const qint64 vendor = t.db().scalar("select min(Id) from Tbl_App_Vendedores").toLongLong();
    const qint64 customer = t.db().scalar("select min(Id) from Tbl_App_Clientes").toLongLong();
    const qint64 q1 = t.db().insertRow(
        "Tbl_App_SaldosCotizaciones", {{"Total", QVariant::fromValue(core::Money::fromPesos(1850))},
                                       {"Fecha", now.addDays(-6)},
                                       {"Tipo", QStringLiteral("Activa")},
                                       {"Cliente", customer},
                                       {"Vendedor", vendor}});
    // This quotation differs from the first in Tipo, date and customer id, and both Tipo values
    // are among those the follow-up report asks for below.
    const qint64 q2 = t.db().insertRow("Tbl_App_SaldosCotizaciones",
                                       {{"Total", QVariant::fromValue(core::Money::fromPesos(640))},
                                        {"Fecha", now.addDays(-3)},
                                        {"Tipo", QStringLiteral("Postergada")},
                                        {"Cliente", 0},
                                        {"Vendedor", vendor}});
    // Each tuple is (quotation id, comment text, days back): two comments on q1, five and two days
    // old, and one on q2, one day old. All are written as user 1.
    for (const auto& [q, text, days] :
         {std::tuple{q1, "Llamó para preguntar por entrega a domicilio", 5},
          std::tuple{q1, "Confirma el pedido el viernes", 2},
          std::tuple{q2, "Pide esperar a la próxima quincena", 1}})
        t.db().insertRow("tbl_app_ComentariosCot", {{"Cotizacion", q},
                                                    {"Comentario", QString::fromUtf8(text)},
                                                    {"Fecha", now.addDays(-days)},
                                                    {"Usuario", 1}});

    QTemporaryDir folder;
    // The workstation's folder is the temporary directory with a trailing slash. Its connection is
    // a second one to the same test database, so the reports read the rows inserted above.
    data::Workstation ws(folder.path() + u'/');
    ws.setCnn(t.openAnother());
    ws.setIdUsuario(1);
    QDir(folder.path()).mkdir(QStringLiteral("Reportes"));
    const QDir source(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../templates"));
    // Every .fr3 template in the source tree's templates folder is copied into Reportes under the
    // workstation folder. The folder is new, so no copy meets an existing file.
    for (const QString& f : source.entryList({QStringLiteral("*.fr3")}, QDir::Files))
        QFile::copy(source.filePath(f), folder.path() + QStringLiteral("/Reportes/") + f);

    const QDate today = QDate::currentDate();
    // Both ranges end yesterday and leave today out. month runs from today-30 to today-1, which is
    // 30 days; year runs from today-365 to today-1.
    const core::DayRange month = core::DayRange::of(today.addDays(-30), today.addDays(-1));
    const core::DayRange year = core::DayRange::of(today.addDays(-365), today.addDays(-1));
    reports::SalesReports sales(ws);
    QList<qint64> products;
    // The product reports are limited to the three lowest product ids.
    for (const data::Row& r : t.db().query("select Id from Tbl_App_Productos order by Id limit 3"))
        products << r.integer("Id");
    QList<qint64> suppliers;
    for (const auto& s : sales.suppliers())
        suppliers << s.id;
    using Fill = std::function<QString(reports::ReportRun&)>;
    // Each entry pairs the base name of the PDF and PNG files with a lambda that fills the run and
    // returns an error text, empty on success. VentasXProducto and KardexMovimientos call the same
    // method, differing only in the last flag.
    const std::vector<std::pair<const char*, Fill>> pictures = {
        {"Ventas",
         [&](auto& r) {
             return sales.ventasPorDia(r, month);
         }},
        {"VentasXFamilia",
         [&](auto& r) {
             return sales.ganancias(r, month);
         }},
        {"VentasXCliente",
         [&](auto& r) {
             return sales.ventasPorCliente(r, year);
         }},
        {"VentasXVendedor",
         [&](auto& r) {
             return sales.ventasPorVendedor(r, month);
         }},
        {"VentasXProducto",
         [&](auto& r) {
             return sales.ventasPorProducto(r, month, products, true);
         }},
        {"KardexMovimientos",
         [&](auto& r) {
             return sales.ventasPorProducto(r, month, products, false);
         }},
        {"VentasXProveedor",
         [&](auto& r) {
             return sales.ventasPorProveedor(r, month, suppliers);
         }},
        {"DetallesNotas",
         [&](auto& r) {
             return sales.detalleDeNotas(r, month);
         }},
        {"ComVendedores",
         [&](auto& r) {
             return sales.comisionesPorVendedor(r, month);
         }},
        {"SeguimientoCot",
         [&](auto& r) {
             // std::nullopt passes no value for the second argument. The four Tipo values include
             // Activa and Postergada, the two written above.
             return sales.seguimientoCotizaciones(
                 r, std::nullopt, {"Activa", "Postergada", "Aceptada", "Cancelada"});
         }},
        {"CatClientes",
         [&](auto& r) {
             return sales.catalogoDeClientes(r, true);
         }},
        {"PagosCreditos",
         [&](auto& r) {
             return sales.pagosACreditos(r, month);
         }},
        {"SaldosClientes",
         [&](auto& r) {
             return sales.saldosDeClientes(r);
         }},
    };
    // A single RecordingOutput is shared by every run, so its jobs pile up. After each view() the
    // newest job is the one at jobs.size() - 1.
    reports::RecordingOutput output;
    for (const auto& [name, fill] : pictures) {
        SCOPED_TRACE(name);
        reports::ReportRun run;
        // A non-empty return is the report's own error text, and ASSERT_EQ prints it before
        // stopping this test.
        ASSERT_EQ(fill(run), QString());
        // A new runner is made for each report, over the same workstation and output.
        reports::ReportRunner runner(ws, output);
        ASSERT_TRUE(runner.load(run.templateFile()));
        runner.setDatasets(run.datasets());
        for (const reports::Variable& v : run.variables())
            runner.setVariable(v);
        ASSERT_TRUE(runner.view()) << runner.error().toStdString();
        const QString pdf = folder.filePath(QString::fromLatin1(name) + QStringLiteral(".pdf"));
        // renderPdf returns an empty string on success. Otherwise its text is shown by the failed
        // assertion.
        ASSERT_EQ(output.renderPdf(output.jobs.size() - 1, pdf), QString());
        QProcess p;
        // pdftoppm writes PNG at 90 dpi from page 1 to page 1. -singlefile drops the page-number
        // suffix, so the file is exactly dir/name.png, the path checked below.
        p.start(QStringLiteral("pdftoppm"),
                {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("90"),
                 QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                 QStringLiteral("1"), QStringLiteral("-singlefile"), pdf,
                 dir + u'/' + QString::fromLatin1(name)});
        // waitForFinished gives the conversion up to 60000 ms, that is 60 seconds.
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_TRUE(QFile::exists(dir + u'/' + QString::fromLatin1(name) + ".png"));
    }
}

} // namespace
