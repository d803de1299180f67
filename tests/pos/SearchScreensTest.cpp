/*
 * Drives the product search, customer search and quick catalogue screens with real key clicks on a
 * shown, active window over the fixture's test database. Each test inserts its products or
 * customers first and then builds the screen. It checks where focus goes, how the grid filters,
 * what the screen hands back to its opener (a signal, a dialog result or a handler call) and what
 * the quick catalogue writes to the database.
 */
#include "ScreenFixture.h"

#include "pos/ui/BuscaClientes.h"
#include "pos/ui/BuscaProductos.h"
#include "pos/ui/QuickProd.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace nopalia;
using namespace nopalia::test;

namespace {

// Mixes gtest with ScreenFixture, so each test gets its own database, a workstation signed in as
// user 1 with every right, and scripted messages that record what a screen would show.
class SearchScreensTest : public ::testing::Test, protected ScreenFixture
{};

TEST_F(SearchScreensTest, ProductSearchKeysAndTheChoiceGoToTheOpener)
{
    // Two products give an unfiltered grid of 2 rows; typing "FRIJ" in capitals must narrow it to
    // the single row named Frijol, whose id is the one the choice must carry.
    addProduct(t.db(), {.nombre = "Arroz"});
    const qint64 frijol = addProduct(t.db(), {.nombre = "Frijol"});
    pos::TFrmBuscaProductos search(ws, messages, pos::BuscaCompras);
    showActive(search);
    auto* name = search.findChild<QLineEdit*>("Nombre");
    auto* code = search.findChild<QLineEdit*>("Codigo");
    auto* family = search.findChild<QComboBox*>("Familia");
    auto* grid = search.findChild<QTableView*>("grid");
    EXPECT_EQ(grid->model()->rowCount(), 2);
    // Right moves Nombre to Codigo to Familia. The second Left is sent to Codigo because the first
    // Left, from Familia, is expected to have put focus there.
    name->setFocus();
    QTest::keyClick(name, Qt::Key_Right);
    EXPECT_TRUE(code->hasFocus());
    QTest::keyClick(code, Qt::Key_Right);
    EXPECT_TRUE(family->hasFocus());
    QTest::keyClick(family, Qt::Key_Left);
    QTest::keyClick(code, Qt::Key_Left);
    EXPECT_TRUE(name->hasFocus());

    QTest::keyClicks(name, "FRIJ");
    EXPECT_EQ(grid->model()->rowCount(), 1);
    QSignalSpy chosen(&search, &pos::TFrmBuscaProductos::productChosen);
    // Down from the name box enters the grid. Return there must emit productChosen once, with the
    // product id and the search kind given to the constructor, and accept the dialog.
    QTest::keyClick(name, Qt::Key_Down);
    EXPECT_TRUE(grid->hasFocus());
    QTest::keyClick(grid, Qt::Key_Return);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen[0][0].toLongLong(), frijol);
    EXPECT_EQ(chosen[0][1].toInt(), pos::BuscaCompras);
    EXPECT_EQ(search.result(), QDialog::Accepted);
}

TEST_F(SearchScreensTest, EscClosesTheProductSearchWithoutAChoice)
{
    // The barcode contains "4567", so a partial code plus Return must find this one row and leave
    // the typed text selected for the next search.
    addProduct(t.db(), {.nombre = "Arroz", .codigoDeBarras = "7501234567890"});
    pos::TFrmBuscaProductos search(ws, messages, pos::BuscaVentas);
    showActive(search);
    auto* code = search.findChild<QLineEdit*>("Codigo");
    code->setFocus();
    QTest::keyClicks(code, "4567");
    QTest::keyClick(code, Qt::Key_Return);
    EXPECT_EQ(search.findChild<QTableView*>("grid")->model()->rowCount(), 1);
    EXPECT_EQ(code->selectedText(), "4567");
    // Escape must hide the search and leave chosenId empty, so the opener sees no choice.
    QTest::keyClick(code, Qt::Key_Escape);
    EXPECT_FALSE(search.isVisible());
    EXPECT_FALSE(search.chosenId());
}

