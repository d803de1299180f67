/*
 * Drives the product screen `TFrmProductos` as a user would: it opens the screen on its own
 * connection as user 1 and clicks buttons and types into boxes found by object name. Message boxes
 * and file dialogs are scripted fakes, so the tests set the answers in advance and read what was
 * shown or asked. The tests cover rights, adding and editing through the boxes, refusals, copying
 * a similar product, searches requested through the `searchRequested` signal and answered with
 * `productChosen`, kit components, deleting, pictures, and the separate photo window.
 */
#include "CatalogueFixture.h"

#include "data/Workstation.h"
#include "inventory/CatalogueTexts.h"
#include "inventory/ui/Fotografia.h"
#include "inventory/ui/Productos.h"
#include "ui/FileDialogs.h"
#include "ui/Messages.h"
#include "ui/NumberEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

using namespace nopalia;
using inventory::TFrmProductos;
namespace texts = inventory::texts;

// The product screen over a catalogue with a product and a kit made of it.
class ProductosScreen : public test::CatalogueTest
{
protected:
    // The screen uses a workstation on a second connection. The fixture's store adds a product and
    // a kit made of 12 of it, so the screen opens over two products.
    ProductosScreen()
    {
        ws.setCnn(database.openAnother());
        ws.setIdUsuario(1);
        tornillo = add("Tornillo", "7501", "T-1");
        auto kit = form("Juego de tornillos", "7502", "J-1");
        kit.tipoProducto = int(inventory::ProductKind::Compuesto);
        kit.components = {inventory::Component{0, tornillo, {}, {}, 12}};
        juego = store.add(kit).id;
    }
    ~ProductosScreen() override { delete screen; }

    TFrmProductos& open()
    {
        screen = new TFrmProductos(ws, messages, files);
        // The screen must survive a close so that the fixture's destructor is its only owner and
        // deletes it once.
        screen->setAttribute(Qt::WA_DeleteOnClose, false);
        screen->show();
        screen->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(screen));
        return *screen;
    }
    // A missing child fails the test with its name but still returns null, so the caller is what
    // crashes on it.
    template <class W = QWidget> W* find(const char* name)
    {
        W* w = screen->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void click(const char* name) { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }
    QString title() { return find<QLabel>("title")->text(); }
    // Deleting a module's permission row for user 1 takes away that right.
    void revoke(int modulo)
    {
        db().exec("delete from tbl_app_permisos where Usuario = 1 and Modulo = ?", {modulo});
    }

    QTemporaryDir folder;
    data::Workstation ws{folder.path() + QStringLiteral("/")};
    ui::ScriptedMessages messages;
    ui::ScriptedFileDialogs files;
    TFrmProductos* screen = nullptr;
    qint64 tornillo = 0;
    qint64 juego = 0;
};

TEST_F(ProductosScreen, RightsEnableNewDeleteAndModify)
{
    // Modules 46, 47 and 48 govern the new, delete and modify buttons in turn. The picture button
    // follows the modify right.
    const struct
    {
        QList<int> revoked;
        bool nuevo, borrar, modificar;
    } cases[] = {
        {{}, true, true, true},    {{46}, false, true, true},           {{47}, true, false, true},
        {{48}, true, true, false}, {{46, 47, 48}, false, false, false},
    };
    for (const auto& c : cases) {
        // Every case starts by granting user 1 all modules, then revokes its own. The screen is
        // rebuilt so that it reads the rights afresh.
        db().exec("delete from tbl_app_permisos where Usuario = 1");
        db().exec("insert into tbl_app_permisos (Usuario, Modulo, Opcion) "
                  "select 1, Id, 0 from tbl_app_modulos");
        for (int m : c.revoked)
            revoke(m);
        delete screen;
        open();
        EXPECT_EQ(find<QPushButton>("nuevo")->isEnabled(), c.nuevo);
        EXPECT_EQ(find<QPushButton>("borrar")->isEnabled(), c.borrar);
        EXPECT_EQ(find<QPushButton>("modificar")->isEnabled(), c.modificar);
        EXPECT_EQ(find<QPushButton>("cambiarFoto")->isEnabled(), c.modificar);
    }
}

