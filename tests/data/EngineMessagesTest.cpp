/*
 * Provokes real SQLite failures, a refused PostgreSQL connection and a server without TLS when TLS
 * is required. Each DbError is passed through check(), which requires the expected kind and a
 * message that opens with that kind's Spanish sentence and ends with the engine's own words
 * (detail). When the problem is the local file, the message must not mention the network ("red").
 * Each SQLite case runs in its own temporary folder and must throw.
 */
#include "TestDatabase.h"

#include "data/DatabaseLocation.h"
#include "data/DbError.h"
#include "data/EngineError.h"
#include "data/SqliteConnection.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace nopalia;
using Kind = data::EngineError::Kind;

namespace {

// Each failure an engine or its library words in English reaches the
// cashier as a Spanish sentence that says what to do, the engine's words
// beneath it, and a problem of the file itself never blames the network.
struct EngineCase
{
    const char* name;
    Kind kind;
    const char* engineWords;
    // Takes the case's folder and must throw a DbError. The server cases leave it empty, since
    // they are checked without calling it.
    std::function<void(const QString& folder)> provoke;
};

// Fills t with 200 rows of 300 characters, so the table spans pages past the schema. The TRUNCATE
// checkpoint moves everything from the WAL into the main file, so the Malformed case's overwrite
// lands on the table.
QString newDatabase(const QString& folder)
{
    const QString path = folder + QStringLiteral("/NOPALIA_PuntoDeVenta.db");
    data::SqliteConnection db(path, data::SqliteConnection::Mode::Create);
    db.exec(QStringLiteral("create table t (x text)"));
    for (int i = 0; i < 200; ++i)
        db.exec(QStringLiteral("insert into t values (?)"), {QString(300, QChar(u'a' + i % 26))});
    db.execScript(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    return path;
}

void check(const EngineCase& c, const data::DbError& e)
{
    EXPECT_EQ(data::kindOf(e), c.kind);
    EXPECT_TRUE(e.message().startsWith(data::EngineError::sentence(c.kind)))
        << e.message().toStdString();
    EXPECT_TRUE(e.detail().contains(QLatin1String(c.engineWords))) << e.detail().toStdString();
    // Ending with the detail keeps the engine's words last, after the Spanish sentence.
    EXPECT_TRUE(e.message().endsWith(e.detail())) << e.message().toStdString();
    // The "red" check applies only when the error is a problem of the local file.
    if (data::isLocalFileProblem(e)) {
        EXPECT_FALSE(e.message().contains(QStringLiteral("red"))) << e.message().toStdString();
    }
}

TEST(EngineMessages, SqliteFailuresAreToldInSpanishWithTheEngineWordsBeneath)
{
    const EngineCase cases[] = {
        {"DiskFull", Kind::DiskFull, "database or disk is full",
         [](const QString& folder) {
             data::SqliteConnection db(newDatabase(folder));
             // With the page count capped the file cannot grow, so the 100000-character row fails
             // with the engine's full error.
             db.execScript(QStringLiteral("PRAGMA max_page_count = 1"));
             db.exec(QStringLiteral("insert into t values (?)"), {QString(100000, u'x')});
         }},
        {"ReadOnly", Kind::ReadOnly, "attempt to write a readonly database",
         [](const QString& folder) {
             data::SqliteConnection db(newDatabase(folder));
             // query_only makes this connection refuse any write.
             db.execScript(QStringLiteral("PRAGMA query_only = 1"));
             db.exec(QStringLiteral("insert into t values ('x')"));
         }},
        {"Malformed", Kind::Damaged, "database disk image is malformed",
         [](const QString& folder) {
             const QString path = newDatabase(folder);
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             // The table's pages, past the header and the schema page.
             file.seek(4096 + 8);
             file.write(QByteArray(4096 * 3, '\xff'));
             file.close();
             data::SqliteConnection db(path);
             // count and max read every row, so the query reaches the overwritten pages.
             db.query(QStringLiteral("select count(*), max(x) from t"));
         }},
        {"NotADatabase", Kind::NotADatabase, "file is not a database",
         [](const QString& folder) {
             QFile file(folder + QStringLiteral("/NOPALIA_PuntoDeVenta.db"));
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             // 8192 bytes of 'x' carry no SQLite header, so opening alone must fail.
             file.write(QByteArray(8192, 'x'));
             file.close();
             data::SqliteConnection db(file.fileName());
         }},
        {"NoSuchTable", Kind::MissingTable, "no such table: Tbl_App_Usuarios",
         [](const QString& folder) {
             data::SqliteConnection db(newDatabase(folder));
             // The fresh database holds only t, so the table named is absent.
             db.query(QStringLiteral("select * from Tbl_App_Usuarios"));
         }},
    };
    for (const EngineCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        try {
            c.provoke(dir.path());
            // Reached only when provoke returned without throwing.
            ADD_FAILURE() << "nothing failed";
        } catch (const data::DbError& e) {
            check(c, e);
        }
    }
}

TEST(EngineMessages, AnUnreachableServerIsToldInSpanishWithLibpqWordsBeneath)
{
    // Nothing listens on port 1 of this machine.
    const auto where =
        data::DatabaseLocation::resolve(QStringLiteral("postgresql://nadie@127.0.0.1:1/"));
    try {
        where.open(QStringLiteral("x"));
        FAIL() << "connected to nothing";
    } catch (const data::DbError& e) {
        // No provoke function is needed, since the open above already threw.
        check({"Refused", Kind::Unreachable, "Connection refused", {}}, e);
    }
}

TEST(EngineMessages, AServerWithoutTlsWhenTlsIsRequiredIsToldAsSuch)
{
    if (!test::TestDatabase::onPostgres())
        GTEST_SKIP() << "needs the PostgreSQL server of the test run";
    // Uses the run's password with sslmode require, so only the lack of TLS can refuse the
    // connection.
    data::DatabaseAccess access(test::TestDatabase::password());
    access.sslMode = QStringLiteral("require");
    const auto where = data::DatabaseLocation::resolve(test::TestDatabase::pgPlace(), "postgres");
    try {
        where.open(access);
        // A server that accepts the connection offers TLS, so the case cannot be shown and is
        // skipped, not failed.
        GTEST_SKIP() << "this server offers TLS";
    } catch (const data::DbError& e) {
        // The detail only has to contain "SSL".
        check({"NoSsl", Kind::Encryption, "SSL", {}}, e);
    }
}

} // namespace
