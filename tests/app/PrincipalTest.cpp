/*
 * Tests the main window over the test database. It checks that the command table becomes actions
 * with captions and ribbon buttons, and that each user's rights enable or disable those actions
 * when applied. It checks that colour and background choices are stored per user and read back by
 * a fresh window, and that single screens and the cash cut open only once. Closing must be refused
 * while screens are open and otherwise write one snapshot of what is owed. The fixture builds one
 * window per test; signInAs sets the user and runs the first activation, while AplicaPermisos
 * rereads rights for the current user.
 */
#include "AppFixture.h"

#include "app/Commands.h"
#include "app/ui/BackgroundArea.h"
#include "app/ui/CambiaUsuario.h"
#include "app/ui/ScreenWiring.h"
#include "data/PasswordHash.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace nopalia;
using nopalia::test::Installation;

namespace {

// The main window over the test database, signed in as `user`.
class PrincipalTest : public ::testing::Test
{
protected:
    // Points the configuration at the test database before building the window, then clears
    // messages left by construction so each test sees only its own.
    PrincipalTest()
    {
        inst.pointIniAtTestDatabase();
        principal = inst.principal();
        inst.messages.shown.clear();
    }
    // Runs several passes of deferred deletes, including any posted while an earlier pass runs, so
    // closed sub-windows are really gone before the next check.
    void flushDeletes()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Sets the user and runs the first activation, which applies that user's rights, colour and
    // background as the tests below expect.
    void signInAs(int id)
    {
        principal->workstation().setIdUsuario(id);
        principal->activateFirstTime();
    }
    // Reads the action's enabled state, which is what rights control; ribbon buttons are checked
    // separately where needed.
    bool enabled(const QString& id) const { return principal->command(id)->isEnabled(); }
    // Counts rows in the owed-balances history table, which are written when the window closes.
    int snapshotRows()
    {
        return inst.db.db().scalar("select count(*) from Tbl_Hist_CuentasXPagarXCobrar").toInt();
    }

