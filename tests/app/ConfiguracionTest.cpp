/*
 * Tests the general configuration screen opened from the main window. It covers which settings
 * "Aceptar" writes, and to which database: business settings go to the test database, and ticket
 * printing settings go to the workstation's own configuration database. It also covers the
 * rejection of a bad whole number, the template design buttons, and rights ticked per user with
 * their effect on the ribbon. The user and discount grids, the logo picker and the ticks that are
 * stored at once are tested too. A screenshot test saves a picture of every panel when an
 * environment variable names a folder.
 */
#include "AppFixture.h"

#include "app/ConfigurationSave.h"
#include "app/DiscountOffers.h"
#include "app/InitDatabase.h"
#include "app/SignIn.h"
#include "app/UserAccounts.h"
#include "app/ui/Configuracion.h"
#include "app/ui/CounterPrinting.h"
#include "app/ui/ScreenWiring.h"
#include "data/PasswordHash.h"
#include "reports/RecordingOutput.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace nopalia;
using app::TFrmConfiguracion;
using data::Setting;

namespace {

// The main window over the test database with a configuration database of
// its own, signed in as the administrator, documents going to a recorder.
class ConfiguracionScreen : public ::testing::Test
{
protected:
    // The ini is pointed at the test database and the sale-ticket settings are seeded before the
    // main window is made. The tickets tab later shows those values: print on, laser, the EPSON
    // printer and 3 copies.
    ConfiguracionScreen()
    {
        inst.pointIniAtTestDatabase();
        config = inst.createConfigurationDatabase();
        setStored(*config, Setting::ModoVenta, "1");
        setStored(*config, Setting::FormatoVenta, "2");
        setStored(*config, Setting::ImpresoraVenta, "EPSON TM-T20");
        setStored(*config, Setting::CopiasVenta, "3");
        principal = inst.principal();
        app::wireScreens(*principal);
        // Designs and prints go to the recorder, so the template test can read which files were
        // opened.
        app::CounterPrinting::of(*principal).setOutput(output);
        principal->workstation().setIdUsuario(1);
        // Rights are applied again after choosing user 1, so the ribbon matches that user before
        // any test starts.
        principal->AplicaPermisos();
        // Messages raised while starting up are cleared, so each test sees only its own.
        inst.messages.shown.clear();
    }

    // The Setting value is used as the row Id in Tbl_App_Configuracion.
    static void setStored(data::Connection& db, Setting id, const QString& value)
    {
        db.exec("update Tbl_App_Configuracion set Valor = ? where Id = ?", {value, int(id)});
    }
    static QString stored(data::Connection& db, Setting id)
    {
        return db.scalar("select Valor from Tbl_App_Configuracion where Id = ?", {int(id)})
            .toString();
    }
    // business reads the test database and workstation reads the configuration database; the
    // ticket case shows that the two can hold different values for the same Id.
    QString business(Setting id) { return stored(inst.db.db(), id); }
    QString workstation(Setting id) { return stored(*config, id); }

    TFrmConfiguracion* open()
    {
        // Deleted screens linger until their deferred delete runs, so without flushing, findChild
        // could return a closed screen.
        flushDeletes();
        principal->command("cmdConfiguracionGeneral")->trigger();
        return principal->findChild<TFrmConfiguracion*>();
    }
    void flushDeletes()
    {
        // Three passes let objects whose deletion was posted during an earlier pass go as well.
        for (int i = 0; i < 3; ++i)
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    bool isOpen()
    {
        flushDeletes();
        return principal->findChild<TFrmConfiguracion*>() != nullptr;
    }
    static int rowOfUser(QTableWidget* grid, int id)
    {
        // Each user's id sits under Qt::UserRole on column 0; -1 means the user is not in the
        // grid.
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->item(r, 0)->data(Qt::UserRole).toInt() == id)
                return r;
        return -1;
    }
    static QListWidgetItem* module(QListWidget* list, data::Right right)
    {
        // Each item stores its right's number under Qt::UserRole; nullptr means the list has no
        // item for that right.
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(Qt::UserRole).toInt() == int(right))
                return list->item(i);
        return nullptr;
    }