TEST_F(ProductosScreen, ARightGrantedWhileOpenCountsOnReturnToBrowsing)
{
    revoke(47);
    open();
    EXPECT_FALSE(find<QPushButton>("borrar")->isEnabled());
    // The right is granted while the screen is open. Entering modify doesn't re-read it, but
    // cancelling back to browsing does.
    db().exec("insert into tbl_app_permisos (Usuario, Modulo, Opcion) values (1, 47, 0)");
    click("modificar");
    EXPECT_FALSE(find<QPushButton>("borrar")->isEnabled());
    click("cancelar");
    EXPECT_TRUE(find<QPushButton>("borrar")->isEnabled());
}

TEST_F(ProductosScreen, AddingAProductThroughTheBoxes)
{
    open();
    EXPECT_EQ(title(), texts::TitleBrowsing);
    EXPECT_FALSE(find<QPushButton>("similar")->isVisible());
    click("nuevo");
    EXPECT_EQ(title(), texts::TitleAdding);
    EXPECT_TRUE(find<QPushButton>("similar")->isVisible());
    EXPECT_FALSE(find<QPushButton>("siguiente")->isEnabled());
    EXPECT_FALSE(find<QPushButton>("nuevo")->isEnabled());
    EXPECT_TRUE(find<QPushButton>("aceptar")->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), find<QLineEdit>("nombre"));

    // Enter walks the boxes; number boxes keep only digits and one point.
    QTest::keyClicks(find<QLineEdit>("nombre"), "Tuerca");
    QTest::keyClick(find<QLineEdit>("nombre"), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), find<QLineEdit>("descripcion"));
    QTest::keyClicks(find<QLineEdit>("codigoDeBarras"), "7503");
    QTest::keyClicks(find<QLineEdit>("costo"), "1a.5");
    QTest::keyClicks(find<QLineEdit>("precio1"), "2.75");
    QTest::keyClicks(find<QLineEdit>("minimo"), "10");
    QTest::keyClicks(find<QLineEdit>("maximo"), "100");
    EXPECT_EQ(find<QLineEdit>("costo")->text(), "1.5");
    find<QComboBox>("familia")->setCurrentIndex(0);
    find<QComboBox>("proveedor")->setCurrentIndex(0);
    find<QCheckBox>("grabable")->click();

    // The counter's current value is the number the new product will take.
    const qint64 expected = counter();
    click("aceptar");
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join('|').toStdString();
    EXPECT_EQ(title(), texts::TitleBrowsing);
    EXPECT_EQ(find<QLabel>("codigo")->text(), QString::number(expected));
    const auto stored = store.load(expected);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->nombre, "Tuerca");
    EXPECT_EQ(stored->costo, core::Money::fromCents(150));
    EXPECT_EQ(stored->precios[0], core::Money::fromCents(275));
    EXPECT_TRUE(stored->grabable);
    EXPECT_EQ(stored->proveedor, proveedor);
    EXPECT_TRUE(find<QPushButton>("nuevo")->isEnabled());
    // The new product joined the navigation list, at the end by number.
    click("inicio");
    click("final");
    EXPECT_EQ(find<QLabel>("codigo")->text(), QString::number(expected));
}

TEST_F(ProductosScreen, RefusalsAreShownAndKeepTheProductInEdit)
{
    open();
    click("nuevo");
    // Every refusal is shown as a message, and the screen stays in adding mode with nothing
    // stored.
    click("aceptar");
    EXPECT_EQ(messages.shown, QStringList{texts::MissingData});

    find<QLineEdit>("nombre")->setText("Tuerca");
    find<QComboBox>("familia")->setCurrentIndex(0);
    find<QLineEdit>("costo")->setText("1");
    find<QLineEdit>("precio1")->setText("2");
    find<QLineEdit>("minimo")->setText("1");
    find<QLineEdit>("maximo")->setText("9");
    // Pasted by a program rather than typed: the boxes can not stop it.
    find<QLineEdit>("precio2")->setText("dos pesos");
    click("aceptar");
    find<QLineEdit>("precio2")->clear();
    // "7501" is the first product's bar code, so this accept fails on the duplicate.
    find<QLineEdit>("codigoDeBarras")->setText("7501");
    click("aceptar");
    EXPECT_EQ(messages.shown, (QStringList{texts::MissingData, texts::notANumber("Precio 2"),
                                           texts::DuplicateBarcode}));
    EXPECT_EQ(title(), texts::TitleAdding);
    EXPECT_EQ(count("Tbl_App_Productos"), 2);

    // Cancelling returns to browsing and shows the first product again.
    click("cancelar");
    EXPECT_EQ(title(), texts::TitleBrowsing);
    EXPECT_EQ(find<QLabel>("codigo")->text(), QString::number(tornillo));
    EXPECT_EQ(find<QLineEdit>("nombre")->text(), "Tornillo");
}