    Installation inst;
    std::unique_ptr<app::TFrmPrincipal> principal;
};

TEST_F(PrincipalTest, EveryCommandOfTheTableIsThereWithItsCaption)
{
    for (const app::CommandDef& def : app::mainCommands()) {
        QAction* action = principal->command(def.id);
        ASSERT_NE(action, nullptr) << def.id.toStdString();
        EXPECT_EQ(action->text(), def.caption);
        // Commands placed on the ribbon must also have a button there.
        if (def.place == app::CommandPlace::Ribbon) {
            EXPECT_NE(principal->ribbon().buttonFor(action), nullptr) << def.id.toStdString();
        }
    }
    QStringList pages;
    for (int i = 0; i < principal->ribbon().pageCount(); ++i)
        pages << principal->ribbon().pageTitle(i);
    EXPECT_EQ(pages, QStringList({"Ventas", "Inventarios", "Finanzas", "Apariencia",
                                  "Otros Reportes", "Producción"}));
    EXPECT_EQ(principal->windowTitle(), "NOPALIA Punto de Venta 3.8");
    // The detail report's command carries a menu holding only the adjustments command.
    EXPECT_EQ(principal->command("cmdRepDetalleNotas")->menu()->actions(),
              QList<QAction*>({principal->command("cmdAjustes")}));
}

TEST_F(PrincipalTest, AUserWithoutRightsHasOnlyTheUngovernedCommands)
{
    // Creates one user with no rights at all and one holding rights 1 and 45.
    const int nobody = inst.addUser("nadie", data::PasswordHash::hash("x"));
    const int cajero = inst.addUser("cajero", data::PasswordHash::hash("uno"), {1, 45});
    // Handed to the main window so that longLived can return it later.
    principal->keepDialog(new app::TFrmCambiaUsuario(*principal, inst.messages, principal.get()));
    app::wireScreens(*principal);
    signInAs(nobody);
    for (const app::CommandDef& def : app::mainCommands()) {
        SCOPED_TRACE(def.id.toStdString());
        // With no rights, a command is enabled only when its definition names no rights and is not
        // marked always disabled.
        EXPECT_EQ(enabled(def.id), def.rights.isEmpty() && !def.alwaysDisabled);
    }
    EXPECT_TRUE(enabled("cmdCambiarUsuario"));
    // The ribbon button follows its action's disabled state.
    EXPECT_FALSE(principal->ribbon().buttonFor(principal->command("cmdProductos"))->isEnabled());

    // "Cambiar Usuario" opens its dialog; the new user's rights apply at once.
    QTimer::singleShot(0, [&] {
        // Runs inside the dialog's modal loop, which trigger below starts. The wrong password is
        // refused with WrongPasswordOnChange, and the second, correct one switches the user.
        auto* dialog = principal->longLived<app::TFrmCambiaUsuario>();
        ASSERT_TRUE(dialog->isVisible());
        EXPECT_TRUE(dialog->passwordBox()->text().isEmpty());
        dialog->userList()->setCurrentIndex(dialog->userList()->findText("cajero"));
        dialog->passwordBox()->setText("mala");
        dialog->changeButton()->click();
        dialog->passwordBox()->setText("uno");
        dialog->changeButton()->click();
    });
    principal->command("cmdCambiarUsuario")->trigger();
    // Exactly one message is shown: the refusal of the wrong password.
    EXPECT_EQ(inst.messages.shown, QStringList(app::SignIn::WrongPasswordOnChange));
    EXPECT_EQ(principal->workstation().IdUsuario(), cajero);
    // The new user's rights take effect at once: the register and products are on, while the cash
    // cut stays off.
    EXPECT_TRUE(enabled("cmdPantallaDeVentas"));
    EXPECT_TRUE(enabled("cmdProductos"));
    EXPECT_FALSE(enabled("cmdCorteDeCaja"));
}

TEST_F(PrincipalTest, RightsAreReadLiveAtEachApplication)
{
    const int cajero = inst.addUser("cajero", "x");
    signInAs(cajero);
    EXPECT_FALSE(enabled("cmdProductos"));
    // Grants right 45 straight in the table; AplicaPermisos reads it again, enabling products both
    // as an action and as a ribbon button.
    inst.db.db().exec("insert into tbl_app_permisos (Usuario, Modulo, Opcion) values (?, 45, 0)",
                      {cajero});
    principal->AplicaPermisos();
    EXPECT_TRUE(enabled("cmdProductos"));
    EXPECT_TRUE(principal->ribbon().buttonFor(principal->command("cmdProductos"))->isEnabled());
}

// One case: the rights a user holds, and whether the colour and background commands should then be
// enabled.
struct TwoRights
{
    QList<int> held;
    bool colours;
    bool background;
};

TEST_F(PrincipalTest, AppearanceCommandsNeedBothOfTheirRights)
{
    // By this table the colours need 72 and 73 together, and the background needs 72 and 74. So
    // {72, 73} enables only the colours, while {72} or {73, 74} enables neither.
    const QList<TwoRights> cases{{{72}, false, false},
                                 {{73, 74}, false, false},
                                 {{72, 73}, true, false},
                                 {{72, 74}, false, true},
                                 {{72, 73, 74}, true, true}};
    for (const TwoRights& c : cases) {
        // User names are unique: one made of the rights held.
        QStringList held;
        for (int right : c.held)
            held << QString::number(right);
        // For {72, 73} the user is named u72_73.
        const int id = inst.addUser(QStringLiteral("u") + held.join(u'_'), "x", c.held);
        principal->workstation().setIdUsuario(id);
        // Rights are reapplied for the new user without a new activation.
        principal->AplicaPermisos();
        for (const char* colour : {"cmdColorPlata", "cmdColorObsidiana", "cmdColorLuna"})
            EXPECT_EQ(enabled(colour), c.colours) << colour;
        EXPECT_EQ(enabled("cmdFondoSeleccionar"), c.background);
    }
}

TEST_F(PrincipalTest, EveryRightStillLeavesTheOnlineCatalogueCommandsOff)
{
    // User 1 gets configuration and colours, yet both catalogue commands stay disabled.
    signInAs(1);
    EXPECT_TRUE(enabled("cmdConfiguraciones"));
    EXPECT_TRUE(enabled("cmdColorLuna"));
    EXPECT_FALSE(enabled("cmdActualizarCatalogo"));
    EXPECT_FALSE(enabled("cmdExportarCatalogo"));
}

TEST_F(PrincipalTest, TheChosenColourIsStoredAndComesBackAtTheNextStart)
{
    signInAs(1);
    // With style 0 stored, the ribbon starts in Luna.
    EXPECT_EQ(principal->ribbon().colour(), app::RibbonColour::Luna); // Estilo 0
    principal->command("cmdColorObsidiana")->trigger();
    EXPECT_EQ(principal->ribbon().colour(), app::RibbonColour::Obsidiana);
    // Obsidiana is stored as style 2 on the user's row, and a second window signed in as the same
    // user starts with it.
    EXPECT_EQ(inst.db.db().scalar("select Estilo from Tbl_App_Usuarios where Id = 1").toInt(), 2);

    auto next = inst.principal();
    next->workstation().setIdUsuario(1);
    next->activateFirstTime();
    EXPECT_EQ(next->ribbon().colour(), app::RibbonColour::Obsidiana);
}

TEST_F(PrincipalTest, SeleccionarKeepsTheChosenPictureAsTheUsersBackground)
{
    signInAs(1);
    // With no scripted file answer the dialog counts as cancelled, and nothing is stored.
    principal->command("cmdFondoSeleccionar")->trigger(); // cancelled
    EXPECT_TRUE(inst.db.db()
                    .scalar("select FondoPantalla from Tbl_App_Usuarios where Id = 1")
                    .toString()
                    .isEmpty());

    // A name with spaces and an apostrophe must be stored and shown exactly as chosen.
    const QString file = inst.program.filePath("fondo de O'Hara.png");
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(file));
    inst.fileDialogs.answers << file;
    principal->command("cmdFondoSeleccionar")->trigger();
    EXPECT_EQ(
        inst.db.db().scalar("select FondoPantalla from Tbl_App_Usuarios where Id = 1").toString(),
        file);
    EXPECT_EQ(principal->mdiArea().pictureFile(), file);