    test::Installation inst;
    std::unique_ptr<data::Connection> config;
    reports::RecordingOutput output;
    // Declared last, so the window is destroyed before the recorder it prints to and before the
    // databases.
    std::unique_ptr<app::TFrmPrincipal> principal;
};

TEST_F(ConfiguracionScreen, AcceptStoresOnlyWhatThisVisitShowed)
{
    struct Case
    {
        const char* name;
        std::function<void(TFrmConfiguracion&)> act;
        std::function<void()> check;
    };
    // The cases run in order on one installation, and each opens a new screen, so anything a case
    // stores is still there for the next one.
    const QList<Case> cases = {
        {"company data not visited",
         [&](TFrmConfiguracion&) {
             // These values change behind the open screen. Because the company panel is never
             // shown, "Aceptar" must not write back what the screen loaded.
             setStored(inst.db.db(), Setting::NombreEmpresa, "Cambiado en otra caja");
             setStored(inst.db.db(), Setting::RFC, "OTRA800101XYZ");
         },
         [&] {
             EXPECT_EQ(business(Setting::NombreEmpresa), "Cambiado en otra caja");
             EXPECT_EQ(business(Setting::RFC), "OTRA800101XYZ");
         }},
        {"company data visited",
         [&](TFrmConfiguracion& s) {
             s.showNode("Generales", "Datos de la Empresa");
             s.box("Nombre de la Empresa")->setText("Abarrotes Lupita");
         },
         [&] {
             EXPECT_EQ(business(Setting::NombreEmpresa), "Abarrotes Lupita");
             // A visited company panel updates both the stored row and the running settings.
             EXPECT_EQ(principal->workstation().settings().text(Setting::NombreEmpresa),
                       "Abarrotes Lupita");
         }},
        {"pictures visited without a file",
         [&](TFrmConfiguracion& s) {
             // The stored logo path is set behind the screen, and no file is chosen on the visit.
             // The path must survive while margins and transparency are written, with transparency
             // stored as "Si".
             setStored(inst.db.db(), Setting::Logotipo, "/srv/fondo.png");
             s.showNode("Generales", "Logotipos e Imágenes");
             s.box("Margen Superior")->setText("5");
             s.box("Margen Izquierdo")->setText("6");
             s.check("Transparente")->setChecked(true);
         },
         [&] {
             EXPECT_EQ(business(Setting::Logotipo), "/srv/fondo.png");
             EXPECT_EQ(business(Setting::LogotipoMargenSuperior), "5");
             EXPECT_EQ(business(Setting::LogotipoMargenIzquierdo), "6");
             EXPECT_EQ(business(Setting::LogotipoTransparente), "Si");
         }},
        {"sale ticket print box cleared",
         [&](TFrmConfiguracion& s) {
             setStored(inst.db.db(), Setting::ModoVenta, "1");
             s.showNode("Sistema", "Tickets");
             TFrmConfiguracion::TicketControls& venta = s.ticketTab(0);
             EXPECT_TRUE(venta.print->isChecked());
             EXPECT_TRUE(venta.laser->isChecked());
             EXPECT_EQ(venta.printer->currentText(), "EPSON TM-T20");
             EXPECT_EQ(venta.copies->value(), 3);
             venta.preview->setChecked(true);
             // Unticking print also clears preview and disables every other control on that tab.
             venta.print->setChecked(false);
             EXPECT_FALSE(venta.preview->isChecked());
             for (QWidget* w :
                  {static_cast<QWidget*>(venta.preview), static_cast<QWidget*>(venta.printer),
                   static_cast<QWidget*>(venta.copies), static_cast<QWidget*>(venta.design),
                   static_cast<QWidget*>(venta.messages.value(0))})
                 EXPECT_FALSE(w->isEnabled());
         },
         [&] {
             // Only the print mode is written as 0; format, printer and copies keep their stored
             // values.
             EXPECT_EQ(workstation(Setting::ModoVenta), "0");
             EXPECT_EQ(workstation(Setting::FormatoVenta), "2");
             EXPECT_EQ(workstation(Setting::ImpresoraVenta), "EPSON TM-T20");
             EXPECT_EQ(workstation(Setting::CopiasVenta), "3");
             EXPECT_EQ(business(Setting::ModoVenta), "1"); // the business row is not this one
         }},
        {"updater ticked",
         [&](TFrmConfiguracion& s) {
             s.showNode("Catálogo Web", "Configuración General");
             EXPECT_FALSE(s.check("Activar actualizador del catálogo en línea")->isChecked());
             s.check("Activar actualizador del catálogo en línea")->setChecked(true);
         },
         [&] {
             EXPECT_EQ(business(Setting::Actualizador), "1");
             // Ticking the updater stores it, but it does not start the timer in the running
             // window.
             EXPECT_FALSE(principal->updaterTimer().isActive()); // from the next start
         }},
        {"updater cleared",
         [&](TFrmConfiguracion& s) {
             s.showNode("Catálogo Web", "Configuración General");
             s.check("Activar actualizador del catálogo en línea")->setChecked(false);
         },
         [&] {
             EXPECT_EQ(business(Setting::Actualizador), "0");
         }},
        {"a node without a panel",
         [&](TFrmConfiguracion& s) {
             // The updater is set behind the screen; visiting a node with no panel must leave it
             // alone.
             setStored(inst.db.db(), Setting::Actualizador, "1");
             s.showNode("Catálogo Web", "Productos en Oferta");
             EXPECT_EQ(s.currentPanel(), TFrmConfiguracion::Panel::None);
         },
         [&] {
             EXPECT_EQ(business(Setting::Actualizador), "1");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFrmConfiguracion* screen = open();
        ASSERT_NE(screen, nullptr);
        c.act(*screen);
        EXPECT_TRUE(screen->AceptarClick());
        EXPECT_TRUE(inst.messages.shown.isEmpty()) << inst.messages.shown.join('|').toStdString();
        EXPECT_FALSE(isOpen());
        c.check();
    }
}

TEST_F(ConfiguracionScreen, ABadWholeNumberIsNamedFocusedAndNothingIsWritten)
{
    TFrmConfiguracion* screen = open();
    screen->showNode("Generales", "Datos de la Empresa");
    screen->box("Nombre de la Empresa")->setText("No debe guardarse");
    screen->showNode("Generales", "Pantalla de Caja");
    // "2O" has a letter O in place of a zero, so it is not a whole number.
    screen->box("Altura Renglón")->setText("2O");
    screen->showNode("Sistema", "Tickets");
    screen->ticketTab(0).copies->setValue(5);
    const QString nameBefore = business(Setting::NombreEmpresa);

    // One bad field stops the whole accept: the screen stays open on the panel of the bad field,
    // and neither the company name nor the copies count is written.
    EXPECT_FALSE(screen->AceptarClick());
    EXPECT_EQ(inst.messages.shown, QStringList{app::ConfigurationSave::notWhole("Altura Renglón")});
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(screen->currentPanel(), TFrmConfiguracion::Panel::SalesScreen);
    // Offscreen no window is active, so having no focus widget at all is also accepted.
    EXPECT_TRUE(screen->box("Altura Renglón")->hasFocus() ||
                QApplication::focusWidget() == nullptr); // no window is active offscreen
    EXPECT_EQ(business(Setting::NombreEmpresa), nameBefore);
    EXPECT_EQ(workstation(Setting::CopiasVenta), "3");

    // "Cerrar" leaves everything as stored.
    screen->closeButton()->click();
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(business(Setting::NombreEmpresa), nameBefore);
}

TEST_F(ConfiguracionScreen, TemplateButtonsOpenTheTemplateChosenOnTheTabAtOnce)
{
    // Template files are laid in the program folder, where the design buttons look for them.
    app::layTemplates(inst.program.path() + u'/');
    TFrmConfiguracion* screen = open();
    screen->showNode("Sistema", "Tickets");
    TFrmConfiguracion::TicketControls& venta = screen->ticketTab(0);
    ASSERT_EQ(venta.design->text(), "Modificar Ticket de Venta");
    venta.laser->setChecked(true);
    // The design button opens the template for the format ticked at that moment: laser gives
    // NotaLaser, and then mini gives NotaMini.
    venta.design->click();
    venta.mini->setChecked(true);
    venta.design->click();
    // Tab 5 holds the cash-cut ticket, and with mini ticked it opens CorteDeCajaMini.
    TFrmConfiguracion::TicketControls& corte = screen->ticketTab(5);
    EXPECT_EQ(corte.design->text(), "Modificar Corte de Caja");
    corte.print->setChecked(true);
    corte.mini->setChecked(true);
    corte.design->click();
    ASSERT_EQ(output.designs.size(), 3u);
    EXPECT_TRUE(output.designs[0].path.endsWith("/NotaLaser.fr3"));
    EXPECT_TRUE(output.designs[1].path.endsWith("/NotaMini.fr3"));
    EXPECT_TRUE(output.designs[2].path.endsWith("/CorteDeCajaMini.fr3"));
    // Nothing is stored until "Aceptar".
    EXPECT_EQ(workstation(Setting::FormatoVenta), "2");
    EXPECT_TRUE(inst.messages.shown.isEmpty());
}

TEST_F(ConfiguracionScreen, RightsTickedForOneselfChangeTheRibbonAtOnce)
{
    // jefe may open the configuration but not products, and cajero has only the sales screen.
    const int jefe =
        inst.addUser("jefe", data::PasswordHash::hash("j"),
                     {int(data::Right::Configuraciones), int(data::Right::ConfiguracionGeneral)});
    const int cajero =
        inst.addUser("cajero", data::PasswordHash::hash("c"), {int(data::Right::PantallaDeVentas)});
    principal->workstation().setIdUsuario(jefe);
    principal->AplicaPermisos();
    ASSERT_FALSE(principal->command("cmdProductos")->isEnabled());

    TFrmConfiguracion* screen = open();
    ASSERT_NE(screen, nullptr);
    screen->showNode("Sistema", "Usuarios");
    QTableWidget* grid = screen->usersGrid();
    // Three rows: user 1, jefe and cajero. The password column shows a mask and never the stored
    // value.
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->item(rowOfUser(grid, 1), 2)->text(), "********");

    // Another user's list is ticked from that user's rights, not ours.
    grid->setCurrentCell(rowOfUser(grid, cajero), 0);
    EXPECT_EQ(module(screen->moduleList(), data::Right::PantallaDeVentas)->checkState(),
              Qt::Checked);
    EXPECT_EQ(module(screen->moduleList(), data::Right::Configuraciones)->checkState(),
              Qt::Unchecked);
    // Ticking a right for another user is stored at once but leaves the signed-in user's rights
    // and ribbon as they were.
    module(screen->moduleList(), data::Right::Productos)->setCheckState(Qt::Checked);
    EXPECT_TRUE(principal->workstation().TienePermiso(data::Right::ConfiguracionGeneral));
    EXPECT_FALSE(principal->command("cmdProductos")->isEnabled());
    screen->moduleList()->setCurrentItem(module(screen->moduleList(), data::Right::Productos));
    QListWidgetItem* nuevo = module(screen->optionList(), data::Right::NuevoProducto);
    ASSERT_NE(nuevo, nullptr);
    nuevo->setCheckState(Qt::Checked);
    // The module ticked and the option ticked under it give two rows for cajero, written without
    // "Aceptar".
    EXPECT_EQ(inst.db.db()
                  .scalar("select count(*) from tbl_app_permisos where Usuario = ? and Modulo in "
                          "(45, 46)",
                          {cajero})
                  .toInt(),
              2);

    // Our own.
    grid->setCurrentCell(rowOfUser(grid, jefe), 0);
    EXPECT_EQ(module(screen->moduleList(), data::Right::Productos)->checkState(), Qt::Unchecked);
    // For the signed-in user, ticking or unticking a module enables or disables its ribbon command
    // at once.
    module(screen->moduleList(), data::Right::Productos)->setCheckState(Qt::Checked);
    EXPECT_TRUE(principal->command("cmdProductos")->isEnabled());
    module(screen->moduleList(), data::Right::Productos)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(principal->command("cmdProductos")->isEnabled());
    EXPECT_TRUE(inst.messages.shown.isEmpty());
}

TEST_F(ConfiguracionScreen, UserOneIsNeverDeletedAndOthersOnlyAfterTheQuestion)
{
    const int pedro = inst.addUser("pedro", data::PasswordHash::hash("p"));
    TFrmConfiguracion* screen = open();
    screen->showNode("Sistema", "Usuarios");
    QTableWidget* grid = screen->usersGrid();

    // User 1 is refused with a message and no question is asked.
    grid->setCurrentCell(rowOfUser(grid, 1), 0);
    screen->deleteUserButton()->click();
    EXPECT_EQ(inst.messages.shown, QStringList{app::UserAccounts::CannotDeleteFirst});
    EXPECT_TRUE(inst.messages.asked.isEmpty());

    grid->setCurrentCell(rowOfUser(grid, pedro), 0);
    // The first answer declines and keeps the row; the second accepts and deletes it, so the
    // question is asked twice.
    inst.messages.answers = {false, true};
    screen->deleteUserButton()->click();
    EXPECT_EQ(rowOfUser(grid, pedro) >= 0, true);
    screen->deleteUserButton()->click();
    EXPECT_EQ(inst.messages.askedDestructive,
              QStringList({app::UserAccounts::DeleteQuestion, app::UserAccounts::DeleteQuestion}));
    EXPECT_EQ(rowOfUser(grid, pedro), -1);
    // Only user 1 is left.
    EXPECT_EQ(inst.db.db().scalar("select count(*) from Tbl_App_Usuarios").toInt(), 1);
}

TEST_F(ConfiguracionScreen, APasswordTypedInTheGridIsHashedAndSignsIn)
{
    principal->show();
    TFrmConfiguracion* screen = open();
    screen->showNode("Sistema", "Usuarios");
    QTableWidget* grid = screen->usersGrid();
    screen->addUserButton()->click();
    const int row = grid->rowCount() - 1;
    grid->item(row, 0)->setText("Lucía Pérez");
    grid->item(row, 1)->setText("lucia");

    // Without a password the new user is refused.
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(inst.messages.shown, QStringList{app::UserAccounts::PasswordRequired});
    EXPECT_EQ(inst.db.db().scalar("select count(*) from Tbl_App_Usuarios").toInt(), 1);

    grid->setCurrentCell(row, 2);
    grid->editItem(grid->item(row, 2));
    QLineEdit* editor = nullptr;
    // The visible line edit inside the viewport is the cell editor that editItem opened.
    for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            editor = e;
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->echoMode(), QLineEdit::Password);
    QTest::keyClicks(editor, "Mostrador#7");
    QTest::keyClick(editor, Qt::Key_Return);
    // The edit is committed on the next turn of the event loop, so the stored value is read only
    // after it.
    QApplication::processEvents(); // the editor commits on the next turn

    EXPECT_EQ(grid->item(row, 2)->text(), "********");
    const QString stored =
        inst.db.db()
            .scalar("select Password from Tbl_App_Usuarios where Usuario = 'lucia'")
            .toString();
    EXPECT_TRUE(data::PasswordHash::isHashed(stored));
    // The stored value is a hash and must not contain the typed text, and signing in with the
    // typed text must still work.
    EXPECT_FALSE(stored.contains("Mostrador"));
    app::SignIn signIn(principal->workstation(), principal->businessDatabase());
    EXPECT_TRUE(signIn.enter("lucia", "Mostrador#7", false, std::nullopt).accepted());
    // The new user's rights can be ticked straight away.
    EXPECT_GT(screen->moduleList()->count(), 0);
}