TEST_F(ProductosScreen, NewAfterAKitKeepsKindFamilyAndUnit)
{
    open();
    click("final");
    EXPECT_EQ(find<QLabel>("codigo")->text(), QString::number(juego));
    EXPECT_TRUE(find<QPushButton>("componentes")->isVisible());
    // A new product started from the kit keeps its kind, family and unit. It clears the supplier,
    // the grabable flag, the name and the components.
    click("nuevo");
    EXPECT_TRUE(find<QRadioButton>("tipo3")->isChecked());
    EXPECT_EQ(find<QComboBox>("familia")->currentData().toLongLong(), familia);
    EXPECT_EQ(find<QComboBox>("unidad")->currentData().toLongLong(), unidad);
    EXPECT_EQ(find<QComboBox>("proveedor")->currentIndex(), -1);
    EXPECT_FALSE(find<QCheckBox>("grabable")->isChecked());
    EXPECT_TRUE(find<QLineEdit>("nombre")->text().isEmpty());
    EXPECT_TRUE(find<QTableView>("componentes")->model()->rowCount() == 0);
}

TEST_F(ProductosScreen, SearchAsksForModeThreeAndNavigationStaysOnTheProductFound)
{
    open();
    QSignalSpy asked(screen, &TFrmProductos::searchRequested);
    click("buscar");
    ASSERT_EQ(asked.size(), 1);
    // `ShowProduct` asks the search to show a product, and the answer comes back through
    // `productChosen`.
    EXPECT_EQ(asked.first().first().toInt(), TFrmProductos::ShowProduct);
    screen->productChosen(TFrmProductos::ShowProduct, juego);
    EXPECT_EQ(find<QLabel>("codigo")->text(), QString::number(juego));
    // After a search, going to the first product and then the previous one still shows the kit, so
    // navigation stays on the product found.
    click("inicio");
    click("anterior");
    EXPECT_EQ(find<QLabel>("codigo")->text(), QString::number(juego));
}

TEST_F(ProductosScreen, SimilarProductCopiesAndItsCodesMustThenChange)
{
    open();
    QSignalSpy asked(screen, &TFrmProductos::searchRequested);
    click("nuevo");
    click("similar");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().first().toInt(), TFrmProductos::CopySimilar);
    // Copying a similar product brings its codes along, so accepting is refused first for the bar
    // code and then, once that is changed, for the supplier code.
    screen->productChosen(TFrmProductos::CopySimilar, tornillo);
    EXPECT_EQ(find<QLineEdit>("nombre")->text(), "Tornillo");
    EXPECT_EQ(find<QLineEdit>("precio5")->text(), "10.2525");
    EXPECT_EQ(find<QComboBox>("proveedor")->currentData().toLongLong(), proveedor);
    EXPECT_EQ(title(), texts::TitleAdding);

    click("aceptar");
    EXPECT_EQ(messages.shown, QStringList{texts::DuplicateBarcode});
    find<QLineEdit>("codigoDeBarras")->setText("7599");
    click("aceptar");
    EXPECT_EQ(messages.shown.last(), texts::DuplicateSupplierCode);
    find<QLineEdit>("codigoProveedor")->setText("T-2");
    click("aceptar");
    // The third accept shows no message and adds the third product.
    EXPECT_EQ(messages.shown.size(), 2);
    EXPECT_EQ(count("Tbl_App_Productos"), 3);
}

