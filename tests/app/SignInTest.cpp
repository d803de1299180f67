/*
 * Tests of signing in, at two levels. SignInTest builds a Workstation over the installation's
 * program folder and a BusinessDatabase that reaches the test database through BaseDeDatos.ini. It
 * calls SignIn::enter and changeUser directly and checks the outcome, messages, caption suffix,
 * signed-in user id, and that a connection remains after each refusal. Each SignIn gets a
 * SignInThrottle built with a callback that receives every wait in milliseconds, so the tests can
 * record the waits. LoginWindow builds the sign-in dialog over a main window and works it through
 * its boxes, buttons and Enter key. It checks the dialog result, the ribbon caption and the
 * multi-company command.
 */
#include "AppFixture.h"

#include "app/BusinessDatabase.h"
#include "app/SignIn.h"
#include "app/ui/CambiaUsuario.h"
#include "app/ui/login.h"
#include "data/DbError.h"
#include "data/EngineError.h"
#include "data/PasswordHash.h"
#include "data/PgConnection.h"
#include "data/Schema.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace nopalia;
using nopalia::test::Installation;
using nopalia::test::TestDatabase;
using Outcome = app::SignInResult::Outcome;

namespace {

void pressEnter(QWidget* widget)
{
    // Only a press is sent, with no release. sendEvent delivers it at once to this widget,
    // whatever has focus.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

// The sign-in logic over a workstation whose business database is the
// test database, reached through BaseDeDatos.ini.
class SignInTest : public ::testing::Test
{
protected:
    // Members are built in declaration order: inst, ws, business, throttle, signIn. So ws and
    // business can use inst, and &throttle points at a built object when signIn takes it.
    SignInTest()
        : ws(inst.program.path() + u'/'), business(ws, inst.working.path(), inst.db.fileName()),
          signIn(ws, business, &throttle)
    {
        inst.pointIniAtTestDatabase();
        ws.setDatabasePassword(TestDatabase::password());
        // The ini is pointed at the test database and the password set before repointDefault,
        // which connects to the default database through them.
        business.repointDefault();
    }
    ~SignInTest() override
    {
        // The workstation's connection is let go first. On PostgreSQL the company database made by
        // addCompany is then dropped, and a DbError from the drop is swallowed so teardown goes
        // on.
        ws.setCnn(nullptr);
        if (!companyFile.isEmpty() && TestDatabase::onPostgres()) {
            try {
                data::PgConnection::dropDatabase(
                    data::DatabaseLocation::resolve(inst.db.place(), companyFile).pg(),
                    TestDatabase::password());
            } catch (const data::DbError&) {
            }
        }
    }

    // A second company beside the principal one, whose only user is
    // "otro" with password "clave".
    app::Company addCompany(const QString& empresa)
    {
        // The principal company's database is the test database here.
        inst.db.db().exec("update Tbl_app_empresas set BaseDeDatos = ? where Id = 1",
                          {inst.db.fileName()});
        // Named as creating a company names it: the sign-in takes no other.
        companyFile = QStringLiteral("NOPALIA_PuntoDeVenta_%1.db")
                          .arg(TestDatabase::uniqueName().remove(u'_'));
        {
            auto conn = data::DatabaseLocation::resolve(inst.db.place(), companyFile)
                            .create(TestDatabase::password());
            // The new database is made at the place resolved from the test database's location and
            // given a schema whose user is otro. Its connection closes at the end of this block.
            data::Schema::create(*conn, {QStringLiteral("otro"), {}, QStringLiteral("clave")});
        }
        inst.db.db().insertRow(
            QStringLiteral("Tbl_app_empresas"),
            {{QStringLiteral("Empresa"), empresa}, {QStringLiteral("BaseDeDatos"), companyFile}});
        return {empresa, companyFile};
    }

    Installation inst;
    data::Workstation ws;
    app::BusinessDatabase business;
    // Failed attempts are counted but nobody waits in these tests.
    app::SignInThrottle throttle{[](int) {
    }};
    app::SignIn signIn;
    QString companyFile;
};

TEST_F(SignInTest, TheExactUserAndPasswordSignIn)
{
    // The last two arguments are false and std::nullopt, and this sign-in shows no message and
    // gets an empty caption suffix.
    const app::SignInResult r = signIn.enter("admin", "secreto", false, std::nullopt);
    EXPECT_EQ(r.outcome, Outcome::Accepted);
    EXPECT_TRUE(r.messages.isEmpty());
    EXPECT_TRUE(r.captionSuffix.isEmpty());
    EXPECT_EQ(ws.IdUsuario(), 1);
}

struct Refusal
{
    const char* usuario;
    const char* password;
    Outcome outcome;
};

TEST_F(SignInTest, AnyDifferenceInUserOrPasswordIsRefusedWithItsMessage)
{
    // Case, a space before or after, and empty text each count as a difference. A wrong or empty
    // name gives WrongUser even when the password is empty too. The right name with a wrong-case
    // or empty password gives WrongPassword.
    const QList<Refusal> cases{
        {"Admin", "secreto", Outcome::WrongUser},     {"admin ", "secreto", Outcome::WrongUser},
        {" admin", "secreto", Outcome::WrongUser},    {"", "", Outcome::WrongUser},
        {"admin", "Secreto", Outcome::WrongPassword}, {"admin", "", Outcome::WrongPassword}};
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.usuario);
        const app::SignInResult r = signIn.enter(c.usuario, c.password, false, std::nullopt);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.messages,
                  QStringList(c.outcome == Outcome::WrongUser ? app::SignIn::WrongUser
                                                              : app::SignIn::WrongPassword));
        // After each refusal no user is signed in, so the id stays 0.
        EXPECT_EQ(ws.IdUsuario(), 0);
        EXPECT_TRUE(ws.hasCnn()); // back on the default database
    }
}

