/*
 * Checks that the sales screen's quotation signals and the salesperson ribbon command open their
 * screens on the wired main window, counting the screens with open<> and requiring that no message
 * is shown. A separate screenshot test runs only when NOPALIA_SHOTS_DIR is set. It fills a demo
 * shop, saves two quotations and then photographs the quotation, follow-up and salesperson screens
 * in turn.
 */
#include "WiringFixture.h"

#include "app/DemoShop.h"
#include "app/InitDatabase.h"
#include "app/ui/BackgroundArea.h"
#include "app/ui/Principal.h"
#include "app/ui/ScreenWiring.h"
#include "customers/ui/CatVendedores.h"
#include "pos/Quotations.h"
#include "pos/Ticket.h"
#include "pos/ui/Cotizaciones.h"
#include "pos/ui/SeguimientoCot.h"
#include "pos/ui/Ventas.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace nopalia;

namespace {

// The sales screen's quotation buttons and the ribbon's salesperson command
// open their screens.
class QuotationWiringTest : public test::WiringFixture
{
protected:
    // Triggers the sales screen command and looks for the screen among the main window's children;
    // the result is nullptr if none opened.
    pos::TFrmVentas* salesScreen()
    {
        principal->command("cmdPantallaDeVentas")->trigger();
        return principal->findChild<pos::TFrmVentas*>();
    }
};

TEST_F(QuotationWiringTest, SalesButtonsOpenQuotationsOverTheScreenAndOneFollowUp)
{
    pos::TFrmVentas* sales = salesScreen();
    ASSERT_NE(sales, nullptr);
    // The quotation window is created as a child of the sales screen, yet it is shown as a window
    // of its own over it.
    emit sales->cotizacionRequested();
    auto* quotations = sales->findChild<pos::TFrmCotizaciones*>();
    ASSERT_NE(quotations, nullptr);
    EXPECT_TRUE(quotations->isVisible());
    EXPECT_TRUE(quotations->isWindow());
    EXPECT_TRUE(inst.messages.shown.isEmpty()) << inst.messages.shown.join(" | ").toStdString();

    quotations->button("Seguimiento de Cotizaciones")->click();
    // The follow-up is requested twice, once from the quotations button and once from the sales
    // signal, and only one follow-up screen may result.
    emit sales->seguimientoCotizacionesRequested();
    EXPECT_EQ(open<pos::TFrmSeguimientoCot>(), 1);
    EXPECT_TRUE(inst.messages.shown.isEmpty()) << inst.messages.shown.join(" | ").toStdString();
}

TEST_F(QuotationWiringTest, TheSalespersonCommandOpensOneCatalogue)
{
    trigger("cmdVendedores");
    // Two triggers must still leave a single salesperson catalogue open.
    trigger("cmdVendedores");
    EXPECT_EQ(open<customers::TFrmCatVendedores>(), 1);
}

// Pictures of the quotation screens at 1366 x 768, taken only when
// NOPALIA_SHOTS_DIR names a folder.
TEST(QuotationScreenshots, QuotationsFollowUpAndSalespeople)
{
    const QString dir = qEnvironmentVariable("NOPALIA_SHOTS_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "NOPALIA_SHOTS_DIR not set";
    test::Installation inst;
    inst.pointIniAtTestDatabase();
    // The demo shop is filled before the configuration database is created and the main window is
    // shown, so the screens open on its data.
    app::fillDemoShop(inst.db.db());
    inst.createConfigurationDatabase();
    test::ShownPrincipal shown(inst);
    app::TFrmPrincipal& principal = shown.principal;
    data::Workstation& ws = principal.workstation();

    const auto shoot = [&](const QString& name) {
        test::saveScreen(principal, dir, name);
    };

    // Two saved quotations with comments.
    {
        pos::Quotations quotations(ws);
        pos::Ticket ticket(ws.cnn(), {core::Rate::percent(16), false});
        // Codes 3, 7 and 12 are added at quantity 2 each; whether each line was actually added is
        // not checked here.
        for (const char* id : {"3", "7", "12"})
            ticket.AgregaProducto(QString::fromLatin1(id), QStringLiteral("2"));
        // The lowest vendor and customer ids are taken as existing rows of the demo shop.
        const int vendor = ws.cnn().scalar("select min(Id) from Tbl_App_Vendedores").toInt();
        const int customer = ws.cnn().scalar("select min(Id) from Tbl_App_Clientes").toInt();
        const QDateTime now = QDateTime::currentDateTime();
        const qint64 a =
            quotations
                .save(ticket, QStringLiteral("Fiesta infantil"), customer, vendor, now.addDays(-3))
                .id;
        // The second quotation has no customer (0) and no salesperson.
        quotations.save(ticket, QStringLiteral("Despensa mensual"), 0, std::nullopt,
                        now.addDays(-1));
        // Only the first quotation, saved three days back, gets a status and two comments, dated
        // two days and one day back.
        quotations.setStatus(a, QStringLiteral("Postergada"));
        quotations.addComment(a, QStringLiteral("Llamar el lunes para confirmar"), now.addDays(-2));
        quotations.addComment(a, QStringLiteral("Pide entrega a domicilio"), now.addDays(-1));
    }

    principal.command("cmdPantallaDeVentas")->trigger();
    auto* sales = principal.findChild<pos::TFrmVentas*>();
    ASSERT_NE(sales, nullptr);
    auto* code = sales->findChild<QLineEdit*>("Edit1");
    // Each code is typed and entered with Return, as a cashier would, before the quotation window
    // opens.
    for (const char* id : {"3", "7"}) {
        code->setText(QString::fromLatin1(id));
        QTest::keyClick(code, Qt::Key_Return);
    }
    emit sales->cotizacionRequested();
    auto* window = sales->findChild<pos::TFrmCotizaciones*>();
    ASSERT_NE(window, nullptr);
    // The short waits let pending events run, so each window is drawn before its picture is taken.
    QTest::qWait(50);
    window->list()->setCurrentRow(0);
    shoot(QStringLiteral("cotizaciones"));
    window->button("Guardar Cotización Actual")->click();
    window->nameBox()->setText(QStringLiteral("Cumpleaños Ana"));
    window->salespersonList()->setCurrentIndex(1);
    QTest::qWait(50);
    shoot(QStringLiteral("cotizaciones-guardar"));

    window->button("Seguimiento de Cotizaciones")->click();
    QTest::qWait(50);
    auto* followUp = principal.findChild<pos::TFrmSeguimientoCot*>();
    ASSERT_NE(followUp, nullptr);
    followUp->quotationsGrid()->selectRow(1);
    QTest::qWait(50);
    shoot(QStringLiteral("seguimiento-cotizaciones"));

    principal.command("cmdVendedores")->trigger();
    QTest::qWait(50);
    shoot(QStringLiteral("catalogo-vendedores"));

    // Every visible top-level window other than the main window is closed before the test ends.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != &principal)
            w->close();
    // WA_DeleteOnClose on each sub-window's widget makes Qt delete that widget once it is closed.
    for (QMdiSubWindow* sub : principal.mdiArea().subWindowList())
        sub->widget()->setAttribute(Qt::WA_DeleteOnClose);
}

} // namespace