TEST_F(ConfiguracionScreen, DiscountOffersAreEditedInTheGridAndDeletedAfterTheQuestion)
{
    principal->show();
    TFrmConfiguracion* screen = open();
    screen->showNode("Sistema", "Descuentos");
    QTableWidget* grid = screen->discountsGrid();
    screen->addDiscountButton()->click();
    grid->item(0, 0)->setText("Mayoreo");
    grid->item(0, 1)->setText("10");
    // Return on the edited row stores the discount, with 10 read back as a whole number.
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(inst.db.db()
                  .scalar("select Descuento from Tbl_App_Descuentos where Nombre = "
                          "'Mayoreo'")
                  .toInt(),
              10);

    // A non-numeric percent is refused with the NotWhole message.
    grid->item(0, 1)->setText("diez");
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(inst.messages.shown, QStringList{app::DiscountOffers::NotWhole});

    // The Delete key asks the same question as the button: the first answer keeps the row and the
    // second removes it from the grid and the table.
    inst.messages.answers = {false, true};
    grid->setCurrentCell(0, 0);
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(grid->rowCount(), 1);
    screen->deleteDiscountButton()->click();
    EXPECT_EQ(inst.messages.askedDestructive, QStringList({app::DiscountOffers::DeleteQuestion,
                                                           app::DiscountOffers::DeleteQuestion}));
    EXPECT_EQ(grid->rowCount(), 0);
    EXPECT_EQ(inst.db.db().scalar("select count(*) from Tbl_App_Descuentos").toInt(), 0);
}

