/*
 * Drives the program's start through an Installation fixture and checks what the user is told and
 * what is left open. It covers which messages appear, which of the two connections the workstation
 * holds, and whether the sign-in window then admits the administrator. It also checks how settings
 * combine, when the updater starts, and how schema versions newer or older than the program's are
 * handled. The last cases cover how the nopalia.conf beside the program is read, warned about and
 * rewritten. Each case builds a fresh Installation and arranges the ini, databases and conf before
 * calling principal(), because the checks read the messages recorded while that call runs.
 */
#include "AppFixture.h"

#include "app/BusinessDatabase.h"
#include "app/Startup.h"
#include "app/ui/login.h"
#include "data/EngineError.h"
#include "data/ProgramFolder.h"
#include "data/Schema.h"
#include "data/SecretBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

using namespace nopalia;
using nopalia::test::Installation;
using nopalia::test::TestDatabase;

namespace {

// Expected wording when the business database cannot be reached, compared only after
// withoutReasons has cut off the reason that follows it.
const QString BusinessFailed = QStringLiteral(
    "No ha sido posible accesar la base de datos, por favor checa la configuración de red, "
    "gracias");

// Literal: the program's own constant may not be made yet when the cases are.
const QString ConfigurationProblem =
    QStringLiteral("No ha sido posible usar la base de datos de configuración de este equipo");
// Built from the engine's own sentence instead of written out, so the expectation follows that
// wording wherever it is defined.
const QString NoDatabaseThere =
    data::EngineError::sentence(data::EngineError::Kind::MissingDatabase);

// One start-up scenario: how the ini is written, whether a configuration database exists, and the
// messages expected with their reasons removed.
struct StartupCase
{
    const char* name;
    // 0 no ini, 1 ini at the test database, 2 the program folder without its
    // trailing separator, 3 an empty ini
    int ini;
    // Whether the configuration database is created before start; it alone decides hasCnn2 and
    // whether ConfigurationProblem is expected.
    bool configuration;
    // Messages in the order shown, each cut at its first blank line; empty when start-up shows
    // nothing.
    QStringList expected;
};

class StartupMessages : public ::testing::TestWithParam<StartupCase>
{};

// The messages without the reasons shown beneath them; each failure must
// carry one.
QStringList withoutReasons(const QStringList& shown)
{
    QStringList out;
    for (const QString& m : shown) {
        // The reason begins after the first blank line: "A\n\nB" gives cut 1 and keeps "A". With
        // no blank line cut is -1 and the expectation fails, as it does for cut 0, a message that
        // starts with the blank line.
        const qsizetype cut = m.indexOf(QStringLiteral("\n\n"));
        EXPECT_GT(cut, 0) << "no reason beneath: " << m.toStdString();
        // When nothing was cut the whole message is kept, so the list comparison still shows what
        // appeared.
        out << m.left(cut < 0 ? m.size() : cut);
    }
    return out;
}

TEST_P(StartupMessages, EachFailureGivesItsMessageAndTheSignInStillComes)
{
    const StartupCase& c = GetParam();
    Installation inst;
    // Case 0 writes no ini at all; case 2 names the program folder in native separators with no
    // trailing one, which is expected to give the missing-database sentence rather than the
    // network failure.
    switch (c.ini) {
    case 1:
        inst.pointIniAtTestDatabase();
        break;
    case 2:
        inst.writeIni(QDir::toNativeSeparators(inst.program.path()) + u'\n');
        break;
    case 3:
        inst.writeIni({});
        break;
    default:
        break;
    }
    // Kept alive for the whole case, through start-up and the sign-in below.
    std::unique_ptr<data::Connection> configuration;
    if (c.configuration)
        configuration = inst.createConfigurationDatabase();

    // Start-up happens here; every message it shows is recorded in inst.messages.shown.
    auto principal = inst.principal();
    EXPECT_EQ(withoutReasons(inst.messages.shown), c.expected);
    // Only the ini that points at the test database gives the business connection; the
    // configuration connection depends only on that database having been created.
    EXPECT_EQ(principal->workstation().hasCnn(), c.ini == 1);
    EXPECT_EQ(principal->workstation().hasCnn2(), c.configuration);

    // The sign-in window follows; with the database reachable the
    // administrator gets in, otherwise the attempt is refused.
    app::TFrmLogin login(*principal, inst.messages);
    login.reloadCompanies();
    login.userBox()->setText(QStringLiteral("admin"));
    login.passwordBox()->setText(QStringLiteral("secreto"));
    // Cleared so that only the sign-in's own messages are counted below.
    inst.messages.shown.clear();
    login.enterButton()->click();
    EXPECT_EQ(login.result() == QDialog::Accepted, c.ini == 1);
    if (c.ini != 1) {
        // A refused sign-in shows two messages: the wrong-user notice, then the database failure,
        // which is the missing-database sentence for a folder without separator and the access
        // failure for any other broken ini.
        ASSERT_EQ(inst.messages.shown.size(), 2);
        EXPECT_EQ(inst.messages.shown[0], app::SignIn::WrongUser);
        EXPECT_EQ(withoutReasons({inst.messages.shown[1]}),
                  QStringList(c.ini == 2 ? NoDatabaseThere : app::BusinessDatabase::AccessFailed));
    }
}

// Each case's name field becomes its test-name suffix, so failures name the scenario.
INSTANTIATE_TEST_SUITE_P(
    Startup, StartupMessages,
    ::testing::Values(StartupCase{"Reachable", 1, true, {}},
                      StartupCase{"MissingIni", 0, true, {BusinessFailed}},
                      // A place of a file that is not there says where to look.
                      StartupCase{"FolderWithoutSeparator", 2, true, {NoDatabaseThere}},
                      StartupCase{"EmptyIni", 3, true, {BusinessFailed}},
                      StartupCase{"MissingConfiguration", 1, false, {ConfigurationProblem}},
                      StartupCase{
                          "NothingReachable", 0, false, {BusinessFailed, ConfigurationProblem}}),
    [](const auto& param) { return std::string(param.param.name); });

// Id 54 is set to 2 in the configuration database and 1 in the business one; ModoVenta coming out
// as 2 shows the configuration row is used, while NombreEmpresa comes from the business row with
// Id 2.
TEST(Startup, SettingsComeFromBothDatabasesAndPrintingOnlyFromTheConfiguration)
{
    Installation inst;
    inst.pointIniAtTestDatabase();
    auto configuration = inst.createConfigurationDatabase();
    configuration->exec("update Tbl_App_Configuracion set Valor = '2' where Id = 54");
    inst.db.db().exec("update Tbl_App_Configuracion set Valor = '1' where Id = 54");
    inst.db.db().exec(
        "update Tbl_App_Configuracion set Valor = 'Tlapalería Don Juan' where Id = 2");
    auto principal = inst.principal();
    EXPECT_TRUE(inst.messages.shown.isEmpty());
    EXPECT_EQ(principal->workstation().settings().whole(data::Setting::ModoVenta), 2);
    EXPECT_EQ(principal->workstation().settings().text(data::Setting::NombreEmpresa),
              "Tlapalería Don Juan");
}

TEST(Startup, ANonWholeNumberStopsTheReadWithTheDatabaseMessage)
{
    Installation inst;
    inst.pointIniAtTestDatabase();
    auto configuration = inst.createConfigurationDatabase();
    configuration->exec("update Tbl_App_Configuracion set Valor = '2' where Id = 54");
    inst.db.db().exec("update Tbl_App_Configuracion set Valor = 'Mi Tienda' where Id = 2");
    inst.db.db().exec("update Tbl_App_Configuracion set Valor = 'ancho' where Id = 26");
    inst.db.db().exec("update Tbl_App_Configuracion set Valor = '40' where Id = 27");
    auto principal = inst.principal();
    // The business rows are read first: the name is stored, then the text "ancho" at Id 26 stops
    // the read with exactly one message that names it, so AnchoPrecio and everything after stays
    // 0.
    ASSERT_EQ(inst.messages.shown.size(), 1);
    EXPECT_TRUE(inst.messages.shown.first().contains("ancho"));
    const data::SettingsStore& s = principal->workstation().settings();
    EXPECT_EQ(s.text(data::Setting::NombreEmpresa), "Mi Tienda");
    EXPECT_EQ(s.whole(data::Setting::AnchoPrecio), 0);
    EXPECT_EQ(s.whole(data::Setting::ModoVenta), 0); // the workstation's settings are never reached
}

// The value written to row Id 1 of the business configuration, and whether the updater should then
// be launched.
struct UpdaterCase
{
    const char* name;
    const char* valor; // null: no row
    bool starts;
};

class UpdaterRule : public ::testing::TestWithParam<UpdaterCase>
{};

TEST_P(UpdaterRule, OnlyExactlyOneStartsTheUpdaterAndItsTimer)
{
    const UpdaterCase& c = GetParam();
    Installation inst;
    inst.pointIniAtTestDatabase();
    // Only the exact text "1" starts it; "0", an empty value, a leading space and a missing row
    // each leave the launcher untouched and the timer idle.
    if (c.valor)
        inst.db.db().exec("update Tbl_App_Configuracion set Valor = ? where Id = 1",
                          {QString::fromLatin1(c.valor)});
    else
        inst.db.db().exec("delete from Tbl_App_Configuracion where Id = 1");
    auto principal = inst.principal();
    EXPECT_EQ(inst.launcher.launches, c.starts ? 1 : 0);
    EXPECT_EQ(principal->updaterTimer().isActive(), c.starts);
    // The interval is 30 minutes, 1,800,000 ms, even in the cases where the timer is not running.
    EXPECT_EQ(principal->updaterTimer().interval(), 30 * 60 * 1000);
}

INSTANTIATE_TEST_SUITE_P(Startup, UpdaterRule,
                         ::testing::Values(UpdaterCase{"One", "1", true},
                                           UpdaterCase{"Zero", "0", false},
                                           UpdaterCase{"Empty", "", false},
                                           UpdaterCase{"Spaced", " 1", false},
                                           UpdaterCase{"NoRow", nullptr, false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(Startup, AnEmptyIniNamesTheReasonAndOpensNoOtherDatabase)
{
    Installation inst;
    inst.writeIni({});
    // A database in the program folder is not taken instead.
    auto local = inst.createConfigurationDatabase();
    auto principal = inst.principal();
    ASSERT_EQ(inst.messages.shown.size(), 1);
    // The whole text is the access failure, a blank line, then the ini's path in the working
    // folder followed by the empty-file wording; the database in the program folder serves only as
    // the second connection.
    EXPECT_EQ(inst.messages.shown.first(),
              app::BusinessDatabase::AccessFailed + QStringLiteral("\n\n") +
                  QDir(inst.working.path()).filePath("BaseDeDatos.ini") +
                  QStringLiteral(" está vacío"));
    EXPECT_FALSE(principal->workstation().hasCnn());
    EXPECT_TRUE(principal->workstation().hasCnn2());
}

TEST(Startup, ANewerDatabaseIsRefusedOnceNamingBothVersionsAndNoSignInFollows)
{
    // Shared business database, and a single register's one file.
    for (const bool oneFile : {false, true}) {
        SCOPED_TRACE(oneFile ? "one file" : "shared");
        // The one-file layout runs only off PostgreSQL; the shared layout runs on both.
        if (oneFile && TestDatabase::onPostgres())
            continue;
        Installation inst;
        std::unique_ptr<data::Connection> own;
        data::Connection* business = &inst.db.db();
        // One file: the ini names the program folder with a trailing slash and the configuration
        // database also serves as the business one.
        if (oneFile) {
            inst.writeIni(inst.program.path() + QStringLiteral("/\n"));
            own = inst.createConfigurationDatabase();
            business = own.get();
        } else {
            inst.pointIniAtTestDatabase();
            own = inst.createConfigurationDatabase();
        }
        // One past the latest version the program knows: if the latest is 7, the database is
        // marked 8.
        const int newer = data::Schema::latestVersion() + 1;
        business->exec("update Tbl_App_VersionEsquema set Version = ?", {newer});
        app::PrincipalServices services = inst.services();
        // The frame is built directly from these services instead of through principal(), so the
        // business file name set here is the one used.
        if (oneFile)
            services.businessFile = QString::fromLatin1(data::DatabaseLocation::BusinessFile);
        auto principal = std::make_unique<app::TFrmPrincipal>(services);
        // Exactly one message: the refusal is reported once, not again by later steps of start-up.
        ASSERT_EQ(inst.messages.shown.size(), 1) << inst.messages.shown.join("|").toStdString();
        const QString shown = inst.messages.shown.first();
        // Nothing about the network: the file is fine, the program is old.
        EXPECT_TRUE(
            shown.startsWith(data::EngineError::sentence(data::EngineError::Kind::NewerDatabase)))
            << shown.toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("red"))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("versión %1").arg(newer))) << shown.toStdString();
        EXPECT_TRUE(
            shown.contains(QStringLiteral("versión %1").arg(data::Schema::latestVersion())));
        EXPECT_FALSE(principal->workstation().hasCnn());
        // The program ends instead of offering a sign-in that cannot succeed.
        EXPECT_TRUE(principal->businessDatabase().refused());
        EXPECT_EQ(data::Schema::version(*business), newer); // left as it was
    }
}

TEST(Startup, AnOlderDatabaseIsUpgradedOnOpeningAndRenamedUsersAreReported)
{
    Installation inst;
    inst.pointIniAtTestDatabase();
    auto configuration = inst.createConfigurationDatabase();
    // As a database of the version before names were unique would be.
    inst.db.db().execScript("DROP INDEX ux_tbl_app_usuarios_usuario");
    inst.db.db().exec("update Tbl_App_VersionEsquema set Version = ?", {6});
    // With the unique index gone a second user named admin can be added; its Id is what the rename
    // message and the new name use.
    const int twin = inst.addUser("admin", "otra");
    auto principal = inst.principal();
    // Two messages: the upgrade notice first, then the renamed users.
    ASSERT_EQ(inst.messages.shown.size(), 2) << inst.messages.shown.join("|").toStdString();
    // Told once that it was upgraded, and where the copy from before is.
    EXPECT_TRUE(inst.messages.shown.first().contains(
        QStringLiteral("versión %1").arg(data::Schema::latestVersion())));
    // The name of the copy kept from before, holding ".v6-", is checked only off PostgreSQL.
    if (!TestDatabase::onPostgres()) {
        EXPECT_TRUE(inst.messages.shown.first().contains(".v6-"))
            << inst.messages.shown.first().toStdString();
    }
    // The duplicate takes its own Id as suffix: Id 5 would become "admin_5", the name used to sign
    // in below.
    EXPECT_TRUE(inst.messages.shown.last().contains(
        QStringLiteral("\"admin\" (Id %1) ahora es \"admin_%1\"").arg(twin)))
        << inst.messages.shown.last().toStdString();
    EXPECT_FALSE(principal->businessDatabase().refused());
    ASSERT_TRUE(principal->workstation().hasCnn());
    EXPECT_EQ(data::Schema::version(inst.db.db()), data::Schema::latestVersion());

    // The first admin signs in as before; the renamed one under the new name.
    app::TFrmLogin login(*principal, inst.messages);
    login.reloadCompanies();
    login.userBox()->setText(QStringLiteral("admin_%1").arg(twin));
    login.passwordBox()->setText(QStringLiteral("otra"));
    login.enterButton()->click();
    EXPECT_EQ(login.result(), QDialog::Accepted);
    EXPECT_EQ(principal->workstation().IdUsuario(), twin);
}

struct ConfCase
{
    const char* name;
    QByteArray content; // empty: a folder stands where the file should be
    // Text that must appear somewhere in the first message.
    const char* reason;
};

TEST(Startup, AnUnusableConfIsReportedAndTheBuiltInPasswordIsNotTried)
{
    // Each content breaks the conf in a different way; the 11 MB password exceeds the 64 KB limit
    // that the expected reason names.
    const ConfCase cases[] = {
        {"Garbled", "[database]\npassword qrv507\n", "la línea 2"},
        {"NotText", QByteArray("[database]\npassword=\xff\xfe\n"), "no es texto"},
        {"TooLarge", "[database]\npassword=" + QByteArray(11 * 1024 * 1024, 'x') + "\n",
         "demasiado grande (más de 64 KB)"},
        {"BadSslMode", "[database]\nsslmode=siempre\n", "sslmode «siempre»"},
        {"Folder", QByteArray(), "no es un archivo normal"},
    };
    for (const ConfCase& c : cases) {
        SCOPED_TRACE(c.name);
        Installation inst;
        inst.pointIniAtTestDatabase();
        auto configuration = inst.createConfigurationDatabase();
        const QString conf = QDir(inst.program.path()).filePath("nopalia.conf");
        // An empty content makes a folder at the conf's path, so the reader meets a directory
        // instead of a file.
        if (c.content.isEmpty()) {
            QDir().mkpath(conf);
        } else {
            QFile file(conf);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.content);
            file.close();
            // Owner-only permissions keep the readable-by-others warning out, so the first message
            // is the read failure.
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        }
        auto principal = inst.principal();
        ASSERT_FALSE(inst.messages.shown.isEmpty());
        const QString first = inst.messages.shown.first();
        EXPECT_TRUE(first.startsWith(QStringLiteral("No se pudo usar la configuración ") + conf))
            << first.toStdString();
        EXPECT_TRUE(first.contains(QString::fromUtf8(c.reason))) << first.toStdString();
        // The password stays empty: a conf that cannot be used does not fall back to any built-in
        // password.
        EXPECT_TRUE(principal->workstation().databasePassword().isEmpty());
        // On PostgreSQL the server then refuses; an SQLite file needs none.
        EXPECT_EQ(principal->workstation().hasCnn(), !TestDatabase::onPostgres());
    }
}