    // The next start shows it; a picture that cannot be read is ignored.
    auto next = inst.principal();
    next->workstation().setIdUsuario(1);
    next->activateFirstTime();
    EXPECT_EQ(next->mdiArea().pictureFile(), file);
    // Every user now points at a missing file; the third window must show no picture and no
    // message.
    inst.db.db().exec("update Tbl_App_Usuarios set FondoPantalla = 'no-existe.png'");
    auto third = inst.principal();
    inst.messages.shown.clear();
    third->workstation().setIdUsuario(1);
    third->activateFirstTime();
    EXPECT_FALSE(third->mdiArea().hasPicture());
    EXPECT_TRUE(inst.messages.shown.isEmpty());
}

TEST_F(PrincipalTest, TheSettingPictureShowsUntilTheUsersOwnLoads)
{
    const QString logo = inst.program.filePath("logo.png");
    const QString own = inst.program.filePath("propio.png");
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    ASSERT_TRUE(image.save(logo));
    ASSERT_TRUE(image.save(own));
    // With these two configuration rows set, a new window shows the logo before sign-in and keeps
    // it for a user with no picture of their own.
    inst.db.db().exec("update Tbl_App_Configuracion set Valor = ? where Id = 11", {logo});
    inst.db.db().exec("update Tbl_App_Configuracion set Valor = 'Si' where Id = 14");

    auto withLogo = inst.principal();
    EXPECT_EQ(withLogo->mdiArea().pictureFile(), logo);
    withLogo->workstation().setIdUsuario(1);
    withLogo->activateFirstTime(); // the user has no picture of their own
    EXPECT_EQ(withLogo->mdiArea().pictureFile(), logo);

    // Once the user has a readable picture of their own, a new window shows that instead.
    inst.db.db().exec("update Tbl_App_Usuarios set FondoPantalla = ? where Id = 1", {own});
    auto withOwn = inst.principal();
    withOwn->workstation().setIdUsuario(1);
    withOwn->activateFirstTime();
    EXPECT_EQ(withOwn->mdiArea().pictureFile(), own);
}

