#include "AppFixture.h"

#include "app/ui/BackgroundArea.h"
#include "app/ui/CounterPrinting.h"
#include "app/ui/InvoicingWiring.h"
#include "app/ui/Principal.h"
#include "app/ui/ScreenWiring.h"
#include "invoicing/InvoiceJournal.h"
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
        inst.messages.shown.clear();
    }
    invoicing::TFrmFacturacion* invoicingScreen() const
    {
        for (QMdiSubWindow* sub : principal->mdiArea().subWindowList())
            if (auto* s = qobject_cast<invoicing::TFrmFacturacion*>(sub->widget()))
                return s;
        return nullptr;
    }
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
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    sale();
    const qint64 newest = sale();
    const qint64 cliente = inst.db.db().insertRow("Tbl_App_Clientes", {{"Nombre", "Ana"}});
    principal->workstation().settings().setInMemory(data::Setting::ModoFacturacion, "1");
    app::openInvoicingForSale(*principal);
    invoicing::TFrmFacturacion* screen = invoicingScreen();
    ASSERT_NE(screen, nullptr);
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
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(invoicingScreen(), nullptr);
}

// A register that crashed after the provider stamped an invoice: the next
// start stores the stamp once, before any screen is opened, and says so.
TEST(InvoicingStartupTest, AStampLeftInTheJournalIsStoredOnceAtSignIn)
{
    test::Installation inst;
    inst.pointIniAtTestDatabase();
    std::unique_ptr<app::TFrmPrincipal> principal = inst.principal();
    app::wireScreens(*principal);
    principal->workstation().setIdUsuario(1);
    data::Connection& db = inst.db.db();
    const qint64 cliente = db.insertRow("Tbl_App_Clientes", {{"Nombre", "Ana"}});
    const qint64 sale =
        db.insertRow("Tbl_App_Saldos", {{"Total", QVariant::fromValue(core::Money::fromPesos(116))},
                                        {"Fecha", QDateTime::currentDateTime()},
                                        {"Factura", "0"},
                                        {"Credito", false},
                                        {"Cliente", cliente}});
    invoicing::StampedInvoice stamped;
    stamped.sales = {{sale, false}};
    stamped.cliente = cliente;
    stamped.ivaText = "16";
    stamped.rate = core::Rate::percent(16);
    stamped.figures.subtotal = core::Money::fromPesos(100);
    stamped.figures.iva = core::Money::fromPesos(16);
    stamped.figures.total = core::Money::fromPesos(116);
    stamped.figures.tipoIva = "2";
    stamped.reply = {"1",
                     "",
                     "A",
                     "207",
                     "2026-01-05T10:00:00",
                     "",
                     "9",
                     "<cfdi/>",
                     "1.0",
                     "6F1C2D3E-0000-4000-8000-00000000ABCD",
                     "2026-01-05T10:00:01",
                     "sello",
                     "0001",
                     "selloSAT",
                     "||cadena||"};
    const invoicing::InvoiceJournal journal(principal->workstation().CarpetaSistema());
    QString error;
    ASSERT_FALSE(journal.write(stamped, &error).isEmpty()) << error.toStdString();

    inst.messages.shown.clear(); // what the start said about the installation
    principal->activateFirstTime();
    EXPECT_EQ(inst.messages.shown,
              QStringList{"La factura timbrada con folio 207 había quedado sin guardar; ya quedó "
                          "guardada"});
    EXPECT_TRUE(journal.pending().isEmpty());
    EXPECT_EQ(db.scalar("select Factura from Tbl_App_Saldos where Id = ?", {sale}).toString(),
              "207");
    EXPECT_EQ(db.scalar("select count(*) from Tbl_App_CFDIs").toInt(), 1);

    // Opening the invoicing screen afterwards finds nothing left to tell.
    inst.messages.shown.clear();
    principal->command("cmdFacturacion")->trigger();
    EXPECT_TRUE(inst.messages.shown.isEmpty());
    EXPECT_EQ(db.scalar("select count(*) from Tbl_App_CFDIs").toInt(), 1);
}

} // namespace