TEST_F(SignInTest, APasswordLeftInClearIsComparedExactlyAndHashedAtItsFirstSignIn)
{
    const int id = inst.addUser("cajero", "Clave'1");
    auto stored = [&] {
        return inst.db.db()
            .scalar("select Password from Tbl_App_Usuarios where Id = ?", {id})
            .toString();
    };
    // The wrong-case attempt fails and leaves the stored text as it was, so a clear password is
    // only rewritten after a successful sign-in.
    EXPECT_EQ(signIn.enter("cajero", "clave'1", false, std::nullopt).outcome,
              Outcome::WrongPassword);
    EXPECT_EQ(stored(), "Clave'1");
    EXPECT_EQ(signIn.enter("cajero", "Clave'1", false, std::nullopt).outcome, Outcome::Accepted);
    EXPECT_TRUE(data::PasswordHash::isHashed(stored()));
    EXPECT_TRUE(data::PasswordHash::matches(stored(), "Clave'1"));
    EXPECT_EQ(signIn.enter("cajero", "Clave'1", false, std::nullopt).outcome, Outcome::Accepted);
    // Once hashed, the comparison stays exact: a trailing space is refused.
    EXPECT_EQ(signIn.enter("cajero", "Clave'1 ", false, std::nullopt).outcome,
              Outcome::WrongPassword);
}

TEST_F(SignInTest, RepeatedFailuresWaitLongerForThatNameInBothWindows)
{
    QList<int> waits;
    app::SignInThrottle recording([&](int ms) { waits << ms; });
    app::SignIn guarded(ws, business, &recording);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(guarded.enter("admin", "mal", false, std::nullopt).outcome,
                  Outcome::WrongPassword);
    // Worked trace: the first three failures for a name wait nothing. The fourth waits 1000 ms and
    // the fifth 2000, each further failure doubling the wait. So five wrong passwords give {1000,
    // 2000}, and the sixth failure, through changeUser, gives 4000.
    EXPECT_EQ(waits, QList<int>({1000, 2000}));
    // "Cambiar Usuario" counts for the same user.
    EXPECT_EQ(guarded.changeUser(1, "mal"), app::SignIn::WrongPasswordOnChange);
    EXPECT_EQ(waits, QList<int>({1000, 2000, 4000}));
    // A name that does not exist is slowed down the same way.
    for (int i = 0; i < 4; ++i)
        guarded.enter("nadie", "mal", false, std::nullopt);
    // nadie has its own count: its first three failures pass, and the fourth waits 1000 ms.
    EXPECT_EQ(waits, QList<int>({1000, 2000, 4000, 1000}));
    // The right password still waits its turn, and then clears the count.
    EXPECT_EQ(guarded.enter("admin", "secreto", false, std::nullopt).outcome, Outcome::Accepted);
    // As admin's seventh attempt, the right password still waits 8000 ms. After it, the next wrong
    // password is a first failure again and waits nothing.
    EXPECT_EQ(waits.last(), 8000);
    waits.clear();
    guarded.enter("admin", "mal", false, std::nullopt);
    EXPECT_TRUE(waits.isEmpty());
    for (int i = 0; i < 20; ++i)
        guarded.enter("admin", "mal", false, std::nullopt);
    // Twenty more failures push the doubled wait up to the cap, MaxDelayMs.
    EXPECT_EQ(waits.last(), app::SignInThrottle::MaxDelayMs);
}

