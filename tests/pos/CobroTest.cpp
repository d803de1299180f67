/*
 * Drives the TFrmCobro payment box end to end on a posting fixture. Each test opens a box for a
 * one-line draft of the Ventilador product and types, presses keys or clicks in it. It then checks
 * enabled boxes, focus, shown messages, rows in Tbl_App_Saldos and related tables, and captured
 * print jobs. Messages are recorded by ScriptedMessages, and the customer picker is FixedChooser,
 * which returns whatever id the test stored. Rights and in-memory settings are changed before
 * open(), so the box starts with them in force.
 */
#include "PostingFixture.h"

#include "customers/CustomerChooser.h"
#include "data/Workstation.h"
#include "pos/Checkout.h"
#include "pos/ui/Cobro.h"
#include "ui/Messages.h"
#include "ui/NumberEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace nopalia;
using namespace nopalia::test;
using pos::TFrmCobro;

namespace {

// Ignores its parent widget and returns id, which stays empty until a test sets it. Choosing a
// customer then gives exactly what the test expects.
struct FixedChooser : customers::CustomerChooser
{
    std::optional<int> chooseCustomer(QWidget*) override { return id; }
    std::optional<int> id;
};

class CobroTest : public PostingFixture
{
protected:
    CobroTest()
    {
        ws.setCnn(t.openAnother());
        ws.setIdUsuario(1);
        product = addProduct("Ventilador", 150.50, 20);
    }
    // A payment box for one line of `total`, opened as the sales screen opens it.
    std::unique_ptr<TFrmCobro> open(double total, int cliente = 0)
    {
        // Built on the fixture's messages, checkout and chooser, so refusals, posted sales and
        // chosen customers land in members the tests read.
        auto box = std::make_unique<TFrmCobro>(ws, messages, checkout, chooser);
        box->begin(draft({line(product, "Ventilador", 1, total, total)}, cliente));
        box->show();
        // Made active so QApplication::focusWidget reports focus inside this box.
        QApplication::setActiveWindow(box.get());
        return box;
    }
    static void type(ui::NumberEdit* box, const QString& text)
    {
        // Select-all then Backspace empties any earlier or proposed amount before typing, so the
        // text is replaced rather than appended.
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    }
    void revoke(int modulo)
    {
        db.exec("delete from tbl_app_permisos where Usuario = 1 and Modulo = ?", {modulo});
    }
    // One row per posted sale, used to prove that refusals write nothing.
    int sales() { return count("Tbl_App_Saldos"); }

    data::Workstation ws{QDir::tempPath() + "/"};
    ui::ScriptedMessages messages;
    RecordingPrinter printer;
    pos::Checkout checkout{ws, printer};
    FixedChooser chooser;
    int product = 0;
};

TEST_F(CobroTest, RightsEnableTheBoxesAndPickTheFirstFocus)
{
    revoke(98);
    revoke(100);
    auto box = open(100);
    // With modules 98 and 100 revoked, the cash and cheque boxes are disabled. The card box stays
    // enabled and takes the focus.
    EXPECT_FALSE(box->cashBox()->isEnabled());
    EXPECT_TRUE(box->cardBox()->isEnabled());
    EXPECT_FALSE(box->chequeBox()->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), box->cardBox());
    // The title is not changed by the rights taken away.
    EXPECT_EQ(box->windowTitle(), "Pago en Efectivo");
    // Without the cash box a sale must go to a bank account.
    box->acceptButton()->click();
    EXPECT_EQ(messages.shown.value(0), TFrmCobro::NoAccountForSale);
    EXPECT_EQ(sales(), 0);
}

TEST_F(CobroTest, BalanceShowsChangeInWhiteAndDebtInRed)
{
    auto box = open(150.50);
    const auto colour = [&] {
        return box->balanceLabel()->palette().color(QPalette::WindowText);
    };
    // Nothing paid yet, so the balance is minus the whole total and shown in red.
    EXPECT_EQ(box->balanceLabel()->text(), pesos(-150.50).format(ws.locale()));
    EXPECT_EQ(colour(), QColor(Qt::red));
    type(box->cashBox(), "200");
    // 200 handed over against 150.50 leaves 49.50 of change, now in white.
    EXPECT_EQ(box->balanceLabel()->text(), "$49.50");
    EXPECT_EQ(colour(), QColor(Qt::white));
    // Enter posts. Efectivo keeps what was handed over, Cambio the change, and EfectivoPagado the
    // part applied: 200 - 49.50 = 150.50.
    QTest::keyClick(box->cashBox(), Qt::Key_Return);
    ASSERT_TRUE(box->result());
    const auto h = db.query("select * from Tbl_App_Saldos").first();
    EXPECT_EQ(h.money("Efectivo"), pesos(200));
    EXPECT_EQ(h.money("Cambio"), pesos(49.50));
    EXPECT_EQ(h.money("EfectivoPagado"), pesos(150.50));
    ASSERT_EQ(printer.jobs.size(), 1);
    EXPECT_FALSE(box->isVisible());
}