TEST(Startup, AConfOthersCanReadIsWarnedAboutAndStillUsed)
{
    Installation inst;
    inst.pointIniAtTestDatabase();
    auto configuration = inst.createConfigurationDatabase();
    QFile file(QDir(inst.program.path()).filePath("nopalia.conf"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A comment line, a quoted password and a valid sslmode; the password must come out without
    // its quotes to match below.
    file.write("; instalación de prueba\n[database]\npassword=\"" +
               TestDatabase::password().toUtf8() + "\"\nsslmode=prefer\n");
    file.close();
    // Readable by group and others, which gives exactly one message pointing to chmod 600 while
    // the password is still used.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    auto principal = inst.principal();
    ASSERT_EQ(inst.messages.shown.size(), 1);
    EXPECT_TRUE(inst.messages.shown.first().contains("chmod 600"));
    EXPECT_EQ(principal->workstation().databasePassword(), TestDatabase::password());
    EXPECT_TRUE(principal->workstation().hasCnn());
}

TEST(Startup, ADatabasePasswordLeftInClearIsSealedAndStillWorks)
{
    Installation inst;
    inst.pointIniAtTestDatabase();
    auto configuration = inst.createConfigurationDatabase();
    const QString path = QDir(inst.program.path()).filePath("nopalia.conf");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The password is written in clear and unquoted.
    file.write("; la de siempre\n[database]\npassword=" + TestDatabase::password().toUtf8() + "\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    auto principal = inst.principal();
    EXPECT_TRUE(inst.messages.shown.isEmpty()) << inst.messages.shown.join("|").toStdString();
    EXPECT_TRUE(principal->workstation().hasCnn());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    file.close();
    // After start the clear password is gone from the file, a value marked "sbx1:" stands in its
    // place, and the leading comment line is kept.
    EXPECT_FALSE(written.contains(TestDatabase::password().toUtf8())) << written.constData();
    EXPECT_TRUE(written.contains("sbx1:")) << written.constData();
    EXPECT_TRUE(written.startsWith("; la de siempre\n")) << written.constData();
    // The next start reads the sealed one.
    auto again = inst.principal();
    EXPECT_EQ(again->workstation().databasePassword(), TestDatabase::password());
}

TEST(Startup, TheSslModeOfTheConfIsWhatTheServerIsAskedFor)
{
    if (!TestDatabase::onPostgres())
        GTEST_SKIP() << "a setting of the PostgreSQL connection";
    for (const char* mode : {"require", "disable"}) {
        SCOPED_TRACE(mode);
        Installation inst;
        inst.pointIniAtTestDatabase();
        auto configuration = inst.createConfigurationDatabase();
        QFile file(QDir(inst.program.path()).filePath("nopalia.conf"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[database]\npassword=" + TestDatabase::password().toUtf8() +
                   "\nsslmode=" + mode + "\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        auto principal = inst.principal();
        // The test server offers no TLS: asking for it is refused by libpq.
        const bool required = QByteArray(mode) == "require";
        // "require" fails with one message mentioning SSL; "disable" connects.
        EXPECT_EQ(principal->workstation().hasCnn(), !required);
        if (required) {
            ASSERT_EQ(inst.messages.shown.size(), 1);
            EXPECT_TRUE(inst.messages.shown.first().contains("SSL"))
                << inst.messages.shown.first().toStdString();
        }
    }
}

TEST(Startup, TheUpdaterIsStartedFromTheWorkingFolderAndAMissingOneIsIgnored)
{
    QTemporaryDir working;
    app::ProcessUpdaterLauncher launcher(working.path());
    launcher.launch(); // nothing there: nothing happens, nothing thrown

#ifndef Q_OS_WIN
    // The launcher's program path lies in the working folder; the script placed there creates a
    // file named started when it runs.
    QFile script(launcher.program());
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\ntouch started\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    launcher.launch();
    const QString mark = working.filePath("started");
    // The launch is not waited for, so the test polls for the mark up to 200 times at 25 ms, five
    // seconds in all.
    for (int i = 0; i < 200 && !QFileInfo::exists(mark); ++i)
        QThread::msleep(25);
    EXPECT_TRUE(QFileInfo::exists(mark));
#endif
}

} // namespace
