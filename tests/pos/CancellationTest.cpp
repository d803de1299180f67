/*
 * Exercises pos::Cancellation on a CounterFixture database in two ways: cancelling a whole sale,
 * which archives it and returns its stock, and cancelling one line, which lowers the sale's totals
 * in place. The fixture builds a credit sale with a plain line and a kit line beside a second
 * sale. Each test reads stock and row counts back, including whether a failure rolled everything
 * back. The TFrmCancelaciones tests drive the same operations through its buttons, with
 * ScriptedMessages answering the questions, and check that the grids follow.
 */
#include "CashCutFixture.h"
#include "Register.h"

#include "data/DbError.h"
#include "pos/Cancellation.h"
#include "pos/ui/Cancelaciones.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using namespace nopalia;
using nopalia::test::pesos;

namespace {

// A credit sale of 3 units of a plain product and 2 kits (each kit made of
// 2 screws and 1 box), with three instalments, next to another sale.
class CancellationTest : public test::CounterFixture
{
protected:
    // Starting stock is Martillo 10, kit 5, Taquete 100 and Caja 20. Both lines of sale1 are given
    // the sale total of 400. The kit line's own subtotal is 2 × 50 = 100.
    CancellationTest()
    {
        plain = product("Martillo", 100, 10);
        kit = product("Kit de repisa", 50, 5, 3);
        screw = product("Taquete", 1, 100);
        box = product("Caja", 5, 20);
        component(kit, screw, 2);
        component(kit, box, 1);
        sale1 = sale({.total = 400, .credito = true});
        plainLine = line(sale1, plain, "Martillo", 3, 100, 400);
        kitLine = line(sale1, kit, "Kit de repisa", 2, 50, 400);
        // Three credit rows of 140, 130 and 120 hang on sale1; the other sale gets one credit row
        // of 100.
        for (int k = 0; k < 3; ++k)
            credit(sale1, 140 - k * 10);
        other = sale({.total = 100});
        line(other, plain, "Martillo", 1, 100, 100);
        credit(other, 100);
    }

    int plain = 0, kit = 0, screw = 0, box = 0;
    int sale1 = 0, plainLine = 0, kitLine = 0, other = 0;
};

TEST_F(CancellationTest, WholeSaleIsArchivedWithItsStockBackAndEveryCreditRowGone)
{
    pos::Cancellation cancellation(ws);
    ASSERT_TRUE(cancellation.cancelSale(sale1));

    // Martillo goes to 10 + 3 = 13. Two kits of 2 screws and 1 box bring back 4 screws (104) and 2
    // boxes (22).
    EXPECT_DOUBLE_EQ(stock(plain), 13);
    EXPECT_DOUBLE_EQ(stock(kit), 5); // a kit returns its components, not itself
    EXPECT_DOUBLE_EQ(stock(screw), 104);
    EXPECT_DOUBLE_EQ(stock(box), 22);

    EXPECT_EQ(count("select count(*) from tbl_app_saldos where id = ?", {sale1}), 0);
    EXPECT_EQ(count("select count(*) from tbl_app_kardex where saldo = ?", {sale1}), 0);
    EXPECT_EQ(count("select count(*) from tbl_app_credito where documento = ?", {sale1}), 0);
    // The other sale's credit and kardex rows must survive, so the deletes are limited to sale1.
    EXPECT_EQ(count("select count(*) from tbl_app_credito where documento = ?", {other}), 1);
    EXPECT_EQ(count("select count(*) from tbl_app_kardex where saldo = ?", {other}), 1);

    const data::Rows archived =
        db().query("select Id, Total, Credito, Usuario, Corte, FechaCancelacion "
                   "from tbl_app_saldoscanceladas");
    ASSERT_EQ(archived.size(), 1);
    EXPECT_EQ(archived.first().toInt("Id"), sale1);
    EXPECT_EQ(archived.first().money("Total"), core::Money::fromPesos(400));
    EXPECT_TRUE(archived.first().boolean("Credito"));
    // The archived header is stamped with the register's signed-in user and with Corte false.
    EXPECT_EQ(archived.first().toInt("Usuario"), admin);
    EXPECT_FALSE(archived.first().boolean("Corte"));
    EXPECT_TRUE(archived.first().dateTime("FechaCancelacion").isValid());
    EXPECT_EQ(count("select count(*) from tbl_app_kardexcanceladas where saldo = ?", {sale1}), 2);
    EXPECT_GT(count("select count(*) from Tbl_Hist_Mercancias"), 0);

    EXPECT_FALSE(cancellation.cancelSale(sale1)); // already gone
}

TEST_F(CancellationTest, AFailurePartWayLeavesTheSaleAsItWas)
{
    db().exec("drop table tbl_app_Credito"); // the last statement will fail
    pos::Cancellation cancellation(ws);
    // cancelSale lets the DbError through. The checks below show that every earlier step was
    // undone with it, so stock, header and lines are as the fixture left them.
    EXPECT_THROW(cancellation.cancelSale(sale1), data::DbError);

    EXPECT_DOUBLE_EQ(stock(plain), 10);
    EXPECT_DOUBLE_EQ(stock(screw), 100);
    EXPECT_EQ(count("select count(*) from tbl_app_saldos where id = ?", {sale1}), 1);
    EXPECT_EQ(count("select count(*) from tbl_app_kardex where saldo = ?", {sale1}), 2);
    EXPECT_EQ(count("select count(*) from tbl_app_saldoscanceladas"), 0);
    EXPECT_EQ(count("select count(*) from tbl_app_kardexcanceladas"), 0);
}

TEST_F(CancellationTest, ALineLowersEveryTotalAndAKitLineReturnsItsComponents)
{
    pos::Cancellation cancellation(ws);
    ASSERT_TRUE(cancellation.cancelLine(kitLine));

    // The kit line's subtotal of 100 comes off the header (400 → 300). It also comes off the Total
    // carried by each remaining line, so the plain line goes from 400 to 300.
    EXPECT_EQ(
        db().query("select Total from tbl_app_saldos where id = ?", {sale1}).first().money("Total"),
        core::Money::fromPesos(300));
    const data::Rows left =
        db().query("select Id, Total from tbl_app_kardex where saldo = ?", {sale1});
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left.first().toInt("Id"), plainLine);
    EXPECT_EQ(left.first().money("Total"), core::Money::fromPesos(300));
    EXPECT_DOUBLE_EQ(stock(kit), 5);
    EXPECT_DOUBLE_EQ(stock(screw), 104);
    EXPECT_DOUBLE_EQ(stock(box), 22);
    // Not archived; payments and credit rows untouched.
    EXPECT_EQ(count("select count(*) from tbl_app_kardexcanceladas"), 0);
    EXPECT_EQ(count("select count(*) from tbl_app_credito where documento = ?", {sale1}), 3);
}

