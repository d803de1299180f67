#include "TestDatabase.h"

#include "data/DbError.h"
#include "data/PgConnection.h"
#include "data/SqliteConnection.h"
#include "data/Transaction.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace nopalia;
using nopalia::test::TestDatabase;

namespace {

TEST(OpenFailure, AFolderWithoutItsTrailingSeparatorFailsInsteadOfCreatingAFile)
{
    QTemporaryDir dir;
    // Line 1 without the separator: folder and file name run together.
    const auto loc = data::DatabaseLocation::resolve(dir.path());
    EXPECT_THROW(loc.open({}), data::DbError);
    EXPECT_FALSE(QFile::exists(loc.path()));
}

TEST(OpenFailure, UnreadableAndNonDatabaseFilesGiveTheEngineMessage)
{
    QTemporaryDir dir;
    const QString junk = dir.filePath("NOPALIA_PuntoDeVenta.db");
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    try {
        data::SqliteConnection c(junk);
        FAIL() << "opened a file that is not a database";
    } catch (const data::DbError& e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
    EXPECT_THROW(
        data::SqliteConnection("/proc/no/such/folder/x.db", data::SqliteConnection::Mode::Create),
        data::DbError);
}

TEST(OpenFailure, ALockedSqliteDatabaseGivesDbErrorNotAHang)
{
    if (TestDatabase::onPostgres())
        GTEST_SKIP() << "file locking is SQLite's";
    TestDatabase t;
    data::Transaction holding(t.db());
    t.db().exec("insert into Tbl_App_Familias (Nombre) values ('x')");
    data::SqliteConnection other(t.location().path(), data::SqliteConnection::Mode::OpenExisting,
                                 100);
    try {
        data::Transaction tx(other);
        FAIL() << "took a write lock another register holds";
    } catch (const data::DbError& e) {
        // Told to the cashier in Spanish; the engine's words kept beside.
        EXPECT_TRUE(e.isConflict());
        EXPECT_EQ(e.message(), data::DbError::ConflictMessage);
        EXPECT_TRUE(e.detail().contains("locked")) << e.detail().toStdString();
    }
}

TEST(OpenFailure, WrongPostgresPasswordOrMissingDatabaseGiveTheServerMessage)
{
    if (!TestDatabase::onPostgres())
        GTEST_SKIP() << "needs the PostgreSQL server of the test run";
    const auto loc = data::DatabaseLocation::resolve(TestDatabase::pgPlace(), "postgres");
    try {
        loc.open(QStringLiteral("not-the-password"));
        FAIL() << "connected with a wrong password";
    } catch (const data::DbError& e) {
        EXPECT_TRUE(e.message().contains("password", Qt::CaseInsensitive))
            << e.message().toStdString();
    }
    const auto missing =
        data::DatabaseLocation::resolve(TestDatabase::pgPlace(), "no_such_database_x.db");
    EXPECT_THROW(missing.open(TestDatabase::password()), data::DbError);
}

TEST(OpenFailure, MalformedPostgresLocationsAreRefused)
{
    for (const char* place : {"postgresql://localhost:5432/", "postgresql://u@h:5432/otro/"}) {
        const auto loc = data::DatabaseLocation::resolve(QString::fromLatin1(place));
        EXPECT_FALSE(loc.isValid()) << place;
        EXPECT_THROW(loc.open({}), data::DbError) << place;
    }
    const auto ok = data::DatabaseLocation::resolve("postgresql://caja@192.168.1.5:5433/");
    ASSERT_TRUE(ok.isValid());
    EXPECT_EQ(ok.pg().database, "NOPALIA_PuntoDeVenta");
    EXPECT_EQ(ok.pg().port, 5433);
    EXPECT_EQ(ok.pg().user, "caja");
}

TEST(OpenFailure, PlaceholdersInsideLiteralsAreLeftAlone)
{
    EXPECT_EQ(data::PgConnection::numberPlaceholders(
                  "select '?', \"a?\" from t where x = ? and y = ? -- ?\n and z = ?"),
              "select '?', \"a?\" from t where x = $1 and y = $2 -- ?\n and z = $3");
}

} // namespace
