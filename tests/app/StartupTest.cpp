#include "AppFixture.h"

#include "app/BusinessDatabase.h"
#include "app/Startup.h"
#include "app/ui/login.h"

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

namespace {

const QString BusinessFailed = QStringLiteral(
    "No ha sido posible accesar la base de datos, por favor checa la configuración de red, "
    "gracias");
const QString ConfigurationFailed =
    QStringLiteral("No ha sido posible accesar la base de datos de configuración, por favor "
                   "checa la configuración de red, gracias");

struct StartupCase
{
    const char* name;
    // 0 no ini, 1 ini at the test database, 2 the program folder without its
    // trailing separator, 3 an empty ini
    int ini;
    bool configuration;
    QStringList expected;
};

class StartupMessages : public ::testing::TestWithParam<StartupCase>
{};

TEST_P(StartupMessages, EachFailureGivesItsMessageAndTheSignInStillComes)
{
    const StartupCase& c = GetParam();
    Installation inst;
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
    std::unique_ptr<data::Connection> configuration;
    if (c.configuration)
        configuration = inst.createConfigurationDatabase();

    auto principal = inst.principal();
    EXPECT_EQ(inst.messages.shown, c.expected);
    EXPECT_EQ(principal->workstation().hasCnn(), c.ini == 1);
    EXPECT_EQ(principal->workstation().hasCnn2(), c.configuration);

    // The sign-in window follows; with the database reachable the
    // administrator gets in, otherwise the attempt is refused.
    app::TFrmLogin login(*principal, inst.messages);
    login.reloadCompanies();
    login.userBox()->setText(QStringLiteral("admin"));
    login.passwordBox()->setText(QStringLiteral("secreto"));
    inst.messages.shown.clear();
    login.enterButton()->click();
    EXPECT_EQ(login.result() == QDialog::Accepted, c.ini == 1);
    if (c.ini != 1) {
        EXPECT_EQ(inst.messages.shown,
                  QStringList({app::SignIn::WrongUser, app::BusinessDatabase::AccessFailed}));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Startup, StartupMessages,
    ::testing::Values(StartupCase{"Reachable", 1, true, {}},
                      StartupCase{"MissingIni", 0, true, {BusinessFailed}},
                      StartupCase{"FolderWithoutSeparator", 2, true, {BusinessFailed}},
                      StartupCase{"EmptyIni", 3, true, {BusinessFailed}},
                      StartupCase{"MissingConfiguration", 1, false, {ConfigurationFailed}},
                      StartupCase{
                          "NothingReachable", 0, false, {BusinessFailed, ConfigurationFailed}}),
    [](const auto& param) { return std::string(param.param.name); });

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
    ASSERT_EQ(inst.messages.shown.size(), 1);
    EXPECT_TRUE(inst.messages.shown.first().contains("ancho"));
    const data::SettingsStore& s = principal->workstation().settings();
    EXPECT_EQ(s.text(data::Setting::NombreEmpresa), "Mi Tienda");
    EXPECT_EQ(s.whole(data::Setting::AnchoPrecio), 0);
    EXPECT_EQ(s.whole(data::Setting::ModoVenta), 0); // the workstation's settings are never reached
}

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
    if (c.valor)
        inst.db.db().exec("update Tbl_App_Configuracion set Valor = ? where Id = 1",
                          {QString::fromLatin1(c.valor)});
    else
        inst.db.db().exec("delete from Tbl_App_Configuracion where Id = 1");
    auto principal = inst.principal();
    EXPECT_EQ(inst.launcher.launches, c.starts ? 1 : 0);
    EXPECT_EQ(principal->updaterTimer().isActive(), c.starts);
    EXPECT_EQ(principal->updaterTimer().interval(), 30 * 60 * 1000);
}

INSTANTIATE_TEST_SUITE_P(Startup, UpdaterRule,
                         ::testing::Values(UpdaterCase{"One", "1", true},
                                           UpdaterCase{"Zero", "0", false},
                                           UpdaterCase{"Empty", "", false},
                                           UpdaterCase{"Spaced", " 1", false},
                                           UpdaterCase{"NoRow", nullptr, false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(Startup, TheUpdaterIsStartedFromTheWorkingFolderAndAMissingOneIsIgnored)
{
    QTemporaryDir working;
    app::ProcessUpdaterLauncher launcher(working.path());
    launcher.launch(); // nothing there: nothing happens, nothing thrown

#ifndef Q_OS_WIN
    QFile script(launcher.program());
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\ntouch started\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    launcher.launch();
    const QString mark = working.filePath("started");
    for (int i = 0; i < 200 && !QFileInfo::exists(mark); ++i)
        QThread::msleep(25);
    EXPECT_TRUE(QFileInfo::exists(mark));
#endif
}

} // namespace
