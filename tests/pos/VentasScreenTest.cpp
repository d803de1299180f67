/*
 * Widget tests for the `TFrmVentas` sales screen, driven with `QTest` key clicks and button clicks
 * on children found by object name. `ScreenFixture` provides the workstation `ws`, the test
 * database `t`, `revoke` for rights, and `messages`, which records shown messages and questions
 * and supplies scripted answers. Each test builds its data first, opens the screen, scans codes
 * through the code box and checks focus, grid cells, labels, the screen's ticket and the signals
 * the screen emits. Settings are set in memory before `open()`, because the screen reads them
 * while it handles each key.
 */
#include "ScreenFixture.h"

#include "pos/ui/BuscaClientes.h"
#include "pos/ui/BuscaProductos.h"
#include "pos/ui/Descuentos.h"
#include "pos/ui/Ventas.h"
#include "ui/NumberEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>

#include <gtest/gtest.h>

using namespace nopalia;
using namespace nopalia::test;
using pos::TFrmVentas;

namespace {

class VentasScreenTest : public ::testing::Test, protected ScreenFixture
{
protected:
    // The unique_ptr owns the screen, so delete-on-close is turned off; otherwise a test that
    // closes the screen would leave the pointer to a deleted widget and delete it again at
    // teardown.
    void open()
    {
        screen = std::make_unique<TFrmVentas>(ws, messages);
        screen->setAttribute(Qt::WA_DeleteOnClose, false);
        showActive(*screen);
        code = screen->findChild<QLineEdit*>("Edit1");
        quantity = screen->findChild<QLineEdit*>("Edit2");
        grid = screen->findChild<QTableView*>("grid");
    }
    // Types the code, and the quantity when one is given, then presses Return in the code box as a
    // scanner would; focus is set first because the screen acts on the focused box.
    void scan(const QString& text, const char* qty = nullptr)
    {
        code->setFocus();
        code->setText(text);
        if (qty)
            quantity->setText(QString::fromLatin1(qty));
        QTest::keyClick(code, Qt::Key_Return);
    }
    QPushButton* button(const char* name) { return screen->findChild<QPushButton*>(name); }
    QString label(const char* name) { return screen->findChild<QLabel*>(name)->text(); }