TEST_F(ConfiguracionScreen, TheChosenPictureIsShownTransparentAtOnceAndCancelForgetsIt)
{
    QTemporaryDir dir;
    // A white 40 × 20 picture with a red block gives an image with no alpha channel, so any alpha
    // in the preview comes from the transparency tick.
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter(&picture).fillRect(10, 5, 20, 10, Qt::red);
    const QString file = dir.filePath("logo.png");
    ASSERT_TRUE(picture.save(file));

    TFrmConfiguracion* screen = open();
    screen->showNode("Generales", "Logotipos e Imágenes");
    // The scripted file dialog answers with this file and records the caption it was asked with.
    inst.fileDialogs.answers = {file};
    screen->button("Seleccionar Imagen...")->click();
    EXPECT_EQ(inst.fileDialogs.asked, QStringList{TFrmConfiguracion::PictureDialogCaption});
    ASSERT_FALSE(screen->picturePreview()->pixmap().isNull());
    EXPECT_FALSE(screen->picturePreview()->pixmap().hasAlpha());
    screen->check("Transparente")->setChecked(true);
    EXPECT_TRUE(screen->picturePreview()->pixmap().hasAlpha());

    // A cancelled second choice forgets the first.
    screen->button("Seleccionar Imagen...")->click();
    EXPECT_TRUE(screen->AceptarClick());
    EXPECT_EQ(business(Setting::Logotipo), "");

    // Choosing the file and accepting without a cancelled second choice stores the chosen path.
    screen = open();
    screen->showNode("Generales", "Logotipos e Imágenes");
    inst.fileDialogs.answers = {file};
    screen->button("Seleccionar Imagen...")->click();
    EXPECT_TRUE(screen->AceptarClick());
    EXPECT_EQ(business(Setting::Logotipo), file);
}

