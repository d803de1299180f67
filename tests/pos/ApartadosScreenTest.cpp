/*
 * Drives the layaway screen TFrmApartados and the payment box TFrmCobro with QTest over a posting
 * database. The fixture points a workstation at a second connection, signs in user 1, and adds two
 * customers and a product "Silla" whose stock the tests watch. ScriptedMessages records what is
 * shown and asked and supplies yes/no answers, and RecordingPrinter records printed layaway
 * receipts. Tests cover filtering, deposits against the remaining balance, paying off, cancelling
 * after a question, and opening a layaway from the payment box.
 */
#include "PostingFixture.h"

#include "customers/CustomerChooser.h"
#include "data/Workstation.h"
#include "pos/Checkout.h"
#include "pos/Layaways.h"
#include "pos/ui/Apartados.h"
#include "pos/ui/Cobro.h"
#include "ui/Messages.h"
#include "ui/NumberEdit.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace nopalia;
using namespace nopalia::test;
using pos::Layaways;
using pos::TFrmApartados;

namespace {

struct NoChooser : customers::CustomerChooser
{
    // Never picks anyone, so the payment box's customer can only come from setCustomer().
    std::optional<int> chooseCustomer(QWidget*) override { return std::nullopt; }
};

class ApartadosScreenTest : public PostingFixture
{
protected:
    ApartadosScreenTest()
    {
        ws.setCnn(t.openAnother());
        ws.setIdUsuario(1);
        lupe = addCustomer("Lupe Ramírez");
        pedro = addCustomer("Pedro Núñez");
        silla = addProduct("Silla", 250, 10);
    }
    void openLayaway(int cliente, double total, double cash)
    {
        pos::Payment p;
        p.cash = pesos(cash);
        // The quantity is total / 250, so 500 opens a layaway of 2 chairs and 250 one of 1 chair;
        // the cash is the opening deposit.
        ASSERT_TRUE(Layaways(ws).open(draft({line(silla, "Silla", total / 250, 250, 250)}, cliente),
                                      p, cliente));
    }
    std::unique_ptr<TFrmApartados> open()
    {
        auto screen = std::make_unique<TFrmApartados>(ws, messages, printer);
        // Keeps Qt from deleting the screen on close, so the unique_ptr stays its only owner.
        screen->setAttribute(Qt::WA_DeleteOnClose, false);
        screen->show();
        // Key clicks go to the focused widget of the active window, so the screen is made active
        // first.
        QApplication::setActiveWindow(screen.get());
        return screen;
    }