    std::unique_ptr<TFrmVentas> screen;
    QLineEdit* code = nullptr;
    QLineEdit* quantity = nullptr;
    QTableView* grid = nullptr;
    // Reads the display text of a grid cell; column 1 holds the quantity, 2 the name and 3 the
    // shown price.
    QString cell(int row, int column) const
    {
        return grid->model()->index(row, column).data().toString();
    }
};

// Right and Left move between the code and quantity boxes; Down goes to the grid only when the
// ticket has a line.
TEST_F(VentasScreenTest, KeysOfTheCounterMoveTheFocusAsCashiersExpect)
{
    const qint64 id = addProduct(t.db(), {.nombre = "Refresco"});
    open();
    EXPECT_EQ(screen->windowTitle(), "Caja");
    EXPECT_TRUE(code->hasFocus());
    QTest::keyClick(code, Qt::Key_Right);
    EXPECT_TRUE(quantity->hasFocus());
    QTest::keyClick(quantity, Qt::Key_Left);
    EXPECT_TRUE(code->hasFocus());
    QTest::keyClick(code, Qt::Key_Down); // empty ticket: stays
    EXPECT_TRUE(code->hasFocus());

    scan(QString::number(id));
    ASSERT_EQ(screen->ticket().lineCount(), 1);
    // The grid always shows one empty row after the last line, so one line gives two rows and an
    // empty ticket one.
    EXPECT_EQ(grid->model()->rowCount(), 2); // the line and the empty row after it
    EXPECT_EQ(cell(0, 2), "Refresco");
    EXPECT_TRUE(code->hasFocus());
    EXPECT_TRUE(code->text().isEmpty());
    // After a scan the code box is cleared for the next one and the quantity goes back to 1.
    EXPECT_EQ(quantity->text(), "1");

    QTest::keyClick(code, Qt::Key_Down);
    EXPECT_TRUE(grid->hasFocus());
    EXPECT_EQ(grid->currentIndex().row(), 0);
    // Keypad plus twice and minus once take the line from 1 to 2 units; the label shows the new
    // total at once.
    QTest::keyClick(grid, Qt::Key_Plus, Qt::KeypadModifier);
    QTest::keyClick(grid, Qt::Key_Plus, Qt::KeypadModifier);
    QTest::keyClick(grid, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(cell(0, 1), "2");
    EXPECT_EQ(label("lblTotal"), "$20.00");
    QTest::keyClick(grid, Qt::Key_Up);
    EXPECT_TRUE(code->hasFocus());

    QTest::keyClick(code, Qt::Key_Down);
    // Delete removes the current line, and focus goes back to the code box.
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_TRUE(screen->ticket().isEmpty());
    EXPECT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(label("lblTotal"), "$0.00");
    EXPECT_TRUE(code->hasFocus());
}

// With PedirCantidad on, a scan only moves focus to the quantity box; the line is added when
// Return is pressed there, and 2.5 is kept as 2500 thousandths.
TEST_F(VentasScreenTest, Setting24AsksForTheQuantityFirst)
{
    const qint64 id = addProduct(t.db(), {.tipo = 2});
    ws.settings().setInMemory(data::Setting::PedirCantidad, "1");
    open();
    scan(QString::number(id));
    EXPECT_TRUE(quantity->hasFocus());
    EXPECT_TRUE(screen->ticket().isEmpty());
    QTest::keyClicks(quantity, "2.5");
    QTest::keyClick(quantity, Qt::Key_Return);
    ASSERT_EQ(screen->ticket().lineCount(), 1);
    EXPECT_EQ(screen->ticket().lines()[0].quantity, core::Quantity::fromThousandths(2500));
    QTest::keyClick(quantity, Qt::Key_Return); // code box empty: back to it
    EXPECT_TRUE(code->hasFocus());
}

TEST_F(VentasScreenTest, ARefusalIsShownAndTheCodeIsSelectedForTheNextScan)
{
    open();
    scan("12345");
    EXPECT_EQ(messages.shown, QStringList({"No existe el producto"}));
    EXPECT_TRUE(code->hasFocus());
    EXPECT_EQ(code->selectedText(), "12345");
}

// The product is inserted with Id 12345 so that the PLU read from the label matches its id.
TEST_F(VentasScreenTest, AScaleLabelSellsItsWeight)
{
    t.db().insertRow("Tbl_App_Productos", {{"Id", 12345},
                                           {"Nombre", "Queso Oaxaca"},
                                           {"Precio1", QVariant::fromValue(pesos("150"))},
                                           {"Existencia", 20.0},
                                           {"TipoProducto", 2},
                                           {"Grabable", false}});
    for (const auto& [setting, value] :
         QList<QPair<data::Setting, const char*>>{{data::Setting::ActivarPLU, "1"},
                                                  {data::Setting::PLULongitudCodigo, "13"},
                                                  {data::Setting::PLULongitudIdentificador, "2"},
                                                  {data::Setting::PLUIdentificador, "20"},
                                                  {data::Setting::PLUPosicion, "3"},
                                                  {data::Setting::PLULongitud, "5"},
                                                  {data::Setting::PesoPosicion, "8"},
                                                  {data::Setting::PesoLongitud, "5"},
                                                  {data::Setting::PesoEnteros, "2"},
                                                  {data::Setting::PedirCantidad, "1"}})
        ws.settings().setInMemory(setting, QString::fromLatin1(value));
    open();
    // With 1-based positions the label reads prefix "20", PLU at 3 for 5 digits "12345", weight at
    // 8 for 5 digits "01250" with 2 whole digits, so 01.250; 1.25 × 150 = 187.50. The line is
    // added even though PedirCantidad is on, because the label carries its own quantity.
    scan("2012345012509");
    ASSERT_EQ(screen->ticket().lineCount(), 1) << messages.shown.join(" | ").toStdString();
    EXPECT_EQ(screen->ticket().lines()[0].productId, 12345);
    EXPECT_EQ(screen->ticket().lines()[0].quantityText, "01.250");
    EXPECT_EQ(label("lblTotal"), "$187.50");

    // A label whose first two characters are not the identifier "20" is refused with a message,
    // and the ticket keeps its single line.
    scan("2A12345012509");
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].contains("no es una etiqueta de báscula"));
    EXPECT_EQ(screen->ticket().lineCount(), 1);
}