TEST_F(CobroTest, CardWithChangeIsRefused)
{
    // With the strict setting, 60 cash plus 100 card is 10 over a 150 total. That excess would be
    // change from a card, so the box refuses it, disables accept, keeps focus on the card box and
    // ignores Enter.
    ws.settings().setInMemory(data::Setting::NoProcesarSinTotalPagado, "1");
    auto box = open(150);
    type(box->cashBox(), "60");
    type(box->cardBox(), "100");
    EXPECT_TRUE(messages.shown.contains(pos::SalePosting::NoChangeWithCardOrCheque));
    EXPECT_FALSE(box->acceptButton()->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), box->cardBox());
    QTest::keyClick(box->cardBox(), Qt::Key_Return);
    EXPECT_EQ(sales(), 0);
}

TEST_F(CobroTest, Setting74DecidesWhatEnterDoesOnAShortPayment)
{
    // A fresh box for each value. With "1", accept starts disabled and Enter on an unpaid box
    // posts nothing. With "0", accept is enabled.
    for (const char* strict : {"1", "0"}) {
        ws.settings().setInMemory(data::Setting::NoProcesarSinTotalPagado, strict);
        auto box = open(150);
        EXPECT_EQ(box->acceptButton()->isEnabled(), strict == std::string("0")) << strict;
        QTest::keyClick(box->cashBox(), Qt::Key_Return);
        if (strict == std::string("1")) {
            EXPECT_FALSE(box->result()) << strict;
            EXPECT_TRUE(box->isVisible());
            EXPECT_EQ(sales(), 0);
        } else {
            // Nothing typed in the cash box: an exact cash payment.
            ASSERT_TRUE(box->result());
            const auto h = db.query("select * from Tbl_App_Saldos").first();
            EXPECT_EQ(h.money("Efectivo"), pesos(150));
            EXPECT_EQ(h.money("EfectivoPagado"), pesos(150));
            EXPECT_EQ(h.money("Cambio"), pesos(0));
        }
    }
}

TEST_F(CobroTest, CashTypedShortOfTheDueIsRefusedNamingTheShortfall)
{
    // Even with the lenient setting, a typed amount must cover the due. 10 against 31 is refused,
    // and the message names 31 - 10 = 21.
    ws.settings().setInMemory(data::Setting::NoProcesarSinTotalPagado, "0");
    auto box = open(31);
    type(box->cashBox(), "10");
    QTest::keyClick(box->cashBox(), Qt::Key_Return);
    EXPECT_FALSE(box->result());
    EXPECT_EQ(sales(), 0);
    ASSERT_FALSE(messages.shown.isEmpty());
    EXPECT_EQ(messages.shown.last(), pos::SalePosting::shortPayment(pesos(21), ws.locale()));
    EXPECT_TRUE(box->isVisible());
    // Focus goes back to the cash box so the amount can be retyped at once.
    EXPECT_EQ(QApplication::focusWidget(), box->cashBox());
    // Paying the rest posts it.
    type(box->cashBox(), "31");
    QTest::keyClick(box->cashBox(), Qt::Key_Return);
    EXPECT_TRUE(box->result());
    EXPECT_EQ(sales(), 1);
}

TEST_F(CobroTest, ChoosingACustomerReturnsToTheCashBoxAndTellsTheSalesScreen)
{
    const int cliente = addCustomer("Marta", true, 10000, 30, "Mensual");
    chooser.id = cliente;
    auto box = open(150);
    // The spy is attached before the click, so the single emission is caught.
    QSignalSpy told(box.get(), &TFrmCobro::customerChosen);
    QPushButton* choose = nullptr;
    for (QPushButton* b : box->findChildren<QPushButton*>())
        if (b->text() == "Seleccionar Cliente")
            choose = b;
    ASSERT_TRUE(choose);
    // Focus starts on the button, so the test proves it moves back to the cash box after the
    // choice.
    choose->setFocus();
    choose->click();
    EXPECT_EQ(box->idCliente(), cliente);
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told.first().first().toInt(), cliente);
    EXPECT_EQ(QApplication::focusWidget(), box->cashBox());
    // Typing goes into the amounts at once.
    QTest::keyClicks(QApplication::focusWidget(), "200");
    EXPECT_EQ(box->cashBox()->text(), "200");
}

TEST_F(CobroTest, ReopeningAfterEscShowsTheSameBalance)
{
    auto box = open(150);
    const QString first = box->balanceLabel()->text();
    // The first balance, kept to compare after reopening.
    EXPECT_EQ(first, "-$150.00");
    type(box->cashBox(), "20");
    // Esc with 20 typed, then begin again with the same draft. The typed 20 must not carry into
    // the new balance.
    box->reject();
    box->begin(draft({line(product, "Ventilador", 1, 150, 150)}));
    EXPECT_EQ(box->balanceLabel()->text(), first);
}

