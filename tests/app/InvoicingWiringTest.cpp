/*
 * Builds a wired principal on the test database and checks the invoicing commands. The fixture
 * acts as user 1, sends printing to a RecordingOutput, and clears the start-up messages. The test
 * checks that both commands are wired and that two triggers give one screen. It then opens
 * invoicing for a sale and checks that generating stores the invoice number on the newest sale and
 * closes the screen.
 */
#include "AppFixture.h"

#include "app/ui/BackgroundArea.h"
#include "app/ui/CounterPrinting.h"
#include "app/ui/InvoicingWiring.h"
#include "app/ui/Principal.h"
#include "app/ui/ScreenWiring.h"
#include "invoicing/ui/Facturacion.h"
#include "reports/RecordingOutput.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace nopalia;

namespace {

class InvoicingWiringTest : public ::testing::Test
{
protected:
    InvoicingWiringTest()
    {
        inst.pointIniAtTestDatabase();
        principal = inst.principal();
        app::wireScreens(*principal);
        principal->workstation().setIdUsuario(1);
        principal->activateFirstTime();
        app::CounterPrinting::of(*principal).setOutput(output);
        // Cleared last, so a test sees only the messages its own steps produce.
        inst.messages.shown.clear();
    }
    // Looks through the MDI windows and gives nullptr when none holds an invoicing screen.
    invoicing::TFrmFacturacion* invoicingScreen() const
    {
        for (QMdiSubWindow* sub : principal->mdiArea().subWindowList())
            if (auto* s = qobject_cast<invoicing::TFrmFacturacion*>(sub->widget()))
                return s;
        return nullptr;
    }
    // Inserts a 50-peso cash sale with no customer and Factura "0", and returns its row id.
    qint64 sale()
    {
        return inst.db.db().insertRow("Tbl_App_Saldos",
                                      {{"Total", QVariant::fromValue(core::Money::fromPesos(50))},
                                       {"Fecha", QDateTime::currentDateTime()},
                                       {"Factura", "0"},
                                       {"Credito", false},
                                       {"Cliente", 0}});
    }

    test::Installation inst;
    reports::RecordingOutput output;
    std::unique_ptr<app::TFrmPrincipal> principal;
};

TEST_F(InvoicingWiringTest, TheCommandOpensOneScreenAndTheSaleHandOverClosesItAfterGenerating)
{
    QAction* command = principal->command("cmdFacturacion");
    ASSERT_NE(command, nullptr);
    EXPECT_TRUE(command->property(app::TFrmPrincipal::WiredProperty).toBool());
    EXPECT_TRUE(principal->command("cmdConfiguracionFacturacion")
                    ->property(app::TFrmPrincipal::WiredProperty)
                    .toBool());
    command->trigger();
    command->trigger();
    ASSERT_NE(invoicingScreen(), nullptr);
    invoicingScreen()->parentWidget()->close();
    // Deletes the closed screen now, so the lookup below cannot find it again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    sale();
    const qint64 newest = sale();
    const qint64 cliente = inst.db.db().insertRow("Tbl_App_Clientes", {{"Nombre", "Ana"}});
    principal->workstation().settings().setInMemory(data::Setting::ModoFacturacion, "1");
    app::openInvoicingForSale(*principal);
    invoicing::TFrmFacturacion* screen = invoicingScreen();
    ASSERT_NE(screen, nullptr);
    // With two sales, the newest comes first and is checked, and the older one stays unchecked.
    ASSERT_GE(screen->notesList()->count(), 2);
    EXPECT_EQ(screen->notesList()->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(screen->notesList()->item(1)->checkState(), Qt::Unchecked);
    screen->customerBox()->setText(QString::number(cliente));
    screen->loadCustomer();
    screen->numberBox()->setText("V-1");
    screen->generateButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(
        inst.db.db().scalar("select Factura from Tbl_App_Saldos where Id = ?", {newest}).toString(),
        "V-1");
    // Generating closes the screen; running the deferred deletes removes it from the MDI area
    // before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(invoicingScreen(), nullptr);
}

} // namespace