TEST_F(VentasScreenTest, RightsEnableTheButtonsEachTimeTheScreenBecomesActive)
{
    open();
    // The spy counts the charge requests the screen emits.
    QSignalSpy cobrar(screen.get(), &TFrmVentas::cobrarRequested);
    for (const char* name : {"btnCobrar", "btnCredito", "btnDescuentos", "btnCorte", "btnRetiro"})
        EXPECT_TRUE(button(name)->isEnabled()) << name;
    const qint64 id = addProduct(t.db(), {});
    scan(QString::number(id));
    // Return in an empty code box with a line on the ticket emits the charge request.
    QTest::keyClick(code, Qt::Key_Return); // empty code box with right 91
    EXPECT_EQ(cobrar.count(), 1);

    for (data::Right right :
         {data::Right::Cobrar, data::Right::Descuentos, data::Right::CambiarListaDePrecios,
          data::Right::VenderDesdeAlmacen, data::Right::CorteDeCaja})
        revoke(int(right));
    // Rights are read again each time the screen becomes active; only the buttons, combo and check
    // box tied to the revoked rights are disabled.
    screen->FormActivate();
    for (const char* name : {"btnCobrar", "btnDescuentos", "btnCorte"})
        EXPECT_FALSE(button(name)->isEnabled()) << name;
    EXPECT_TRUE(button("btnCredito")->isEnabled());
    EXPECT_FALSE(screen->findChild<QComboBox*>("cmbPrecio")->isEnabled());
    EXPECT_FALSE(screen->findChild<QCheckBox*>("chkAlmacen")->isEnabled());
    // With the charge right gone, Return in the empty code box no longer emits the request.
    QTest::keyClick(code, Qt::Key_Return);
    EXPECT_EQ(cobrar.count(), 1);
}

// The buttons were enabled when the screen opened, so the press itself must check the right again,
// disable the button, show the no-permission message and emit nothing.
TEST_F(VentasScreenTest, AButtonAsksForItsRightAgainWhenPressed)
{
    open();
    const qint64 id = addProduct(t.db(), {});
    scan(QString::number(id));
    QSignalSpy cancelaciones(screen.get(), &TFrmVentas::cancelacionesRequested);
    QSignalSpy cobrar(screen.get(), &TFrmVentas::cobrarRequested);
    // Taken away on another register; this screen has not been activated since.
    revoke(3);
    revoke(91);
    for (const char* name : {"btnCancelaciones", "btnCobrar"}) {
        ASSERT_TRUE(button(name)->isEnabled()) << name;
        button(name)->click();
        EXPECT_FALSE(button(name)->isEnabled()) << name;
    }
    EXPECT_EQ(cancelaciones.count(), 0);
    EXPECT_EQ(cobrar.count(), 0);
    EXPECT_EQ(messages.shown,
              QStringList({data::Workstation::SinPermiso, data::Workstation::SinPermiso}));
    // A button whose right was not revoked shows no further message.
    button("btnReimpresion")->click(); // still granted
    EXPECT_EQ(messages.shown.size(), 2);
}

TEST_F(VentasScreenTest, TheProductSearchHandsItsChoiceToTheCodeBox)
{
    const qint64 id = addProduct(t.db(), {.nombre = "Galletas"});
    open();
    // On an empty ticket, Return in the empty code box emits no request.
    QTest::keyClick(code, Qt::Key_Return); // empty code: "&Buscar"
    button("btnBuscar")->click();
    auto* search = screen->findChild<pos::TFrmBuscaProductos*>();
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->mode(), pos::BuscaVentas);
    // Choosing in the search adds the product to the ticket straight away.
    search->choose();
    ASSERT_EQ(screen->ticket().lineCount(), 1);
    EXPECT_EQ(screen->ticket().lines()[0].productId, id);

    ws.settings().setInMemory(data::Setting::PedirCantidad, "1");
    button("btnBuscar")->click();
    // The earlier search dialog may still be a child of the screen, so the newest one is taken.
    search = screen->findChildren<pos::TFrmBuscaProductos*>().last();
    search->choose();
    // With PedirCantidad on, the choice is only written into the code box, so the ticket still has
    // one line.
    EXPECT_EQ(code->text(), QString::number(id));
    EXPECT_EQ(screen->ticket().lineCount(), 1);
}

