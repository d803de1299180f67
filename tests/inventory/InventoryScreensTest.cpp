/*
 * Exercises the transfer, mass price, production order, warehouse, per-warehouse stock and
 * materials screens end to end on a StockFixture database. The fixture gives the workstation a
 * second connection and signs in user 1. showActive makes a stack-owned window active so key
 * clicks reach it, and button finds a child push button by caption. Each test drives the screen
 * through its public slots and accessors, then checks focus, the texts recorded by
 * ScriptedMessages and the stock, price or order rows left in the database.
 */
#include "StockFixture.h"

#include "data/Workstation.h"
#include "inventory/MassPriceChange.h"
#include "inventory/Materials.h"
#include "inventory/ProductionOrders.h"
#include "inventory/WarehouseTransfer.h"
#include "inventory/Warehouses.h"
#include "inventory/ui/Almacenes.h"
#include "inventory/ui/CatMateriales.h"
#include "inventory/ui/OrdenProduccion.h"
#include "inventory/ui/PreciosMasivos.h"
#include "inventory/ui/TraspasoAlmacenes.h"
#include "reports/RecordingOutput.h"
#include "ui/Messages.h"
#include "ui/NumberEdit.h"
#include "ui/RowsModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

using namespace nopalia;
using inventory::WarehouseTransfer;

// Inventory screens over a workstation signed in as user 1 (every right)
// with a scripted message seam.
class InventoryScreens : public test::StockFixture
{
protected:
    InventoryScreens()
    {
        ws.setCnn(database.openAnother());
        ws.setIdUsuario(1);
    }

    // Delete-on-close is turned off because callers keep the widget on the stack. Failing to
    // activate only warns, so the checks that follow report what went wrong.
    static void showActive(QWidget& w)
    {
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.show();
        QApplication::setActiveWindow(&w);
        if (!QTest::qWaitForWindowActive(&w))
            qWarning("window did not become active");
    }
    // Compares the full caption, including any & mnemonic marker, so captions such as "&Aceptar"
    // must be passed exactly as the button shows them. When no button matches it records a
    // non-fatal failure and returns null.
    static QPushButton* button(QWidget& w, const QString& caption)
    {
        for (QPushButton* b : w.findChildren<QPushButton*>())
            if (b->text() == caption)
                return b;
        ADD_FAILURE() << "no button " << caption.toStdString();
        return nullptr;
    }

    QTemporaryDir folder;
    // Relies on folder being declared first, since members initialise in declaration order.
    data::Workstation ws{folder.path() + QStringLiteral("/")};
    ui::ScriptedMessages messages;
};

TEST_F(InventoryScreens, TransferScreenLooksUpAddsAndMoves)
{
    const qint64 a = warehouse("Bodega A");
    // The second argument is the starting main stock, as the 5 - 3 = 2 check after the transfer
    // shows.
    const qint64 p = product("Taladro", 5, 0, "750555");
    inventory::TFrmTraspasoAlmacenes screen(ws, messages);
    showActive(screen);

    // "Principal" boxes disable their lists and give them back.
    screen.originPrincipal()->setChecked(true);
    EXPECT_FALSE(screen.originList()->isEnabled());
    screen.originPrincipal()->setChecked(false);
    EXPECT_TRUE(screen.originList()->isEnabled());

    // Return in an empty code box asks for the product search instead of looking anything up. The
    // argument it carries is the same 12 later passed to productChosen.
    QSignalSpy search(&screen, &inventory::TFrmTraspasoAlmacenes::searchRequested);
    QTest::keyClick(screen.codeBox(), Qt::Key_Return);
    ASSERT_EQ(search.size(), 1);
    EXPECT_EQ(search[0][0].toInt(), 12);

    // An unknown code leaves focus in the code box with its text selected, so the next typing
    // replaces it.
    QTest::keyClicks(screen.codeBox(), "999");
    QTest::keyClick(screen.codeBox(), Qt::Key_Return);
    EXPECT_EQ(messages.shown, QStringList{"No existe el producto"});
    EXPECT_TRUE(screen.codeBox()->hasFocus());
    EXPECT_EQ(screen.codeBox()->selectedText(), "999");

    screen.codeBox()->setText("750555");
    QTest::keyClick(screen.codeBox(), Qt::Key_Return);
    EXPECT_TRUE(screen.quantityBox()->hasFocus());
    // Both an empty box and a word are refused with NotANumber, and neither adds a line.
    for (const char* bad : {"", "dos"}) {
        screen.quantityBox()->setText(QString::fromLatin1(bad));
        QTest::keyClick(screen.quantityBox(), Qt::Key_Return);
        EXPECT_EQ(screen.lines()->rowCount(), 0);
        EXPECT_EQ(messages.shown.last(), WarehouseTransfer::NotANumber);
    }
    // A valid quantity adds the line and sends focus back to a cleared code box, ready for the
    // next product.
    screen.quantityBox()->setText("3");
    QTest::keyClick(screen.quantityBox(), Qt::Key_Return);
    ASSERT_EQ(screen.lines()->rowCount(), 1);
    EXPECT_EQ(screen.lines()->item(0, 1)->text(), "Taladro");
    EXPECT_TRUE(screen.codeBox()->hasFocus());
    EXPECT_TRUE(screen.codeBox()->text().isEmpty());

    messages.shown.clear();
    // Lines exist but no origin is chosen, so the transfer is refused before anything moves.
    screen.realizarTraspaso();
    EXPECT_EQ(messages.shown, QStringList{WarehouseTransfer::NoOrigin});
    screen.originPrincipal()->setChecked(true);
    screen.destinationList()->setCurrentIndex(0);
    messages.shown.clear();
    screen.realizarTraspaso();
    EXPECT_EQ(messages.shown, QStringList{WarehouseTransfer::Done});
    // Main stock goes 5 - 3 = 2, and Bodega A receives the 3.
    EXPECT_DOUBLE_EQ(mainStock(p), 2);
    EXPECT_DOUBLE_EQ(placeStock(p, a).toDouble(), 3);
    EXPECT_EQ(screen.lines()->rowCount(), 0); // moved lines never move twice
}

