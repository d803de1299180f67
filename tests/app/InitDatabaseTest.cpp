#include "TestDatabase.h"

#include "data/DbError.h"
#include "data/PasswordHash.h"
#include "data/PgConnection.h"
#include "data/Schema.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace nopalia;
using nopalia::test::TestDatabase;

namespace {

struct InitRun
{
    int exitCode;
    QString err;
};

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
    if (dropAfter)
        data::PgConnection::dropDatabase(data::DatabaseLocation::resolve(place).pg(),
                                         TestDatabase::password());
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
    for (const auto& c : cases) {
        const InitRun r = initDb(home, c.args, c.input);
        EXPECT_NE(r.exitCode, 0) << c.args.join(' ').toStdString();
        EXPECT_FALSE(r.err.trimmed().isEmpty()) << c.args.join(' ').toStdString();
    }
}

} // namespace