// The customer's Descuento column points at the 10 % offer; choosing the customer applies it, so 2
// × 100 shows as 104.40 each with 23.20 of discount.
TEST_F(VentasScreenTest, ChoosingACustomerAppliesItsDiscount)
{
    const qint64 offer =
        t.db().insertRow("Tbl_App_Descuentos", {{"Nombre", "Mayoreo"}, {"Descuento", 10}});
    t.db().insertRow("Tbl_App_Clientes", {{"Nombre", "Tienda Lupita"}, {"Descuento", offer}});
    const qint64 id = addProduct(t.db(), {.precio1 = pesos("100"), .grabable = true});
    open();
    scan(QString::number(id), "2");
    button("btnCliente")->click();
    auto* search = screen->findChild<pos::TFrmBuscaClientes*>();
    ASSERT_NE(search, nullptr);
    search->choose();
    EXPECT_EQ(label("lblCliente"), "Tienda Lupita");
    EXPECT_NE(screen->ticket().IdCliente(), 0);
    EXPECT_EQ(cell(0, 3), "$104.40");
    EXPECT_EQ(label("lblDescuento"), "-$23.20");
    EXPECT_TRUE(screen->findChild<QLabel*>("lblDescuento")->isVisible());

    button("btnDescuentos")->click();
    auto* discounts = screen->findChild<pos::TFrmDescuentos*>();
    ASSERT_NE(discounts, nullptr);
    // The first entry of the discount list removes the discount, hiding its label; the total goes
    // back to 2 × 116 = 232.
    discounts->apply(); // "Ninguno" is first
    EXPECT_FALSE(screen->findChild<QLabel*>("lblDescuento")->isVisible());
    EXPECT_EQ(label("lblTotal"), "$232.00");
}

// Ticking the warehouse box on an empty ticket asks nothing; with no warehouse chosen, the next
// scan is refused.
TEST_F(VentasScreenTest, QuestionsBeforeLosingTheTicket)
{
    const qint64 id = addProduct(t.db(), {});
    t.db().insertRow("tbl_app_almacenes", {{"Almacen", "Bodega"}});
    open();
    auto* almacen = screen->findChild<QCheckBox*>("chkAlmacen");
    almacen->click(); // empty ticket: no question
    EXPECT_TRUE(messages.asked.isEmpty());
    EXPECT_TRUE(almacen->isChecked());
    scan(QString::number(id));
    EXPECT_EQ(messages.shown, QStringList({"Por favor selecciona un almacen! Gracias!"}));
    almacen->click(); // untick

    scan(QString::number(id));
    // Every question that would throw lines away is answered No here, and in each case the ticket
    // keeps its line and the window stays open.
    messages.answers = {false};
    almacen->click();
    EXPECT_FALSE(almacen->isChecked());
    EXPECT_EQ(screen->ticket().lineCount(), 1);
    EXPECT_EQ(messages.asked.last(),
              "Para vender en un almacén diferente, debes de empezar todo de "
              "nuevo, deseas eliminar lo capturado?");

    messages.answers = {false};
    button("btnCancelar")->click();
    EXPECT_EQ(messages.asked.last(), "En verdad quieres cancelar los productos?");
    EXPECT_EQ(screen->ticket().lineCount(), 1);

    messages.answers = {false};
    EXPECT_FALSE(screen->close());
    EXPECT_EQ(messages.asked.last(),
              "Tienes productos capturados, estas seguro de querer cerrar la ventana?");
    messages.answers = {true};
    button("btnCancelar")->click();
    EXPECT_TRUE(screen->ticket().isEmpty());
    const int asked = int(messages.asked.size());
    // Once the ticket is empty, closing asks nothing.
    EXPECT_TRUE(screen->close());
    EXPECT_EQ(messages.asked.size(), asked);
    // Each of them throws work away: Enter must answer "No".
    EXPECT_EQ(messages.askedDestructive, messages.asked);
}

TEST_F(VentasScreenTest, QuantityZeroIsRefusedLikeOtherBadQuantities)
{
    const qint64 id = addProduct(t.db(), {});
    open();
    scan(QString::number(id), "0");
    EXPECT_TRUE(screen->ticket().isEmpty());
    EXPECT_EQ(messages.shown, QStringList({"La cantidad debe ser mayor que cero, gracias"}));
    EXPECT_TRUE(code->hasFocus());
}