TEST_F(ProductosScreen, KitComponentsAreEditedWithTheProductAndSavedByAccept)
{
    const qint64 tuerca = add("Tuerca", "7600");
    open();
    screen->loadProduct(juego);
    click("modificar");
    click("componentes");
    auto* code = find<QLineEdit>("componenteCodigo");
    auto* quantity = find<QLineEdit>("componenteCantidad");
    auto* grid = find<QTableView>("componentes");
    EXPECT_EQ(QApplication::focusWidget(), code);

    // An unknown code followed by Enter shows a message and selects the code so it can be typed
    // over.
    QTest::keyClicks(code, "9999");
    QTest::keyClick(code, Qt::Key_Return);
    EXPECT_EQ(messages.shown, QStringList{texts::ComponentNotFoundOnEnter});
    EXPECT_EQ(code->selectedText(), "9999");

    code->clear();
    QSignalSpy asked(screen, &TFrmProductos::searchRequested);
    // Enter on an empty code box asks for a component search instead of looking up a code.
    QTest::keyClick(code, Qt::Key_Return);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().first().toInt(), TFrmProductos::ChooseComponent);
    screen->productChosen(TFrmProductos::ChooseComponent, tuerca);
    EXPECT_EQ(find<QLabel>("componenteNombre")->text(), "Tuerca");
    EXPECT_EQ(QApplication::focusWidget(), quantity);
    QTest::keyClicks(quantity, "4");
    QTest::keyClick(quantity, Qt::Key_Return);
    // Enter in the quantity box adds the chosen component at the top of the grid and clears the
    // code box.
    EXPECT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(grid->model()->index(0, 1).data().toString(), "Tuerca");
    EXPECT_TRUE(code->text().isEmpty());

    // Nothing reaches the database before "&Aceptar".
    EXPECT_EQ(store.load(juego)->components.size(), 1);

    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(1, 0));
    // The first Delete gets the queued "no" and keeps the row. Once that answer is used up, the
    // second Delete removes row 1, which is the tornillo loaded with the kit.
    messages.answers = {false};
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(messages.asked, QStringList{texts::ConfirmDeleteComponent});
    EXPECT_EQ(grid->model()->rowCount(), 2);
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(grid->model()->rowCount(), 1);

    // Only accepting writes the grid to the database, leaving the kit with just 4 tuercas.
    click("aceptar");
    const auto stored = store.load(juego);
    ASSERT_EQ(stored->components.size(), 1);
    EXPECT_EQ(stored->components[0].componente, tuerca);
    EXPECT_DOUBLE_EQ(stored->components[0].cantidad, 4);
    EXPECT_EQ(title(), texts::TitleBrowsing);
}

TEST_F(ProductosScreen, DeletingAsksThenRecordsTheMerchandiseValue)
{
    open();
    // The first delete is declined and changes nothing. The second is confirmed, removes the first
    // product, writes merchandise history rows and moves to the kit.
    messages.answers = {false, true};
    click("borrar");
    EXPECT_EQ(messages.asked, QStringList{texts::ConfirmDeleteProduct});
    EXPECT_EQ(count("Tbl_App_Productos"), 2);
    EXPECT_EQ(count("Tbl_Hist_Mercancias"), 0);

    click("borrar");
    EXPECT_FALSE(store.load(tornillo).has_value());
    EXPECT_GT(count("Tbl_Hist_Mercancias"), 0);
    EXPECT_EQ(find<QLabel>("codigo")->text(), QString::number(juego));
}

TEST_F(ProductosScreen, AProductPointingToADeletedFamilyShowsNoFamily)
{
    // With the family gone, the family box shows no selection, while the product itself still
    // loads.
    db().exec("delete from Tbl_App_Familias");
    open();
    EXPECT_EQ(find<QComboBox>("familia")->currentIndex(), -1);
    EXPECT_EQ(find<QLineEdit>("nombre")->text(), "Tornillo");
}

TEST_F(ProductosScreen, APictureChosenInTheDialogIsKeptUnderTheProductsNumber)
{
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString chosen = folder.filePath("elegida.png");
    ASSERT_TRUE(image.save(chosen));
    open();
    // The scripted dialog returns the picture. It must be stored as a `.jpg` under the workstation
    // folder's `Imagenes`, named by the product's number.
    files.answers = {chosen};
    click("cambiarFoto");
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("Imagenes/%1.jpg").arg(tornillo))));
}

} // namespace

namespace {

// `TFrmFotografia` takes the picture's size when the file loads, and falls back to 500 × 500 with
// no picture when the file is missing.
TEST(Fotografia, SizedToThePictureOrEmptyAtFiveHundred)
{
    QTemporaryDir folder;
    const QString file = folder.filePath("3.jpg");
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(file));

    nopalia::inventory::TFrmFotografia shown(file);
    EXPECT_EQ(shown.windowTitle(), "Fotografía del Producto");
    EXPECT_TRUE(shown.hasPicture());
    EXPECT_EQ(shown.size(), QSize(320, 240));

    nopalia::inventory::TFrmFotografia missing(folder.filePath("4.jpg"));
    EXPECT_FALSE(missing.hasPicture());
    EXPECT_EQ(missing.size(), QSize(500, 500));
}

} // namespace