TEST_F(ConfiguracionScreen, TicksThatCountAtOnceAndThePluBoxes)
{
    TFrmConfiguracion* screen = open();
    screen->showNode("Generales", "Pantalla de Caja");
    // These ticks are written to the business database and to the running settings as soon as they
    // change.
    screen->check("Pedir cantidad después de leer código")->setChecked(true);
    EXPECT_EQ(business(Setting::PedirCantidad), "1");
    EXPECT_TRUE(principal->workstation().settings().flag(Setting::PedirCantidad));
    screen->check("No procesar venta si no se ha capturado el total pagado")->setChecked(true);
    EXPECT_EQ(business(Setting::NoProcesarSinTotalPagado), "1");

    QLineEdit* enteros = screen->box("Peso - Enteros");
    ASSERT_NE(enteros, nullptr);
    // The PLU weight boxes are enabled only while "Activar PLU" is ticked.
    EXPECT_FALSE(enteros->isEnabled());
    screen->check("Activar PLU")->setChecked(true);
    EXPECT_TRUE(enteros->isEnabled());
    enteros->setText("3");
    // Closing without "Aceptar" keeps the ticks stored at once, and only them.
    screen->closeButton()->click();
    EXPECT_FALSE(isOpen());
    // The typed "3" is lost because only the ticks are stored at once; PesoEnteros keeps "0".
    EXPECT_EQ(business(Setting::PesoEnteros), "0");
    EXPECT_EQ(business(Setting::PedirCantidad), "1");
    // Opened again: one screen, filled from the running values.
    screen = open();
    // Triggering the command again while the screen is open does not make a second screen.
    principal->command("cmdConfiguracionGeneral")->trigger();
    EXPECT_EQ(principal->findChildren<TFrmConfiguracion*>().size(), 1);
    EXPECT_TRUE(screen->check("Pedir cantidad después de leer código")->isChecked());
}