    data::Workstation ws{QDir::tempPath() + "/"};
    ui::ScriptedMessages messages;
    RecordingPrinter printer;
    int lupe = 0, pedro = 0, silla = 0;
};

TEST_F(ApartadosScreenTest, FilterOnEveryKeystrokeAndLinesFollowTheSelection)
{
    openLayaway(lupe, 500, 100);
    openLayaway(pedro, 250, 50);
    auto screen = open();
    EXPECT_EQ(screen->layawaysGrid()->model()->rowCount(), 2);
    // "pe" matches both "Lupe" and "Pedro", "ped" only Pedro, and a backspace brings both back.
    QTest::keyClicks(screen->filter(), "pe");
    EXPECT_EQ(screen->layawaysGrid()->model()->rowCount(), 2); // "Lupe", "Pedro"
    QTest::keyClicks(screen->filter(), "d");
    EXPECT_EQ(screen->layawaysGrid()->model()->rowCount(), 1);
    QTest::keyClick(screen->filter(), Qt::Key_Backspace);
    EXPECT_EQ(screen->layawaysGrid()->model()->rowCount(), 2);
    screen->filter()->clear();
    EXPECT_EQ(screen->layawaysGrid()->model()->rowCount(), 2);
    // The one line with quantity 2 shows the first row is the 500 layaway (500 / 250 = 2 chairs).
    screen->layawaysGrid()->setCurrentIndex(screen->layawaysGrid()->model()->index(0, 0));
    EXPECT_EQ(screen->linesGrid()->model()->rowCount(), 1);
    // With NOPALIA_RENDER_DIR set, the screen is kept as a picture to look at.
    if (const QString keep = qEnvironmentVariable("NOPALIA_RENDER_DIR"); !keep.isEmpty())
        screen->grab().save(keep + "/Apartados.png");
    const QModelIndex quantity = screen->linesGrid()->model()->index(0, 3);
    EXPECT_EQ(quantity.data().toString(), "2");
}

TEST_F(ApartadosScreenTest, DepositsRefuseTheRemainderWhichPayingOffTakes)
{
    openLayaway(lupe, 500, 100);
    auto screen = open();
    // 500 − 100 opening − 150 deposit leaves 250, shown in column 6 as -$250.00.
    QTest::keyClicks(screen->amount(), "150");
    QTest::keyClick(screen->amount(), Qt::Key_Return);
    EXPECT_EQ(messages.shown, QStringList{"El pago ha sido abonado"});
    EXPECT_TRUE(screen->amount()->text().isEmpty());
    ASSERT_EQ(printer.layaways.size(), 1);
    EXPECT_EQ(screen->layawaysGrid()->model()->index(0, 6).data().toString(), "-$250.00");

    // An amount equal to the remainder is refused as well; only paying off may take it.
    QTest::keyClicks(screen->amount(), "250");
    QTest::keyClick(screen->amount(), Qt::Key_Return);
    EXPECT_EQ(messages.shown.last(), "El pago no puede ser mayor a lo restante, gracias");
    EXPECT_TRUE(screen->amount()->hasFocus());
    // After the refusal the amount box keeps focus with the text selected for retyping, and
    // nothing is printed.
    EXPECT_EQ(screen->amount()->selectedText(), "250");
    EXPECT_EQ(printer.layaways.size(), 1);

    // Paying off asks nothing, removes the layaway from the list and prints a second receipt.
    screen->pagarTotalmenteClick();
    EXPECT_TRUE(messages.asked.isEmpty()); // no question
    EXPECT_EQ(messages.shown.last(), "El pago ha sido registrado. Gracias!");
    EXPECT_EQ(screen->layawaysGrid()->model()->rowCount(), 0);
    EXPECT_EQ(printer.layaways.size(), 2);

    // With an empty list any amount gets the remainder message.
    screen->amount()->setText("1");
    screen->abonarClick();
    EXPECT_EQ(messages.shown.last(), "El pago no puede ser mayor a lo restante, gracias");
}

TEST_F(ApartadosScreenTest, CancelAsksFirst)
{
    openLayaway(lupe, 500, 100);
    auto screen = open();
    // Only one answer is scripted: the first cancel is answered no and leaves the layaway and
    // stock alone, and the second is expected to cancel.
    messages.answers = {false};
    screen->cancelarClick();
    EXPECT_EQ(count("Tbl_App_SaldosApartados"), 1);
    // The 2 chairs stay out of stock while the layaway is open and return when it is cancelled.
    EXPECT_DOUBLE_EQ(stock(silla), 8);
    screen->cancelarClick();
    EXPECT_EQ(messages.asked, QStringList(2, "Estas totalmente seguro de cancelar el apartado?"));
    EXPECT_EQ(count("Tbl_App_SaldosApartados"), 0);
    EXPECT_DOUBLE_EQ(stock(silla), 10);
}

TEST_F(ApartadosScreenTest, ApartadoInThePaymentBoxOpensTheLayawayAndCloses)
{
    pos::Checkout checkout(ws, printer);
    NoChooser chooser;
    pos::TFrmCobro box(ws, messages, checkout, chooser);
    // Cash of 100 without a customer only shows the prompt; the box stays open and nothing is
    // written.
    box.begin(draft({line(silla, "Silla", 2, 250, 250)}));
    box.show();
    box.cashBox()->setText("100");
    box.apartadoButton()->click();
    EXPECT_EQ(messages.shown.value(0),
              "Por favor introduce la cantidad en efectivo a depositar y selecciona el cliente. "
              "Gracias!");
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(count("Tbl_App_SaldosApartados"), 0);

    // Once a customer is set, the layaway opens, the box closes and its result carries the note
    // number printed as the layaway receipt, with no sale note printed.
    box.setCustomer(lupe);
    box.apartadoButton()->click();
    EXPECT_EQ(count("Tbl_App_SaldosApartados"), 1);
    EXPECT_FALSE(box.isVisible());
    ASSERT_TRUE(box.result().has_value());
    ASSERT_EQ(printer.layaways.size(), 1);
    EXPECT_EQ(printer.layaways.first(), box.result()->outcome.sale->noteNumber);
    EXPECT_TRUE(printer.jobs.isEmpty()); // no sale note
    EXPECT_DOUBLE_EQ(stock(silla), 8);
}

} // namespace