TEST_F(SignInTest, TheFailuresCountAcrossProgramStartsAndRegisters)
{
    // Each start of the program (or another register) has its own
    // workstation, connection and throttle over the same database.
    QList<int> firstWaits;
    {
        app::SignInThrottle counting([&](int ms) { firstWaits << ms; });
        app::SignIn first(ws, business, &counting);
        for (int i = 0; i < 4; ++i)
            first.enter("admin", "mal", false, std::nullopt);
    }
    // Four failures in the first start give one wait, 1000 ms, on the fourth.
    EXPECT_EQ(firstWaits, QList<int>({1000}));

    // The program starts again: the count was kept.
    data::Workstation again(inst.program.path() + u'/');
    again.setDatabasePassword(TestDatabase::password());
    app::BusinessDatabase againBusiness(again, inst.working.path(), inst.db.fileName());
    // A new Workstation, BusinessDatabase and throttle are built over the same database, so only
    // what the database holds can carry the count across.
    ASSERT_TRUE(againBusiness.repointDefault());
    QList<int> waits;
    app::SignInThrottle restarted([&](int ms) { waits << ms; });
    app::SignIn afterRestart(again, againBusiness, &restarted);
    EXPECT_EQ(afterRestart.enter("admin", "mal", false, std::nullopt).outcome,
              Outcome::WrongPassword);
    // The fifth failure overall waits 2000 ms, so the four earlier failures were counted.
    EXPECT_EQ(waits, QList<int>({2000}));
    // Another name is not slowed by it.
    afterRestart.enter("nadie", "mal", false, std::nullopt);
    EXPECT_EQ(waits, QList<int>({2000}));

    // The right password, after its wait, clears the count for every start.
    EXPECT_EQ(afterRestart.enter("admin", "secreto", false, std::nullopt).outcome,
              Outcome::Accepted);
    // The right password, as admin's sixth attempt, waits 4000 ms.
    EXPECT_EQ(waits.last(), 4000);
    waits.clear();
    app::SignInThrottle third([&](int ms) { waits << ms; });
    app::SignIn thirdStart(ws, business, &third);
    // A start over the fixture's own workstation fails once and waits nothing, so the count was
    // cleared where every start sees it.
    thirdStart.enter("admin", "mal", false, std::nullopt);
    EXPECT_TRUE(waits.isEmpty());
    // The second workstation's connection is released before the fixture tears down.
    again.setCnn(nullptr);
}

TEST_F(SignInTest, ACompanyDatabaseNameIsCheckedAsCreatingACompanyChecksIt)
{
    // These names leave the folder, are absolute paths, have an empty or bad part after the
    // prefix, lack the prefix, or are empty. Each is refused before any connection to it, with the
    // access-failed reason naming the file and then WrongUser.
    for (const char* name :
         {"../../etc/passwd", "/tmp/otra.db", "NOPALIA_PuntoDeVenta_a/../../b.db",
          "NOPALIA_PuntoDeVenta_.db", "NOPALIA_PuntoDeVenta_Sur Norte.db", "otra.db", ""}) {
        SCOPED_TRACE(name);
        const app::SignInResult r =
            signIn.enter("admin", "secreto", true, app::Company{"Rara", QString::fromUtf8(name)});
        EXPECT_EQ(r.outcome, Outcome::WrongUser);
        EXPECT_EQ(r.messages,
                  QStringList({app::BusinessDatabase::withReason(
                                   app::BusinessDatabase::AccessFailed,
                                   app::SignIn::BadCompanyDatabase.arg(QString::fromUtf8(name))),
                               app::SignIn::WrongUser}));
        EXPECT_TRUE(ws.hasCnn()); // back on the default database
    }
}