TEST_F(PrincipalTest, ASingleScreenComesToTheFrontInsteadOfOpeningTwice)
{
    // Counts how often the factory runs, proving that the second openSingle reused the window.
    int made = 0;
    auto make = [&made] {
        ++made;
        return new QLabel(QStringLiteral("Compras"));
    };
    QMdiSubWindow* first = principal->openSingle("compras", make);
    // Another window comes to the front, so the reuse must bring the first one back.
    principal->openNew([] { return new QLabel(QStringLiteral("Otra")); });
    EXPECT_NE(principal->mdiArea().activeSubWindow(), first);
    QMdiSubWindow* again = principal->openSingle("compras", make);
    EXPECT_EQ(again, first);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(principal->mdiArea().activeSubWindow(), first);

    // After closing and flushing deletes the key is free again, so openSingle builds a new window.
    first->close();
    flushDeletes();
    principal->openSingle("compras", make);
    EXPECT_EQ(made, 2);
}

TEST_F(PrincipalTest, OnlyOneCashCutAtATime)
{
    auto make = [] {
        return new QLabel(QStringLiteral("Corte"));
    };
    QMdiSubWindow* cut = principal->openCashCut(make);
    ASSERT_NE(cut, nullptr);
    // A second cut is refused: the call returns nullptr and shows the message.
    EXPECT_EQ(principal->openCashCut(make), nullptr);
    EXPECT_EQ(inst.messages.shown,
              QStringList("La ventana de corte de caja ya se encuentra abierta, gracias!"));
    // The screen closing itself clears the mark.
    cut->widget()->close();
    // Closing the inner widget, rather than the sub-window, must also clear the open-cut mark once
    // deletes run.
    flushDeletes();
    EXPECT_FALSE(principal->cashCutOpen());
    EXPECT_NE(principal->openCashCut(make), nullptr);
}

TEST_F(PrincipalTest, ClosingIsRefusedWhileAScreenIsOpenThenLeavesOneSnapshot)
{
    signInAs(1);
    QMdiSubWindow* report = principal->openNew([] { return new QLabel(QStringLiteral("Rep")); });
    // While any sub-window is open, close returns false, shows the message and writes no snapshot.
    EXPECT_FALSE(principal->close());
    EXPECT_EQ(inst.messages.shown,
              QStringList("Por favor cierra primero las ventanas que tienes abiertas, gracias"));
    EXPECT_EQ(snapshotRows(), 0);

    report->close();
    flushDeletes();
    EXPECT_TRUE(principal->close());
    // Closing writes one snapshot. With nothing owed in either table both sums are null, but the
    // date is set.
    ASSERT_EQ(snapshotRows(), 1);
    const data::Rows rows = inst.db.db().query("select * from Tbl_Hist_CuentasXPagarXCobrar");
    EXPECT_TRUE(rows.first().isNull("SaldoXPagar"));
    EXPECT_TRUE(rows.first().isNull("SaldoXCobrar"));
    EXPECT_FALSE(rows.first().isNull("Fecha"));
}

TEST_F(PrincipalTest, TheSnapshotAddsWhatIsOwedExactly)
{
    // The receivable raw amounts 1234567 and 1 must sum exactly to 1234568, and the single payable
    // of 99999 cents comes back unchanged.
    inst.db.db().exec("insert into Tbl_App_Credito (Cliente, Saldo) values (1, ?), (2, ?)",
                      {QVariant::fromValue(core::Money::fromRaw(1234567)),
                       QVariant::fromValue(core::Money::fromRaw(1))});
    inst.db.db().exec("insert into TblCtrl_CuentasxPagar (Proveedor, Saldo) values (1, ?)",
                      {QVariant::fromValue(core::Money::fromCents(99999))});
    EXPECT_TRUE(principal->close());
    const data::Rows rows = inst.db.db().query("select * from Tbl_Hist_CuentasXPagarXCobrar");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().money("SaldoXCobrar"), core::Money::fromRaw(1234568));
    EXPECT_EQ(rows.first().money("SaldoXPagar"), core::Money::fromCents(99999));
}

} // namespace