TEST_F(SearchScreensTest, CustomerSearchBoxesAndTheCreditHandlerCanKeepItOpen)
{
    // The lowercase "ruaa" must match the stored RFC RUAA900202BBB. While RFC has text, the name
    // and address boxes are disabled, and the alta button stays hidden as long as something
    // matches.
    t.db().insertRow("Tbl_App_Clientes", {{"Nombre", "Ana Ruiz"}, {"RFC", "RUAA900202BBB"}});
    pos::TFrmBuscaClientes search(ws, messages, pos::ClienteCredito);
    showActive(search);
    auto* name = search.findChild<QLineEdit*>("Nombre");
    auto* rfc = search.findChild<QLineEdit*>("RFC");
    auto* address = search.findChild<QLineEdit*>("Domicilio");
    // With no name given, findChild returns whichever push button it finds first. The test treats
    // that button as the alta button.
    auto* alta = search.findChild<QPushButton*>();
    QTest::keyClick(name, Qt::Key_Right);
    EXPECT_TRUE(rfc->hasFocus());
    QTest::keyClicks(rfc, "ruaa");
    EXPECT_FALSE(name->isEnabled());
    EXPECT_FALSE(address->isEnabled());
    EXPECT_EQ(search.findChild<QTableView*>("grid")->model()->rowCount(), 1);
    EXPECT_FALSE(alta->isVisible());
    // Clearing RFC re-enables the name box, and a name that matches no customer ("nadie") makes
    // the alta button appear.
    rfc->clear();
    EXPECT_TRUE(name->isEnabled());
    QTest::keyClicks(name, "nadie");
    EXPECT_TRUE(alta->isVisible());
    name->clear();

    int asked = 0;
    // The handler answers false on its first call and true on its second. A false answer keeps the
    // search open, so it takes two choose() calls to close it.
    search.setChoiceHandler([&](int) { return ++asked > 1; });
    search.choose();
    EXPECT_TRUE(search.isVisible()); // the cashier said No: the search stays
    search.choose();
    EXPECT_FALSE(search.isVisible());

    pos::TFrmBuscaClientes empty(ws, messages, pos::ClienteVentas);
    QSignalSpy alta2(&empty, &pos::TFrmBuscaClientes::altaClienteRequested);
    // The customers are deleted after the screen is built. A name typed in the box and a click on
    // the button must then emit altaClienteRequested exactly once.
    t.db().exec("delete from Tbl_App_Clientes");
    empty.findChild<QLineEdit*>("Nombre")->setText("x");
    empty.findChild<QPushButton*>()->click();
    EXPECT_EQ(alta2.count(), 1);
}

TEST_F(SearchScreensTest, QuickCatalogueSavesARowOnEnterAndRecordsMerchandiseWithTheCount)
{
    const qint64 f = t.db().insertRow("Tbl_App_Familias", {{"Nombre", "Abarrotes"}});
    const qint64 id = addProduct(t.db(), {.nombre = "Arroz", .familia = f});
    pos::TFrmQuickPRod screen(ws, messages);
    // Turning off delete-on-close lets close() run on this stack object without Qt deleting it.
    screen.setAttribute(Qt::WA_DeleteOnClose, false);
    showActive(screen);
    auto* grid = screen.findChild<QTableWidget*>("grid");
    ASSERT_EQ(grid->rowCount(), 1);
    // Column 3 holds the price and column 2 the count. Return on the row must store 12.50 in
    // Precio1 at once.
    grid->item(0, 3)->setText("12.50");
    grid->setCurrentCell(0, 3);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(t.db()
                  .query("select Precio1 from tbl_app_productos where Id = ?", {id})
                  .first()
                  .money("Precio1"),
              pesos("12.50"));
    // Text that is not a number must not be saved. The cell returns to the stored stock (100) and
    // no message is shown.
    grid->item(0, 2)->setText("mucho");
    screen.saveRow(0); // not a number: the row shows what is stored
    EXPECT_EQ(grid->item(0, 2)->text(), "100");
    EXPECT_TRUE(messages.shown.isEmpty());
    // A price leaves the merchandise value alone; a count records it at once.
    EXPECT_EQ(t.db().scalar("select count(*) from Tbl_Hist_Mercancias").toInt(), 0);
    // A typed count of 80.5 writes Existencia and exactly one merchandise history row. Closing
    // afterwards must add no second row.
    grid->item(0, 2)->setText("80.5");
    screen.saveRow(0);
    EXPECT_EQ(
        t.db().scalar("select Existencia from tbl_app_productos where Id = ?", {id}).toDouble(),
        80.5);
    EXPECT_EQ(t.db().scalar("select count(*) from Tbl_Hist_Mercancias").toInt(), 1);

    screen.close();
    EXPECT_EQ(t.db().scalar("select count(*) from Tbl_Hist_Mercancias").toInt(), 1);
}

TEST_F(SearchScreensTest, QuickCatalogueWritesNoStockThatWasNotChanged)
{
    // 0.1 + 0.2 is stored as 0.30000000000000004, which the grid must show as "0.3".
    const qint64 id = addProduct(t.db(), {.nombre = "Frijol"});
    // A stock the float column keeps with rounding noise, shown as 0.3.
    t.db().exec("update tbl_app_productos set Existencia = ? where Id = ?", {0.1 + 0.2, id});
    pos::TFrmQuickPRod screen(ws, messages);
    screen.setAttribute(Qt::WA_DeleteOnClose, false);
    showActive(screen);
    auto* grid = screen.findChild<QTableWidget*>("grid");
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->item(0, 2)->text(), "0.3");
    // Another register sells meanwhile; here only the price changes.
    t.db().exec("update tbl_app_productos set Existencia = 7 where Id = ?", {id});
    // The stock cell still shows its loaded text, so saving only the price must leave the 7
    // written meanwhile. Writing back 0.3 would undo the other register's sale.
    grid->item(0, 3)->setText("15");
    screen.saveRow(0);
    const data::Row row =
        t.db()
            .query("select Existencia, Precio1 from tbl_app_productos where Id = ?", {id})
            .first();
    EXPECT_EQ(row.money("Precio1"), pesos("15"));
    EXPECT_EQ(row.real("Existencia"), 7);

    // A typed stock is stored as typed.
    grid->item(0, 2)->setText("2.125");
    screen.saveRow(0);
    EXPECT_EQ(
        t.db().scalar("select Existencia from tbl_app_productos where Id = ?", {id}).toDouble(),
        2.125);
}

} // namespace