TEST_F(SignInTest, ChoosingACompanyWorksInItsDatabase)
{
    const app::Company sucursal = addCompany("Sucursal2");
    // companies() lists the principal company first, then the one just added.
    const QList<app::Company> companies = signIn.companies();
    ASSERT_EQ(companies.size(), 2);
    EXPECT_TRUE(app::SignIn::offersCompanies(companies));
    EXPECT_EQ(companies.first().empresa, "Principal");

    // The principal company's user does not exist there: refused, and the
    // connection goes back to the principal database.
    app::SignInResult r = signIn.enter("admin", "secreto", true, sucursal);
    EXPECT_EQ(r.outcome, Outcome::WrongUser);
    // The caption suffix is set even on refusal. multiempresaAllowed is false for a company other
    // than the principal one.
    EXPECT_EQ(r.captionSuffix, " - Sucursal2");
    EXPECT_EQ(r.multiempresaAllowed, false);
    EXPECT_EQ(signIn.companies().size(), 2);

    r = signIn.enter("otro", "clave", true, sucursal);
    EXPECT_EQ(r.outcome, Outcome::Accepted);
    // One row in Tbl_app_empresas shows the connection is on the new company's database, not the
    // principal one, which now has two.
    EXPECT_EQ(ws.cnn().scalar("select count(*) from Tbl_app_empresas").toInt(), 1);

    // The connection is pointed back at the default database before the principal company is
    // chosen.
    business.repointDefault();
    r = signIn.enter("admin", "secreto", true, companies.first());
    EXPECT_EQ(r.outcome, Outcome::Accepted);
    EXPECT_EQ(r.captionSuffix, " - Principal");
    EXPECT_EQ(r.multiempresaAllowed, true);

    r = signIn.enter("admin", "secreto", true, std::nullopt);
    EXPECT_EQ(r.captionSuffix, " - Principal");
    // With no company chosen the suffix is still " - Principal", but multiempresaAllowed is left
    // unset.
    EXPECT_FALSE(r.multiempresaAllowed.has_value());
}

TEST_F(SignInTest, AnUnreachableCompanyIsReportedWithTheReasonAndTheUserLookedUpOnTheDefault)
{
    // The file name passes the name check, but no database exists for it.
    const app::SignInResult r = signIn.enter("admin", "secreto", true,
                                             app::Company{"Perdida", "NOPALIA_PuntoDeVenta_X9.db"});
    ASSERT_EQ(r.messages.size(), 2);
    // Where to look, and the engine's reason beneath it.
    EXPECT_TRUE(r.messages[0].startsWith(
        data::EngineError::sentence(data::EngineError::Kind::MissingDatabase) + "\n\n"))
        << r.messages[0].toStdString();
    EXPECT_TRUE(r.messages[0].contains("NOPALIA_PuntoDeVenta_X9")) << r.messages[0].toStdString();
    EXPECT_EQ(r.messages[1], app::SignIn::WrongUser);
    EXPECT_TRUE(ws.hasCnn());
}

TEST_F(SignInTest, ChangingUserNeedsThatUsersPassword)
{
    // The password is stored already hashed here, unlike the clear one in the earlier test.
    const int cajero = inst.addUser("cajero", data::PasswordHash::hash("uno"));
    ws.setIdUsuario(1);
    EXPECT_EQ(signIn.changeUser(cajero, ""), app::SignIn::MissingPassword);
    EXPECT_EQ(signIn.changeUser(cajero, "secreto"), app::SignIn::WrongPasswordOnChange);
    EXPECT_EQ(ws.IdUsuario(), 1);
    // An empty string means success, and the signed-in user becomes cajero.
    EXPECT_TRUE(signIn.changeUser(cajero, "uno").isEmpty());
    EXPECT_EQ(ws.IdUsuario(), cajero);
    const QList<app::UserChoice> users = signIn.users();
    // users() returns both users, admin first and then cajero.
    ASSERT_EQ(users.size(), 2);
    EXPECT_EQ(users[0].usuario, "admin");
    EXPECT_EQ(users[1].usuario, "cajero");
}

// The sign-in window itself.
class LoginWindow : public ::testing::Test
{
protected:
    LoginWindow()
    {
        inst.pointIniAtTestDatabase();
        principal = inst.principal();
        inst.messages.shown.clear();
        // The dialog is built after the messages are cleared, so only its own messages are
        // recorded.
        login = std::make_unique<app::TFrmLogin>(*principal, inst.messages);
    }
    Installation inst;
    std::unique_ptr<app::TFrmPrincipal> principal;
    std::unique_ptr<app::TFrmLogin> login;
};

