#include "TestDatabase.h"

#include "data/DbError.h"
#include "data/PgConnection.h"
#include "data/SqliteConnection.h"
#include "data/Transaction.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace nopalia;
using nopalia::test::TestDatabase;

namespace {

TEST(OpenFailure, AFolderWithoutItsTrailingSeparatorFailsInsteadOfCreatingAFile)
{
    QTemporaryDir dir;
    // Line 1 without the separator: folder and file name run together.
    const auto loc = data::DatabaseLocation::resolve(dir.path());
    // Open must throw and leave no file at the joined path.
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
        // Constructing on 4096 bytes of 'x' must throw with a nonempty message.
        data::SqliteConnection c(junk);
        FAIL() << "opened a file that is not a database";
    } catch (const data::DbError& e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
    // Create mode must throw when the folder cannot be made.
    EXPECT_THROW(
        data::SqliteConnection("/proc/no/such/folder/x.db", data::SqliteConnection::Mode::Create),
        data::DbError);
}

TEST(OpenFailure, AFailedSqliteOpenLeavesNoFileOpen)
{
    // Another program holds the write lock of a database in rollback-journal
    // mode: the switch to WAL is prepared, then fails when it runs.
    QTemporaryDir dir;
    const QString path = dir.filePath("NOPALIA_PuntoDeVenta.db");
    // Counts the entries of /proc/self/fd, the descriptors this process holds. Both counts are
    // taken the same way, so they compare.
    auto openFiles = [] {
        return QDir(QStringLiteral("/proc/self/fd")).count();
    };
    const auto before = openFiles();
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &holder), SQLITE_OK);
    // In rollback-journal mode, BEGIN IMMEDIATE and an insert leave the holder with the write lock
    // held open.
    ASSERT_EQ(sqlite3_exec(holder,
                           "PRAGMA journal_mode=DELETE; CREATE TABLE t (x); BEGIN IMMEDIATE; "
                           "INSERT INTO t VALUES (1);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Twenty failed opens turn a descriptor leaked per failure into a difference of at least 20.
    for (int i = 0; i < 20; ++i) {
        try {
            data::SqliteConnection c(path, data::SqliteConnection::Mode::OpenExisting, 10);
            FAIL() << "opened a database another program holds";
        } catch (const data::DbError& e) {
            // The engine's reason with the file it concerns.
            EXPECT_TRUE(e.message().contains(path)) << e.message().toStdString();
        }
    }
    // SQLite keeps a closed handle's file until the holder's locks go.
    sqlite3_close(holder);
    // Counted only after the holder closes, because until then SQLite keeps the failed handles'
    // files.
    EXPECT_EQ(openFiles(), before);
}

TEST(OpenFailure, ALockedSqliteDatabaseGivesDbErrorNotAHang)
{
    if (TestDatabase::onPostgres())
        GTEST_SKIP() << "file locking is SQLite's";
    TestDatabase t;
    // The open transaction and its insert give t's connection the write lock that other must then
    // fail to take.
    data::Transaction holding(t.db());
    t.db().exec("insert into Tbl_App_Familias (Nombre) values ('x')");
    data::SqliteConnection other(t.location().path(), data::SqliteConnection::Mode::OpenExisting,
                                 100);
    try {
        // Beginning a transaction on the second connection must throw a conflict rather than wait
        // on the lock.
        data::Transaction tx(other);
        FAIL() << "took a write lock another register holds";
    } catch (const data::DbError& e) {
        // Told to the cashier in Spanish; the engine's words kept beside.
        EXPECT_TRUE(e.isConflict());
        // The message is exactly the Spanish conflict text; the engine's "locked" stays in the
        // detail.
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
        // The server's refusal must mention the password.
        loc.open(QStringLiteral("not-the-password"));
        FAIL() << "connected with a wrong password";
    } catch (const data::DbError& e) {
        EXPECT_TRUE(e.message().contains("password", Qt::CaseInsensitive))
            << e.message().toStdString();
    }
    // Resolving to a database name the server lacks must make open throw.
    const auto missing =
        data::DatabaseLocation::resolve(TestDatabase::pgPlace(), "no_such_database_x.db");
    EXPECT_THROW(missing.open(TestDatabase::password()), data::DbError);
}

TEST(OpenFailure, MalformedPostgresLocationsAreRefused)
{
    // The first location has no user before '@'; the second has a path past the database.
    for (const char* place : {"postgresql://localhost:5432/", "postgresql://u@h:5432/otro/"}) {
        const auto loc = data::DatabaseLocation::resolve(QString::fromLatin1(place));
        EXPECT_FALSE(loc.isValid()) << place;
        EXPECT_THROW(loc.open({}), data::DbError) << place;
    }
    const auto ok = data::DatabaseLocation::resolve("postgresql://caja@192.168.1.5:5433/");
    ASSERT_TRUE(ok.isValid());
    // An empty path gives the default database name; port and user come from the URL.
    EXPECT_EQ(ok.pg().database, "NOPALIA_PuntoDeVenta");
    EXPECT_EQ(ok.pg().port, 5433);
    EXPECT_EQ(ok.pg().user, "caja");
}

TEST(OpenFailure, PlaceholdersInsideLiteralsAreLeftAlone)
{
    // Each '?' inside quotes, a double-quoted name or a -- comment is left unchanged, and the rest
    // become $1, $2 and $3 in order.
    EXPECT_EQ(data::PgConnection::numberPlaceholders(
                  "select '?', \"a?\" from t where x = ? and y = ? -- ?\n and z = ?"),
              "select '?', \"a?\" from t where x = $1 and y = $2 -- ?\n and z = $3");
}

} // namespace
