/*
 * Drives CheckoutActions through its credit-sale and transfer paths with scripted messages, a
 * printer that records its jobs, and choosers whose answers the test sets. Refusals must show the
 * credit message and post nothing. A "no" to the confirmation must leave no sale. An accepted
 * credit sale records the sale for the customer, prints one credit ticket and takes the goods out
 * of stock. A transfer is posted only once a branch has been chosen.
 */
#include "PostingFixture.h"

#include "customers/CustomerChooser.h"
#include "data/Workstation.h"
#include "pos/ui/BranchChooser.h"
#include "pos/ui/CheckoutActions.h"
#include "ui/Messages.h"

#include <QDir>

using namespace nopalia;
using namespace nopalia::test;

namespace {

// One object answers both as customer chooser and as branch chooser. It never picks a customer,
// and it returns whatever branch the test has stored, which stays empty until set.
struct Choosers : customers::CustomerChooser, pos::BranchChooser
{
    std::optional<int> chooseCustomer(QWidget*) override { return {}; }
    std::optional<int> chooseBranch(QWidget*) override { return branch; }
    std::optional<int> branch;
};

class CreditSaleFlowTest : public PostingFixture
{
protected:
    CreditSaleFlowTest()
    {
        // The workstation works over its own connection to the test database, logged in as user 1.
        ws.setCnn(t.openAnother());
        ws.setIdUsuario(1);
    }
    data::Workstation ws{QDir::tempPath() + "/"};
    ui::ScriptedMessages messages;
    RecordingPrinter printer;
    pos::Checkout checkout{ws, printer};
    Choosers choosers;
    pos::CheckoutActions actions{ws, messages, checkout, choosers, choosers, nullptr};
};

TEST_F(CreditSaleFlowTest, AsksBeforePostingAndRefusesOverTheLimit)
{
    const int c = addCustomer("Tere", true, 5000, 30);
    const int p = addProduct("Horno", 1000, 5);
    db.insertRow("Tbl_App_Credito", {{"Cliente", c}, {"Saldo", money(4000)}});
    const auto ticket = draft({line(p, "Horno", 1, 1000, 1000)});

    EXPECT_FALSE(actions.creditSale(ticket, c));
    EXPECT_EQ(messages.shown.value(0), "Con esta compra el cliente excede su límite de crédito, "
                                       "sólo puede obtener un máximo de :$1,000.00");
    EXPECT_FALSE(actions.creditSale(ticket, addCustomer("Sin crédito")));
    EXPECT_EQ(messages.shown.value(1), "El cliente no cuenta con crédito");

    // Raising the limit to 6000 lets the 4000 owed plus the 1000 ticket pass, since 5000 is below
    // 6000, so the confirmation is asked next.
    db.exec("update Tbl_App_Clientes set LimiteCredito = ? where Id = ?", {money(6000), c});
    // The scripted answer turns the confirmation down, so no sale may be written.
    messages.answers = {false};
    EXPECT_FALSE(actions.creditSale(ticket, c));
    EXPECT_EQ(messages.asked.value(0), "¿Estas seguro de querer guardar la venta a crédito?");
    EXPECT_EQ(count("Tbl_App_Saldos"), 0);

    const auto sale = actions.creditSale(ticket, c);
    ASSERT_TRUE(sale);
    EXPECT_EQ(db.scalar("select Cliente from Tbl_App_Saldos").toInt(), c);
    ASSERT_EQ(printer.jobs.size(), 1);
    EXPECT_TRUE(printer.jobs[0].credit);
    // Selling one oven takes its stock from 5 down to 4.
    EXPECT_DOUBLE_EQ(stock(p), 4);
}

TEST_F(CreditSaleFlowTest, TransferNeedsABranchChosen)
{
    const int p = addProduct("Silla", 100, 5);
    const auto ticket = draft({line(p, "Silla", 2, 100, 100)});
    // With no branch chosen yet, the transfer is refused and no transfer row is written.
    EXPECT_FALSE(actions.traspaso(ticket));
    EXPECT_EQ(count("Tbl_App_SaldosTraspasos"), 0);
    choosers.branch = 2;
    EXPECT_TRUE(actions.traspaso(ticket));
    // Two chairs leave a stock of 5, which leaves 3.
    EXPECT_DOUBLE_EQ(stock(p), 3);
    // The transfer header stores the chosen branch in its Cliente column.
    EXPECT_EQ(db.scalar("select Cliente from Tbl_App_SaldosTraspasos").toInt(), 2);
}

} // namespace