TEST_F(InventoryScreens, TransferWithEveryLineRefusedStillSaysDone)
{
    warehouse("Bodega A");
    const qint64 p = product("Taladro", 1);
    inventory::TFrmTraspasoAlmacenes screen(ws, messages);
    showActive(screen);
    // productChosen is called directly, skipping the search window the code box would open.
    screen.productChosen(12, p);
    screen.quantityBox()->setText("5");
    // The line is accepted although 5 exceeds the stock of 1, because the shortage only appears
    // when the transfer runs.
    ASSERT_TRUE(screen.addLine());
    screen.originPrincipal()->setChecked(true);
    screen.destinationList()->setCurrentIndex(0);
    screen.realizarTraspaso();
    // The refused line is reported by name, Done still follows, and the main stock stays at 1.
    EXPECT_EQ(messages.shown,
              (QStringList{WarehouseTransfer::notEnough("Taladro"), WarehouseTransfer::Done}));
    EXPECT_DOUBLE_EQ(mainStock(p), 1);
}

TEST_F(InventoryScreens, MassPriceScreenAppliesAsksToClearAndFollowsTheRight)
{
    const qint64 p = product("Pintura", 0);
    inventory::TFrmPreciosMasivos screen(ws, messages);
    showActive(screen);
    // Only the fixture's own family exists, so the list has one entry.
    ASSERT_EQ(screen.families()->count(), 1);

    screen.codeBox()->setText("nada");
    QTest::keyClick(screen.codeBox(), Qt::Key_Return);
    EXPECT_EQ(messages.shown, QStringList{"No existe el producto"});
    messages.shown.clear();

    // Ticks the family and Precio1, raises by 10 % and takes off 5. The two yes answers confirm
    // the change and then the clearing of the form.
    screen.families()->item(0)->setCheckState(Qt::Checked);
    screen.priceBox(0)->setChecked(true);
    QTest::keyClicks(screen.percentBox(), "10");
    QTest::keyClicks(screen.amountBox(), "5");
    screen.amountDown()->setChecked(true);
    messages.answers = {true, true};
    screen.aplicar();
    EXPECT_EQ(messages.asked, (QStringList{inventory::MassPriceChange::Question,
                                           inventory::MassPriceChange::ClearQuestion}));
    EXPECT_EQ(messages.shown, QStringList{inventory::MassPriceChange::Done});
    EXPECT_EQ(db().query("select Precio1 from Tbl_App_Productos where Id = ?", {p})
                  .first()
                  .money("Precio1"),
              core::Money::fromPesos(105)); // 100 + 10 % - 5
    // Clearing unticks families and empties the percentage, while the price ticks and the amount
    // direction are kept.
    EXPECT_EQ(screen.families()->item(0)->checkState(), Qt::Unchecked);
    EXPECT_TRUE(screen.percentBox()->text().isEmpty());
    EXPECT_TRUE(screen.priceBox(0)->isChecked()); // price boxes stay
    EXPECT_TRUE(screen.amountDown()->isChecked());

    // Removes user 1's row for this right. A screen built afterwards has its apply button
    // disabled.
    db().exec("delete from tbl_app_permisos where Usuario = 1 and Modulo = ?",
              {int(data::Right::CambioMasivoDePrecios)});
    inventory::TFrmPreciosMasivos without(ws, messages);
    EXPECT_FALSE(button(without, "Aplicar Cambio Masivo")->isEnabled());
}