TEST_F(CancellationTest, CancellingTheOnlyLineLeavesAHeaderOfTotalZero)
{
    const int single = sale({.total = 250});
    const int only = line(single, plain, "Martillo", 2.5, 100, 250);
    pos::Cancellation cancellation(ws);
    ASSERT_TRUE(cancellation.cancelLine(only));
    const data::Rows header = db().query("select Total from tbl_app_saldos where id = ?", {single});
    ASSERT_EQ(header.size(), 1);
    EXPECT_TRUE(header.first().money("Total").isZero());
    EXPECT_EQ(count("select count(*) from tbl_app_kardex where saldo = ?", {single}), 0);
    EXPECT_DOUBLE_EQ(stock(plain), 12.5);
}

TEST(CancellationQuestions, CarryTheNoteNumberAndTheQuotedName)
{
    EXPECT_EQ(pos::Cancellation::saleQuestion(125),
              "Estas seguro de querer eliminar toda la venta de la nota No. 125???");
    // Compared character for character, including the quotes around and inside the product name.
    EXPECT_EQ(pos::Cancellation::lineQuestion("Martillo 16\"", 125),
              "Estas seguro de querer cancelar el producto \"Martillo 16\"\" de la venta No. "
              "\"125???");
}

TEST_F(CancellationTest, ScreenAsksFirstAndNoLeavesEverything)
{
    pos::TFrmCancelaciones w(ws, messages);
    // The widget lives on the stack and the Escape check at the end closes it, so it must not
    // delete itself on close.
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(w.currentSale(), other); // newest first
    // Row 1 is the older sale1, since the grid lists the newest sale first.
    w.salesGrid()->setCurrentIndex(w.salesGrid()->model()->index(1, 0));
    ASSERT_EQ(w.currentSale(), sale1);
    EXPECT_EQ(w.linesGrid()->model()->rowCount(), 2);

    // No to the sale question, so both headers remain.
    messages.answers = {false};
    w.findChild<QPushButton*>("cancelSale")->click();
    EXPECT_EQ(messages.asked.value(0), pos::Cancellation::saleQuestion(sale1));
    EXPECT_EQ(count("select count(*) from tbl_app_saldos"), 2);

    // Row 1 of the lines grid is the kit line; answering Yes cancels it.
    w.linesGrid()->setCurrentIndex(w.linesGrid()->model()->index(1, 0));
    messages.answers = {true};
    w.findChild<QPushButton*>("cancelLine")->click();
    EXPECT_EQ(messages.asked.value(1),
              pos::Cancellation::lineQuestion(QStringLiteral("Kit de repisa"), sale1));
    EXPECT_EQ(w.currentSale(), sale1); // stays on the sale
    EXPECT_EQ(w.linesGrid()->model()->rowCount(), 1);

    messages.answers = {true};
    // Yes cancels sale1, one sale remains in the grid, and no message is shown on success.
    w.findChild<QPushButton*>("cancelSale")->click();
    EXPECT_EQ(w.salesGrid()->model()->rowCount(), 1);
    EXPECT_TRUE(messages.shown.isEmpty());

    QSignalSpy closed(&w, &pos::TFrmCancelaciones::closed);
    w.show();
    // Escape on the grid closes the screen and emits closed exactly once.
    QTest::keyClick(w.salesGrid(), Qt::Key_Escape);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(CancellationTest, ScreenSaysWhenAnotherRegisterCancelledFirst)
{
    pos::TFrmCancelaciones w(ws, messages);
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    ASSERT_EQ(w.currentSale(), other);
    // Cancelled on another register while this list still shows it.
    test::Register elsewhere(t.openAnother(), admin);
    // The other register cancels other first, returning Martillo to 10 + 1 = 11.
    ASSERT_TRUE(pos::Cancellation(elsewhere).cancelSale(other));

    messages.answers = {true};
    // The screen's cancel then finds the sale gone. It shows saleGone, returns no stock a second
    // time, and reads the list again so sale1 becomes current.
    w.findChild<QPushButton*>("cancelSale")->click();
    EXPECT_EQ(messages.shown, QStringList{pos::Cancellation::saleGone(other)});
    EXPECT_DOUBLE_EQ(stock(plain), 11); // its one unit came back once
    EXPECT_EQ(w.currentSale(), sale1);  // the list was read again
}

} // namespace