TEST_F(LoginWindow, ShowsItsCaptionsAndHidesASingleCompany)
{
    EXPECT_EQ(login->windowTitle(), "Acceso Ramblor");
    EXPECT_EQ(app::TFrmLogin::ProductCaption, "NOPALIA Punto de Venta 3");
    EXPECT_EQ(app::TFrmLogin::VersionText, "V. 15.12.2011.12.54");
    EXPECT_TRUE(login->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(login->passwordBox()->echoMode(), QLineEdit::Password);
    login->show();
    // With one company, both the company list and its label are hidden.
    EXPECT_TRUE(login->companyList()->isHidden());
    EXPECT_TRUE(login->companyLabel()->isHidden());
    login->userBox()->setText("admin");
    login->passwordBox()->setText("secreto");
    login->enterButton()->click();
    EXPECT_EQ(login->result(), QDialog::Accepted);
    // With a single company the ribbon caption gets no company suffix.
    EXPECT_EQ(principal->ribbon().caption(), "NOPALIA Punto De Venta 3.8");
}

TEST_F(LoginWindow, SeveralCompaniesAreOfferedAndTheChoiceNamesTheRibbon)
{
    inst.db.db().insertRow(QStringLiteral("Tbl_app_empresas"),
                           {{QStringLiteral("Empresa"), QStringLiteral("Norte")},
                            {QStringLiteral("BaseDeDatos"), inst.db.fileName()}});
    login->show();
    ASSERT_FALSE(login->companyList()->isHidden());
    EXPECT_EQ(login->companyList()->count(), 2);
    // Two companies are listed, and none is selected at first.
    EXPECT_EQ(login->companyList()->currentIndex(), -1);

    // A wrong password keeps the window open and selects the password.
    login->companyList()->setCurrentIndex(1);
    login->userBox()->setText("admin");
    login->passwordBox()->setText("mal");
    login->enterButton()->click();
    // A wrong password shows the WrongPassword message, keeps the dialog open and selects the
    // typed password so it can be retyped over.
    EXPECT_EQ(inst.messages.shown, QStringList(app::SignIn::WrongPassword));
    EXPECT_TRUE(login->isVisible());
    EXPECT_EQ(login->passwordBox()->selectedText(), "mal");

    login->companyList()->setCurrentIndex(1);
    login->passwordBox()->setText("secreto");
    login->enterButton()->click();
    EXPECT_EQ(login->result(), QDialog::Accepted);
    EXPECT_EQ(principal->ribbon().caption(), "NOPALIA Punto De Venta 3.8 - Norte");
    // Signing in to a company other than the principal one disables cmdMultiempresa, in line with
    // multiempresaAllowed being false for it.
    EXPECT_FALSE(principal->command("cmdMultiempresa")->isEnabled());
}

TEST_F(LoginWindow, NoCompanyChosenMeansPrincipal)
{
    inst.db.db().insertRow(QStringLiteral("Tbl_app_empresas"),
                           {{QStringLiteral("Empresa"), QStringLiteral("Norte")},
                            {QStringLiteral("BaseDeDatos"), inst.db.fileName()}});
    login->show();
    login->userBox()->setText("admin");
    login->passwordBox()->setText("secreto");
    login->enterButton()->click();
    EXPECT_EQ(login->result(), QDialog::Accepted);
    // With several companies and none chosen, the caption names Principal and cmdMultiempresa
    // stays enabled.
    EXPECT_EQ(principal->ribbon().caption(), "NOPALIA Punto De Venta 3.8 - Principal");
    EXPECT_TRUE(principal->command("cmdMultiempresa")->isEnabled());
}

TEST_F(LoginWindow, EnterMovesFromUserToPasswordAndThenSignsIn)
{
    login->show();
    login->activateWindow();
    login->userBox()->setText("admin");
    pressEnter(login->userBox());
    // Enter in the user box moves focus to the password box. Enter there signs in, accepting the
    // dialog and making user 1 the signed-in user.
    EXPECT_EQ(login->focusWidget(), login->passwordBox());
    login->passwordBox()->setText("secreto");
    pressEnter(login->passwordBox());
    EXPECT_EQ(login->result(), QDialog::Accepted);
    EXPECT_EQ(principal->workstation().IdUsuario(), 1);
}

} // namespace