TEST_F(InventoryScreens, ProductionOrderNewCancelAndRelease)
{
    const qint64 mesa = product("Mesa", 1);
    const qint64 silla = product("Silla", 1);
    // Sets the order counter so the next new order takes number 40.
    db().exec("update Tbl_App_Consecutivos set OrdenesProduccion = 40");
    reports::RecordingOutput output;
    inventory::TFrmOrdenProduccion screen(ws, messages, output);
    showActive(screen);
    // Before New, the order fields are disabled.
    EXPECT_FALSE(screen.loteBox()->isEnabled());

    // New takes the counter value, puts focus in the lot box, and disables New and Search until
    // the order is saved or cancelled.
    screen.nueva();
    EXPECT_EQ(screen.orderNumber(), 40);
    EXPECT_TRUE(screen.loteBox()->hasFocus());
    EXPECT_FALSE(screen.newButton()->isEnabled());
    EXPECT_FALSE(screen.searchButton()->isEnabled());
    screen.productChosen(11, mesa);
    EXPECT_EQ(screen.linesGrid()->rowCount(), 1);
    screen.cancelar(); // the unsaved order takes its line with it
    // The count comes from the table, so no line row may remain once the order is cancelled.
    EXPECT_EQ(count("tbl_app_kardexOrdenesDeProduccion"), 0);
    EXPECT_TRUE(screen.newButton()->isEnabled());

    screen.nueva();
    screen.productChosen(11, mesa);
    screen.productChosen(11, silla);
    screen.linesGrid()->item(0, 5)->setText("5"); // Entregados, saved as typed
    screen.guardar();
    // Saving order 40 moves the counter on to 41.
    EXPECT_EQ(inventory::ProductionOrders(db()).nextNumber(), 41);

    screen.open(40);
    EXPECT_TRUE(screen.releaseButton()->isEnabled());
    // Printing goes through the recording output as a single preview of the order template.
    screen.imprimir();
    ASSERT_EQ(output.jobs.size(), 1u);
    EXPECT_EQ(output.jobs[0].kind, reports::RecordingOutput::Kind::Preview);
    EXPECT_EQ(output.jobs[0].job.templateName, "OrdenDeProduccion.fr3");

    // Declining the question about the line that delivered nothing stops.
    messages.answers = {false};
    // Silla delivered 0, so the first question is about it. Declining it stops the release before
    // any stock changes.
    screen.liberar();
    EXPECT_EQ(messages.asked,
              QStringList{inventory::ProductionOrders::zeroDeliveredQuestion("Silla")});
    EXPECT_DOUBLE_EQ(mainStock(mesa), 1);

    messages.asked.clear();
    messages.answers = {true, true};
    screen.liberar();
    EXPECT_EQ(messages.asked,
              (QStringList{inventory::ProductionOrders::zeroDeliveredQuestion("Silla"),
                           inventory::ProductionOrders::ReleaseQuestion}));
    EXPECT_EQ(messages.shown.last(), inventory::ProductionOrders::Released);
    // Mesa gains its 5 delivered (1 + 5 = 6), and Silla, with 0 delivered, stays at 1.
    EXPECT_DOUBLE_EQ(mainStock(mesa), 6);
    EXPECT_DOUBLE_EQ(mainStock(silla), 1);
    // A released order cannot be released again.
    EXPECT_FALSE(screen.releaseButton()->isEnabled());
}

TEST_F(InventoryScreens, WarehouseWithGoodsIsRefusedAndTheStockWindowClosesWithEscape)
{
    const qint64 a = warehouse("Bodega A");
    const qint64 p = product("Pala", 0);
    stockRow(p, a, 4);
    inventory::TFrmAlmacenes screen(ws, messages);
    showActive(screen);
    ASSERT_EQ(screen.grid()->rowCount(), 1);
    screen.grid()->setCurrentCell(0, 0);
    // The warehouse holds 4 units, so removal is refused with HasProducts before any confirmation
    // is asked.
    screen.removeCurrentRow();
    EXPECT_EQ(messages.shown, QStringList{inventory::Warehouses::HasProducts});
    EXPECT_TRUE(messages.asked.isEmpty());

    // Built on the heap and left with its default close behaviour, because Escape may close and
    // delete it. The QPointer below notices that.
    auto* stock = new inventory::TFrmExistenciasAlmacenes(ws, messages, p);
    stock->show();
    QApplication::setActiveWindow(stock);
    ASSERT_TRUE(QTest::qWaitForWindowActive(stock));
    ASSERT_EQ(stock->grid()->rowCount(), 1);
    EXPECT_EQ(stock->grid()->item(0, 0)->text(), "Bodega A");
    // Editing the stock cell writes to the database at once, without a save step.
    stock->grid()->item(0, 1)->setText("7");
    EXPECT_DOUBLE_EQ(placeStock(p, a).toDouble(), 7);
    QPointer<QWidget> alive(stock);
    QTest::keyClick(stock, Qt::Key_Escape);
    QApplication::processEvents();
    // Accepts either a deleted window or a hidden one.
    EXPECT_TRUE(alive.isNull() || !alive->isVisible());
    // Still one stock row: the edit updated the row, and closing the window added or removed
    // nothing.
    EXPECT_EQ(count("tbl_app_existencias"), 1);
}

