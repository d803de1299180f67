/*
 * Runs the program binary as a separate process in its --init-db command-line mode. Each run gets
 * NOPALIA_HOME set to a temporary program folder, with the password fed on standard input. The
 * tests check the exit code, the error output, the files left in the folder and the database made.
 * The place is a SQLite folder or, when TestDatabase reports Postgres, a server place that the
 * test drops afterwards.
 */
#include "TestDatabase.h"

#include "app/DatabaseIni.h"
#include "app/FirstRun.h"
#include "data/DbError.h"
#include "data/PasswordHash.h"
#include "data/PgConnection.h"
#include "data/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace nopalia;
using nopalia::test::TestDatabase;

namespace {

// The exit code and standard error of one run of the binary.
struct InitRun
{
    int exitCode;
    QString err;
};

// Copies the environment and overrides NOPALIA_HOME, so the temporary folder serves as the program
// folder. Closing the write channel gives the program end of input after the given bytes. The run
// may take up to 60 seconds.
InitRun initDb(const QTemporaryDir& home, const QStringList& args, const QByteArray& input)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("NOPALIA_HOME", home.path());
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(NOPALIA_BINARY), args);
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

// The child reads the database password from the [database] group of nopalia.conf in its program
// folder.
void writePassword(const QTemporaryDir& home)
{
    QFile conf(home.filePath("nopalia.conf"));
    conf.open(QIODevice::WriteOnly);
    conf.write("[database]\npassword=" + TestDatabase::password().toUtf8() + "\n");
}

TEST(InitDatabase, CreatesAWorkingDatabaseWithTheAdministratorFromStandardInput)
{
    const QTemporaryDir home;
    writePassword(home);
    QString place;
    bool dropAfter = false;
    // On Postgres, a place that already holds a database is skipped rather than touched; otherwise
    // the test drops the one it creates at the end.
    if (TestDatabase::onPostgres()) {
        place = TestDatabase::pgPlace();
        const auto loc = data::DatabaseLocation::resolve(place);
        if (loc.exists(TestDatabase::password()))
            GTEST_SKIP() << "the server already holds a business database; not touching it";
        dropAfter = true;
    } else {
        // A folder that does not exist yet, written without its closing
        // separator: the database still goes inside it.
        place = home.path() + "/datos";
    }
    const InitRun r =
        initDb(home, {"--init-db", place, "--admin-user", "dueño"}, "Clave Segura\nignored\n");
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The program folder gets the report templates.
    EXPECT_TRUE(QFileInfo(home.filePath("Reportes/CorteDeCajaMini.fr3")).isFile());
    EXPECT_TRUE(QFileInfo(home.filePath("RestoreReports/CorteDeCajaMini.fr3")).isFile());
    {
        // On SQLite, the separator is added back because the place was given without one.
        const auto loc = data::DatabaseLocation::resolve(
            TestDatabase::onPostgres() ? place : place + QLatin1Char('/'));
        auto db = loc.open(TestDatabase::password());
        EXPECT_EQ(data::Schema::version(*db), data::Schema::latestVersion());
        const auto admin = db->query("select * from Tbl_App_Usuarios where Usuario = ?", {"dueño"});
        ASSERT_EQ(admin.size(), 1);
        EXPECT_TRUE(data::PasswordHash::matches(admin.first().text("Password"), "Clave Segura"));

        // Running it again must not touch the database it made.
        const InitRun again = initDb(home, {"--init-db", place, "--admin-user", "otro"}, "x\n");
        EXPECT_NE(again.exitCode, 0);
        EXPECT_FALSE(again.err.isEmpty());
        EXPECT_EQ(db->scalar("select count(*) from Tbl_App_Usuarios").toInt(), 1);
    }
    // Drops only the Postgres database this test created.
    if (dropAfter)
        data::PgConnection::dropDatabase(data::DatabaseLocation::resolve(place).pg(),
                                         TestDatabase::password());
}

TEST(InitDatabase, TheProgramFolderGetsAnIniPointingAtTheNewDatabaseUnlessItHasOne)
{
    if (TestDatabase::onPostgres())
        GTEST_SKIP() << "a folder of the test's own";
    const QTemporaryDir home;
    writePassword(home);
    const QString place = home.path() + "/tienda";
    const InitRun r = initDb(home, {"--init-db", place, "--admin-user", "admin"}, "clave\n");
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString ini = home.filePath("BaseDeDatos.ini");
    EXPECT_EQ(app::DatabaseIni::readPlace(ini), place + '/');
    // The ini must not be readable by the group or by others.
    EXPECT_EQ(QFileInfo(ini).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    // The program folder's own database holds this register's printing.
    EXPECT_TRUE(QFileInfo(home.filePath("NOPALIA_PuntoDeVenta.db")).isFile());
    EXPECT_EQ(app::FirstRun::check(home.path() + '/'), app::FirstRun::State::Installed);

    // A second database leaves the place the program already uses alone.
    const InitRun other =
        initDb(home, {"--init-db", home.path() + "/otra/", "--admin-user", "admin"}, "clave\n");
    ASSERT_EQ(other.exitCode, 0) << other.err.toStdString();
    EXPECT_EQ(app::DatabaseIni::readPlace(ini), place + '/');
}

TEST(InitDatabase, HelpPrintsTheOptionsAndAMistakeIsRefusedWithoutAWindow)
{
    const QTemporaryDir home;
    // Both spellings of help must print every option and exit with 0; a run that fails to finish
    // means the window started instead.
    for (const char* help : {"--help", "-h"}) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("NOPALIA_HOME", home.path());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(NOPALIA_BINARY), {QString::fromLatin1(help)});
        ASSERT_TRUE(p.waitForFinished(30000)) << "the window started";
        EXPECT_EQ(p.exitCode(), 0);
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        for (const char* option : {"--init-db", "--admin-user", "--demo", "--empty", "--help"})
            EXPECT_TRUE(out.contains(QLatin1String(option))) << option << out.toStdString();
    }
    // Nothing is made in the program folder by either.
    EXPECT_TRUE(QDir(home.path()).isEmpty());

    const InitRun wrong = initDb(home, {"--sin-esto"}, {});
    // An unknown option exits with 2, and the error names the option.
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_TRUE(wrong.err.contains("sin-esto")) << wrong.err.toStdString();
}

TEST(InitDatabase, RefusesMissingArgumentsAndUnreachablePlaces)
{
    const QTemporaryDir home;
    writePassword(home);
    const struct
    {
        QStringList args;
        QByteArray input;
    } cases[] = {
        {{"--init-db", home.path() + "/a/", "--admin-user", "admin"}, ""},     // no password
        {{"--init-db", home.path() + "/b/"}, "clave\n"},                       // no user
        {{"--init-db"}, "clave\n"},                                            // no place
        {{"--init-db", "/proc/nopalia/", "--admin-user", "admin"}, "clave\n"}, // cannot be made
        {{"--init-db", "postgresql://nadie@127.0.0.1:1/", "--admin-user", "admin"}, "clave\n"},
    };
    // The cases cover a missing password (empty input), a missing user, a missing place, a folder
    // under /proc that cannot be made, and a Postgres address on port 1; each must exit non-zero
    // with some error text.
    for (const auto& c : cases) {
        const InitRun r = initDb(home, c.args, c.input);
        EXPECT_NE(r.exitCode, 0) << c.args.join(' ').toStdString();
        EXPECT_FALSE(r.err.trimmed().isEmpty()) << c.args.join(' ').toStdString();
    }
}

} // namespace