// With two buttons on the same Alt+R mnemonic, only the first one in the screen fires; Retiro is
// reached through F8, as its tooltip says.
TEST_F(VentasScreenTest, SharedMnemonicPressesTheFirstButtonAndRetiroHasItsOwnKey)
{
    open();
    QSignalSpy credito(screen.get(), &TFrmVentas::creditoRequested);
    QSignalSpy retiro(screen.get(), &TFrmVentas::retiroRequested);
    const qint64 id = addProduct(t.db(), {});
    scan(QString::number(id));
    // "C&rédito" and "&Retiro" share Alt+R: the first in the screen opens.
    QTest::keyClick(code, Qt::Key_R, Qt::AltModifier);
    EXPECT_EQ(credito.size(), 1);
    EXPECT_EQ(retiro.size(), 0);
    EXPECT_TRUE(button("btnRetiro")->toolTip().contains("F8"));
    QTest::keyClick(code, Qt::Key_F8);
    EXPECT_EQ(retiro.size(), 1);
    EXPECT_EQ(credito.size(), 1);
}

TEST_F(VentasScreenTest, TheButtonsKeepTheirPlaceWhenADiscountShows)
{
    const qint64 id = addProduct(t.db(), {});
    t.db().insertRow("tbl_app_descuentos", {{"Nombre", "Diez"}, {"Descuento", 10}});
    open();
    scan(QString::number(id));
    const QPoint before = button("btnCobrar")->mapTo(screen.get(), QPoint());
    button("btnDescuentos")->click();
    auto* discounts = screen->findChild<pos::TFrmDescuentos*>();
    ASSERT_NE(discounts, nullptr);
    // Row 1 is the first offer after the "none" entry at row 0.
    discounts->findChild<QListWidget*>()->setCurrentRow(1);
    discounts->apply();
    ASSERT_TRUE(screen->findChild<QLabel*>("lblDescuento")->isVisible());
    // Processing events lets the layout settle after the discount label appears, before the
    // button's position is compared.
    QApplication::processEvents();
    EXPECT_EQ(button("btnCobrar")->mapTo(screen.get(), QPoint()), before);
}

TEST_F(VentasScreenTest, EscFromTheCustomerSearchReturnsToTheCodeBox)
{
    open();
    QPushButton* cliente = button("btnCliente");
    cliente->setFocus();
    cliente->click();
    auto* search = screen->findChild<pos::TFrmBuscaClientes*>();
    ASSERT_NE(search, nullptr);
    // Cancelling the customer search puts focus back in the code box.
    search->reject();
    EXPECT_TRUE(code->hasFocus());
}

// Tab moves focus out of the grid instead of to the next cell, and the current row stays where it
// was.
TEST_F(VentasScreenTest, TabLeavesTheTicketGridForTheButtons)
{
    const qint64 id = addProduct(t.db(), {});
    open();
    scan(QString::number(id));
    scan(QString::number(id));
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 1));
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_FALSE(grid->hasFocus());
    EXPECT_EQ(grid->currentIndex().row(), 0);
}

// Scanning "0" opens inline name and price editors for a generic line; the name starts as
// "Producto Genérico" and is replaced by what is typed, and Return moves from name to price, then
// back to the code box.
TEST_F(VentasScreenTest, AGenericLineTakesATypedNameAndPrice)
{
    open();
    scan("0");
    auto* name = screen->findChild<QLineEdit*>("editorNombre");
    auto* price = screen->findChild<QLineEdit*>("editorPrecio");
    EXPECT_TRUE(name->hasFocus());
    EXPECT_EQ(name->text(), "Producto Genérico");
    QTest::keyClicks(name, "Servicio");
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_TRUE(price->hasFocus());
    price->selectAll();
    QTest::keyClicks(price, "35.50");
    QTest::keyClick(price, Qt::Key_Return);
    EXPECT_TRUE(code->hasFocus());
    EXPECT_FALSE(price->isVisible());
    EXPECT_EQ(cell(0, 2), "Servicio");
    EXPECT_EQ(label("lblTotal"), "$35.50");
}

// The price editor opens with the shown price, 100 × 1.16 = 116.00, selected, so typing replaces
// it; 232 is stored as the base 232 / 1.16 = 200, and the total updates without Return.
TEST_F(VentasScreenTest, ThePriceIsTypedAsShownWithIva)
{
    const qint64 id = addProduct(t.db(), {.precio1 = pesos("100"), .grabable = true});
    open();
    scan(QString::number(id));
    QTest::keyClick(code, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Return); // user 1 holds right 5
    auto* price = screen->findChild<QLineEdit*>("editorPrecio");
    ASSERT_TRUE(price->hasFocus());
    EXPECT_EQ(price->text(), "116.00");
    QTest::keyClicks(price, "232");
    EXPECT_EQ(screen->ticket().lines()[0].basePrice, pesos("200"));
    EXPECT_EQ(label("lblTotal"), "$232.00");
}

} // namespace