TEST_F(InventoryScreens, MaterialSearchArrowKeysAndChoice)
{
    // Lona is filed under Telas while Clavo has no category, so the category filter can tell them
    // apart.
    const qint64 cat = db().insertRow("Tbl_App_CategoriasMateriales", {{"Categoria", "Telas"}});
    const qint64 lona =
        db().insertRow("Tbl_App_Materiales", {{"Nombre", "Lona"}, {"Categoria", cat}});
    db().insertRow("Tbl_App_Materiales", {{"Nombre", "Clavo"}});
    qint64 chosen = 0;
    inventory::TFrmBuscaMateriales search(ws, messages, [&](qint64 id) { chosen = id; });
    showActive(search);
    EXPECT_EQ(search.results()->rowCount(), 2);
    // Choosing entry 1 of the category list narrows the two materials to one.
    search.categoryList()->setCurrentIndex(1);
    EXPECT_EQ(search.results()->rowCount(), 1);

    // Left and Right walk name, code and category boxes in order and back, and Down moves into the
    // results list.
    search.nameBox()->setFocus();
    QTest::keyClick(search.nameBox(), Qt::Key_Right);
    EXPECT_TRUE(search.codeBox()->hasFocus());
    QTest::keyClick(search.codeBox(), Qt::Key_Right);
    EXPECT_TRUE(search.categoryList()->hasFocus());
    QTest::keyClick(search.categoryList(), Qt::Key_Left);
    EXPECT_TRUE(search.codeBox()->hasFocus());
    QTest::keyClick(search.codeBox(), Qt::Key_Left);
    EXPECT_TRUE(search.nameBox()->hasFocus());
    QTest::keyClick(search.nameBox(), Qt::Key_Down);
    EXPECT_TRUE(search.list()->hasFocus());
    // With the filter still on, the only listed material is Lona, and Return hands its Id to the
    // callback.
    QTest::keyClick(search.list(), Qt::Key_Return);
    EXPECT_EQ(chosen, lona);
}

TEST_F(InventoryScreens, MaterialsCatalogueEditsInPlaceAndWalksById)
{
    const qint64 first = db().insertRow("Tbl_App_Materiales", {{"Nombre", "Hilo"}});
    inventory::TFrmCatMateriales screen(ws, messages);
    showActive(screen);
    // The screen opens on the existing material in browsing mode, with its fields and Aceptar
    // disabled.
    EXPECT_EQ(screen.currentId(), first);
    EXPECT_FALSE(screen.nameBox()->isEnabled());
    EXPECT_FALSE(button(screen, "&Aceptar")->isEnabled());

    // New enables and focuses the name box and disables navigation until the entry is accepted or
    // cancelled.
    screen.nuevo();
    EXPECT_TRUE(screen.nameBox()->isEnabled());
    EXPECT_TRUE(screen.nameBox()->hasFocus());
    EXPECT_FALSE(button(screen, "&Siguiente")->isEnabled());
    screen.nameBox()->setText("Botón");
    screen.aceptar();
    EXPECT_EQ(screen.mode(), inventory::TFrmCatMateriales::Mode::Browsing);
    const qint64 second = screen.currentId();
    EXPECT_GT(second, first);
    EXPECT_EQ(
        db().scalar("select Nombre from Tbl_App_Materiales where Id = ?", {second}).toString(),
        "Botón");

    // Navigation follows Id order. Previous on the first material stays where it is.
    screen.go(inventory::Materials::Step::First);
    EXPECT_EQ(screen.currentId(), first);
    screen.go(inventory::Materials::Step::Previous); // past the start: stays
    EXPECT_EQ(screen.currentId(), first);
    screen.go(inventory::Materials::Step::Last);
    EXPECT_EQ(screen.currentId(), second);

    // The delete question is asked through the destructive variant. Declining it keeps both
    // materials.
    messages.answers = {false};
    screen.borrar();
    EXPECT_EQ(messages.askedDestructive, QStringList{inventory::Materials::DeleteQuestion});
    EXPECT_EQ(count("Tbl_App_Materiales"), 2);
    // The second call finds the scripted answers used up, and the material is deleted. The screen
    // then falls back to the remaining one.
    screen.borrar();
    EXPECT_EQ(count("Tbl_App_Materiales"), 1);
    EXPECT_EQ(screen.currentId(), first);
}

} // namespace