TEST_F(CobroTest, CreditWithPlanProposesTheDownPaymentAndPostsInstalments)
{
    const int cliente = addCustomer("Marta", true, 10000, 30, "Quincenal");
    addPlan("3 meses", 3, 25, 10);
    ws.settings().setInMemory(data::Setting::NoProcesarSinTotalPagado, "1");
    auto box = open(800, cliente);
    // The plan list stays hidden until credit is ticked. Ticking credit also disables the bank
    // box.
    EXPECT_FALSE(box->planList()->isVisibleTo(box.get()));
    box->creditBox()->click();
    ASSERT_TRUE(box->creditBox()->isChecked());
    EXPECT_TRUE(box->planList()->isVisibleTo(box.get()));
    EXPECT_FALSE(box->bankBox()->isEnabled());
    box->planList()->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt only emits on a user choice. The test
    // emits it to run the box's plan handler.
    emit box->planList()->activated(1);
    // Choosing the plan raises the due from 800 to 1,000 and proposes the down payment in the cash
    // box.
    EXPECT_EQ(box->cashBox()->text(), "100.00"); // 10 % of 1,000.00
    EXPECT_EQ(box->due(), pesos(1000));
    // With the proposed down payment in the cash box, accept is enabled even under the strict
    // setting.
    EXPECT_TRUE(box->acceptButton()->isEnabled());
    QTest::keyClick(box->cashBox(), Qt::Key_Return);
    ASSERT_TRUE(box->result());
    EXPECT_TRUE(box->result()->outcome.sale->creditNote);
    // Posting the plan writes six rows to Tbl_App_Credito.
    EXPECT_EQ(count("Tbl_App_Credito"), 6);
}

TEST_F(CobroTest, TheCreditTickNeedsRight8)
{
    const int cliente = addCustomer("Marta", true, 10000);
    revoke(int(data::Right::VentaACredito));
    auto box = open(800, cliente);
    box->creditBox()->click();
    // Without the right, the click is undone and SinPermiso is shown once.
    EXPECT_FALSE(box->creditBox()->isChecked());
    EXPECT_EQ(messages.shown, QStringList{data::Workstation::SinPermiso});
}

TEST_F(CobroTest, OptionsThatNeedACustomer)
{
    // No customer chosen, so each of credit, bank and invoice is refused with its own message and
    // left unticked.
    auto box = open(100);
    box->creditBox()->click();
    box->bankBox()->click();
    box->invoiceBox()->click();
    EXPECT_EQ(messages.shown, QStringList({pos::SalePosting::NoCustomerOrNothingOwed,
                                           pos::SalePosting::ChooseCustomerForBank,
                                           TFrmCobro::ChooseCustomerForInvoice}));
    EXPECT_FALSE(box->creditBox()->isChecked());
    EXPECT_FALSE(box->bankBox()->isChecked());
    EXPECT_FALSE(box->invoiceBox()->isChecked());

    chooser.id = addCustomer("Pedro");
    // A single bank account gives the account list an entry at index 0.
    db.insertRow("Tbl_App_CuentasBancos",
                 {{"Banco", "BBVA"}, {"Cuenta", "01"}, {"Saldo", money(0)}});
    auto second = open(100);
    for (QPushButton* b : second->findChildren<QPushButton*>()) {
        if (b->text() == "Seleccionar Cliente")
            b->click();
    }
    EXPECT_EQ(second->idCliente(), *chooser.id);
    second->bankBox()->click();
    EXPECT_TRUE(second->accountList()->isEnabled());
    // Cleared so only the message from the next accept is compared.
    messages.shown.clear();
    // Bank ticked but no account picked yet, so accept asks for one.
    second->acceptButton()->click();
    EXPECT_EQ(messages.shown, QStringList{TFrmCobro::ChooseBankAccount});
    second->accountList()->setCurrentIndex(0);
    type(second->cashBox(), "100");
    second->acceptButton()->click();
    ASSERT_TRUE(second->result());
    // The bank payment writes one row to Tbl_App_Bancos.
    EXPECT_EQ(count("Tbl_App_Bancos"), 1);
}

TEST_F(CobroTest, ADatabaseFailureKeepsTheBoxOpenAndWritesNothing)
{
    auto box = open(100);
    // Renaming the kardex table makes posting fail partway through the sale.
    db.execScript("alter table Tbl_App_Kardex rename to gone");
    type(box->cashBox(), "100");
    box->acceptButton()->click();
    // One error message, no result, and the box stays open. No row remains in Tbl_App_Saldos and
    // no job is printed.
    EXPECT_EQ(messages.shown.size(), 1);
    EXPECT_FALSE(box->result());
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(sales(), 0);
    EXPECT_TRUE(printer.jobs.isEmpty());
}

} // namespace