// Pictures of every panel at 1366 x 768, taken only when NOPALIA_SHOTS_DIR
// names a folder.
TEST(ConfiguracionScreenshots, EveryPanel)
{
    // With no folder named, the test is skipped, so ordinary runs take no pictures.
    const QString dir = qEnvironmentVariable("NOPALIA_SHOTS_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "NOPALIA_SHOTS_DIR not set";
    test::Installation inst;
    inst.pointIniAtTestDatabase();
    inst.createConfigurationDatabase();
    inst.addUser("cajero", data::PasswordHash::hash("c"), {1, 2, 3});
    inst.db.db().exec("insert into Tbl_App_Descuentos (Nombre, Descuento) values ('Mayoreo', 10)");
    test::ShownPrincipal shown(inst);
    app::TFrmPrincipal& principal = shown.principal;

    // A drawn logo gives the image panel something to show without needing a file shipped with the
    // tests.
    QImage logo(300, 160, QImage::Format_RGB32);
    logo.fill(Qt::white);
    {
        QPainter p(&logo);
        p.setBrush(QColor(0x2e, 0x7d, 0x32));
        p.drawEllipse(20, 20, 260, 120);
        p.setPen(Qt::white);
        p.setFont(QFont("Sans", 28, QFont::Bold));
        p.drawText(logo.rect(), Qt::AlignCenter, "NOPALIA");
    }
    QTemporaryDir pictures;
    logo.save(pictures.filePath("logo.png"));
    inst.fileDialogs.answers = {pictures.filePath("logo.png")};

    principal.command("cmdConfiguracionGeneral")->trigger();
    auto* screen = principal.findChild<TFrmConfiguracion*>();
    ASSERT_NE(screen, nullptr);
    const QList<std::tuple<const char*, const char*, const char*>> nodes = {
        {"Generales", "Datos de la Empresa", "configuracion-empresa"},
        {"Generales", "Logotipos e Imágenes", "configuracion-imagenes"},
        {"Generales", "Pantalla de Caja", "configuracion-pantalla-de-caja"},
        {"Sistema", "Usuarios", "configuracion-usuarios"},
        {"Sistema", "Tickets", "configuracion-tickets"},
        {"Sistema", "Inventarios", "configuracion-inventarios"},
        {"Sistema", "Descuentos", "configuracion-descuentos"},
        {"Catálogo Web", "Configuración General", "configuracion-catalogo-web"}};
    for (const auto& [section, node, name] : nodes) {
        screen->showNode(QString::fromUtf8(section), QString::fromUtf8(node));
        // On the image panel the logo is picked and made transparent; on the users panel the first
        // module is selected so the option list is filled.
        if (QString::fromUtf8(name).endsWith("imagenes")) {
            screen->button("Seleccionar Imagen...")->click();
            screen->check("Transparente")->setChecked(true);
        }
        if (QString::fromUtf8(name).endsWith("usuarios"))
            screen->moduleList()->setCurrentRow(0);
        // A short wait lets the panel paint before the window is grabbed.
        QTest::qWait(30);
        principal.grab().save(dir + u'/' + QString::fromUtf8(name) + ".png");
    }
    // Tab 0 is left out; the remaining ticket tabs are each shown and saved under their index.
    for (int tab = 1; tab < screen->ticketTabs()->count(); ++tab) {
        screen->showNode("Sistema", "Tickets");
        screen->ticketTabs()->setCurrentIndex(tab);
        QTest::qWait(30);
        principal.grab().save(dir + u'/' + QStringLiteral("configuracion-tickets-%1.png").arg(tab));
    }
}

} // namespace
