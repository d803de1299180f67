/*
 * Tests the first-start logic. It covers the refusals for typed credentials and how perform lays
 * out the folder, BaseDeDatos.ini and the database. It also covers how check sorts an installation
 * into NeedsSetup or Installed, the TFrmFirstRun window, and the administrator-only mode for an
 * installed database that has no users. request builds a valid baseline that each test then edits.
 */
#include "app/FirstRun.h"
#include "app/ui/FirstRun.h"
#include "data/DatabaseLocation.h"
#include "data/PasswordHash.h"
#include "data/Schema.h"
#include "ui/Messages.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

using namespace nopalia;
using app::FirstRun;

namespace {

// Gives an empty string when the file cannot be opened, so a missing ini never equals the expected
// path.
QString firstLine(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QTextStream(&f).readLine();
}

// A valid request: user, name, and matching password and confirmation, with an empty place and the
// demo off; with no place, the ini names the folder itself.
app::FirstRunRequest request(const QString& folder)
{
    return {folder, QString(), "dueño", "Dueño de la Tienda", "Abarrotes 1", "Abarrotes 1", false};
}

TEST(FirstRun, RefusesEmptyOrMismatchedPasswordsAndAMissingUser)
{
    // No folder is needed here, because the refusals come from the typed fields.
    const QString folder = "/nonexistent/";
    // The cases show that a user made only of spaces counts as empty, that an empty password is
    // reported before any mismatch, and that the comparison is case-sensitive ("clave" against
    // "Clave").
    const struct
    {
        QString user;
        QString password;
        QString confirmation;
        std::optional<QString> refusal;
    } cases[] = {
        {"", "clave", "clave", FirstRun::EmptyUser},
        {"  ", "clave", "clave", FirstRun::EmptyUser},
        {"admin", "", "", FirstRun::EmptyPassword},
        {"admin", "clave", "Clave", FirstRun::PasswordMismatch},
        {"admin", "clave", "", FirstRun::PasswordMismatch},
        {"admin", "clave", "clave", std::nullopt},
    };
    for (const auto& c : cases) {
        app::FirstRunRequest r = request(folder);
        r.user = c.user;
        r.password = c.password;
        r.confirmation = c.confirmation;
        EXPECT_EQ(FirstRun::refusal(r), c.refusal)
            << c.user.toStdString() << "/" << c.password.toStdString();
    }
}

TEST(FirstRun, LaysOutFolderIniAndDatabaseWithTheTypedUser)
{
    const QTemporaryDir tmp;
    const QString folder = tmp.path() + "/NOPALIA_PuntoDeVenta_3/";
    EXPECT_EQ(FirstRun::check(folder), FirstRun::State::NeedsSetup);

    app::FirstRunRequest r = request(folder);
    r.demo = true;
    FirstRun::perform(r);

    // Masking with the group and other read and execute bits must leave nothing: the folder is
    // left private to its owner.
    EXPECT_EQ(QFileInfo(folder).permissions() &
                  (QFile::ReadGroup | QFile::ReadOther | QFile::ExeGroup | QFile::ExeOther),
              QFile::Permissions());
    // With no place given, the first line of the ini is the folder itself, separator included.
    EXPECT_EQ(firstLine(folder + "BaseDeDatos.ini"), folder);
    auto db = data::DatabaseLocation::resolve(folder).open({});
    const auto user = db->query("select * from Tbl_App_Usuarios");
    ASSERT_EQ(user.size(), 1);
    EXPECT_EQ(user.first().text("Usuario"), "dueño");
    EXPECT_EQ(user.first().text("Nombre"), "Dueño de la Tienda");
    EXPECT_TRUE(data::PasswordHash::matches(user.first().text("Password"), "Abarrotes 1"));
    // The demo fills in at least 200 products; the next test shows that none are added without it.
    EXPECT_GE(db->scalar("select count(*) from Tbl_App_Productos").toInt(), 200);
    EXPECT_EQ(FirstRun::check(folder), FirstRun::State::Installed);
    // The report templates, and their spare set.
    for (const QString sub : {"Reportes/", "RestoreReports/"})
        for (const QString name :
             {"NotaMini.fr3", "CorteDeCajaLaser.fr3", "RetiroEfectivoMini.fr3"})
            EXPECT_TRUE(QFileInfo(folder + sub + name).isFile()) << (sub + name).toStdString();

    // The empty name stands for the folder itself, so the folder and both template folders are
    // checked for the same private permissions.
    for (const QString sub : {"", "Reportes/", "RestoreReports/"})
        EXPECT_EQ(QFileInfo(folder + sub).permissions() &
                      (QFile::ReadGroup | QFile::ReadOther | QFile::ExeGroup | QFile::ExeOther),
                  QFile::Permissions())
            << sub.toStdString();
}

// One layout of a folder: the ini text to write, or none, whether a database is created beside it,
// and the state check must give.
struct DamagedCase
{
    const char* name;
    const char* ini; // null: no BaseDeDatos.ini
    bool localDatabase;
    FirstRun::State expected;
};

// The first-start window is for a folder with no database and no place
// named; anything else is left as it is for the start-up to report, so the
// program is never pointed at a database by itself.
TEST(FirstRun, ADamagedInstallationIsNeverRepointedByItself)
{
    // "@" is replaced below by the folder's own path. Only two layouts need setup: a folder with
    // no ini and no database, and an ini that names the program folder itself with no database
    // beside it. Empty, blank, unreadable or share-pointing inis count as installed even with no
    // local database.
    const DamagedCase cases[] = {
        {"NoIniNoDatabase", nullptr, false, FirstRun::State::NeedsSetup},
        {"NoIniBesideADatabase", nullptr, true, FirstRun::State::Installed},
        {"EmptyIniBesideADatabase", "", true, FirstRun::State::Installed},
        {"EmptyIniAlone", "", false, FirstRun::State::Installed},
        {"BlankLinesBesideADatabase", "\n  \n", true, FirstRun::State::Installed},
        {"GarbledIni", "\x01\xff\xfe\x80garbage", true, FirstRun::State::Installed},
        {"ShareWithoutLocalDatabase", "//servidor/datos/", false, FirstRun::State::Installed},
        {"ProgramFolderWithoutDatabase", "@", false, FirstRun::State::NeedsSetup},
        // As an installation medium lays it: the folder the program runs in.
        {"RelativeProgramFolderWithoutDatabase", "./\n", false, FirstRun::State::NeedsSetup},
        {"RelativeProgramFolderBesideADatabase", "./\n", true, FirstRun::State::Installed},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QTemporaryDir tmp;
        const QString folder = tmp.path() + "/programa/";
        QDir().mkpath(folder);
        if (c.localDatabase)
            data::DatabaseLocation::resolve(folder).create({});
        QByteArray content;
        if (c.ini != nullptr) {
            // "@" becomes the absolute folder path plus a newline; any other text is written byte
            // for byte.
            content = QByteArray(c.ini) == "@" ? folder.toUtf8() + '\n' : QByteArray(c.ini);
            QFile ini(folder + "BaseDeDatos.ini");
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            ini.write(content);
        }
        EXPECT_EQ(FirstRun::check(folder), c.expected);
        if (c.expected == FirstRun::State::Installed) {
            ui::ScriptedMessages messages;
            // For an installed folder, the start-up check returns true, shows nothing and leaves
            // the ini unchanged.
            EXPECT_TRUE(app::runFirstRunIfNeeded(folder, folder, messages));
            EXPECT_TRUE(messages.shown.isEmpty());
            // BaseDeDatos.ini is left exactly as it was found.
            QFile ini(folder + "BaseDeDatos.ini");
            // The ini exists afterwards only in the cases that wrote one, so nothing creates it on
            // its own.
            EXPECT_EQ(ini.exists(), c.ini != nullptr);
            if (ini.open(QIODevice::ReadOnly)) {
                EXPECT_EQ(ini.readAll(), content);
            }
        }
    }
}

TEST(FirstRun, AnotherFolderGetsItsSeparatorAndTheProgramFolderKeepsItsOwnDatabase)
{
    const QTemporaryDir tmp;
    const QString folder = tmp.path() + "/programa/";
    app::FirstRunRequest r = request(folder);
    // The place is given without a closing separator; the ini line below shows that one is added.
    r.place = tmp.path() + "/datos";
    FirstRun::perform(r);
    EXPECT_EQ(firstLine(folder + "BaseDeDatos.ini"), tmp.path() + "/datos/");
    EXPECT_TRUE(QFileInfo::exists(tmp.path() + "/datos/NOPALIA_PuntoDeVenta.db"));
    // The printing settings of this workstation live in the program folder.
    EXPECT_TRUE(QFileInfo::exists(folder + "NOPALIA_PuntoDeVenta.db"));
    EXPECT_EQ(FirstRun::check(folder), FirstRun::State::Installed);
}

TEST(FirstRun, WindowRefusesMismatchAndCreatesOnMatch)
{
    const QTemporaryDir tmp;
    const QString folder = tmp.path() + "/casa/";
    ui::ScriptedMessages messages;
    app::TFrmFirstRun window(folder, messages);
    // The window opens with the folder already filled in as the place.
    EXPECT_EQ(window.placeBox()->text(), folder);
    EXPECT_EQ(window.demoBox()->text(), "Llenar con una tienda de ejemplo");

    window.userBox()->setText("admin");
    window.passwordBox()->setText("uno");
    window.confirmationBox()->setText("dos");
    window.createButton()->click();
    // A mismatch shows exactly one message, clears the password and creates nothing, not even the
    // folder.
    EXPECT_EQ(messages.shown, QStringList{FirstRun::PasswordMismatch});
    EXPECT_TRUE(window.passwordBox()->text().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_NE(window.result(), QDialog::Accepted);

    window.passwordBox()->setText("tres");
    window.confirmationBox()->setText("tres");
    window.createButton()->click();
    EXPECT_EQ(window.result(), QDialog::Accepted) << messages.shown.join('|').toStdString();
    EXPECT_EQ(FirstRun::check(folder), FirstRun::State::Installed);
}

TEST(FirstRun, AnInstalledDatabaseWithoutUsersAsksOnlyForTheAdministrator)
{
    const QTemporaryDir tmp;
    const QString folder = tmp.path() + "/programa/";
    QDir().mkpath(folder);
    {
        auto db = data::DatabaseLocation::resolve(folder).create({});
        // An installed schema with no rows at all, so no user exists yet.
        data::Schema::createEmpty(*db);
    }
    // As a medium lays it: the database beside the program, named relatively.
    QFile ini(folder + "BaseDeDatos.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("./\n");
    ini.close();
    EXPECT_EQ(FirstRun::check(folder), FirstRun::State::Installed);
    ASSERT_TRUE(FirstRun::lacksAdministrator(folder, folder));

    ui::ScriptedMessages messages;
    // Passing the business place puts the window in administrator-only mode, with the place fixed.
    app::TFrmFirstRun window(folder, messages, nullptr, FirstRun::businessPlace(folder));
    EXPECT_TRUE(window.administratorOnly());
    EXPECT_TRUE(window.placeBox()->isReadOnly());
    // cleanPath is used because the place the window shows may be spelled differently from the
    // folder, for example through the "./" in the ini.
    EXPECT_EQ(QDir::cleanPath(window.placeBox()->text()), QDir::cleanPath(folder));
    window.userBox()->setText("dueña");
    window.passwordBox()->setText("Nopal 24");
    window.confirmationBox()->setText("Nopal 24");
    window.createButton()->click();
    ASSERT_EQ(window.result(), QDialog::Accepted) << messages.shown.join('|').toStdString();

    EXPECT_FALSE(FirstRun::lacksAdministrator(folder, folder));
    auto db = data::DatabaseLocation::resolve(folder).open({});
    const auto users = db->query("select * from Tbl_App_Usuarios");
    ASSERT_EQ(users.size(), 1);
    EXPECT_TRUE(data::PasswordHash::matches(users.first().text("Password"), "Nopal 24"));
    // Zero products: only the administrator is added to the existing database.
    EXPECT_EQ(db->scalar("select count(*) from Tbl_App_Productos").toInt(), 0);
    // The settings file is the installer's and stays as laid.
    EXPECT_EQ(firstLine(folder + "BaseDeDatos.ini"), "./");
}

} // namespace
