/*
 * Opens the connections the raw benchmark sides use and rewrites ? placeholders for libpq. Each
 * opener releases its handle before throwing DbError, naming the step that failed.
 */
#include "RawConnections.h"

#include "data/DbError.h"
#include "data/PgConnection.h"
#include "data/SqliteConnection.h"

#include <libpq-fe.h>
#include <sqlite3.h>

namespace nopalia::bench {

sqlite3* openRawSqlite(const QString& path)
{
    sqlite3* db = nullptr;
    const QByteArray p = path.toUtf8();
    // The message is read before closing. If the open failed before producing a handle, it falls
    // back to "sqlite3".
    const auto refused = [&](const char* what) {
        const QString message = QString::fromUtf8(db ? sqlite3_errmsg(db) : "sqlite3");
        sqlite3_close_v2(db);
        return data::DbError(message, QString::fromUtf8(what));
    };
    // Without SQLITE_OPEN_CREATE, a missing file is refused instead of created.
    if (sqlite3_open_v2(p.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK)
        throw refused("open");
    // A locked database is retried for up to 5000 ms before a statement fails as busy.
    sqlite3_busy_timeout(db, 5000);
    data::SqliteConnection::addFunctions(db);
    for (const char* sql :
         {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", "PRAGMA foreign_keys=OFF"})
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw refused(sql);
    return db;
}

pg_conn* openRawPg(const data::PgTarget& t, const QString& password)
{
    const QByteArray host = t.host.toUtf8(), port = QByteArray::number(t.port),
                     user = t.user.toUtf8(), db = t.database.toUtf8(), pass = password.toUtf8();
    // Null-terminated keyword and value arrays. expand_dbname is 0, so dbname is taken as a plain
    // name.
    const char* keys[] = {"host", "port", "user", "dbname", "password", "client_encoding", nullptr};
    const char* values[] = {host.constData(), port.constData(), user.constData(), db.constData(),
                            pass.constData(), "UTF8",           nullptr};
    pg_conn* conn = PQconnectdbParams(keys, values, 0);
    if (PQstatus(conn) != CONNECTION_OK) {
        const QString message = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
        PQfinish(conn);
        throw data::DbError(message, QStringLiteral("connect"));
    }
    return conn;
}

// Numbers every ? character in order, so "a = ? and b = ?" becomes "a = $1 and b = $2"; a
// statement passed here must use ? only as a placeholder.
std::string numbered(const char* sql)
{
    std::string out;
    int n = 0;
    for (const char* c = sql; *c; ++c) {
        if (*c == '?')
            out += '$' + std::to_string(++n);
        else
            out += *c;
    }
    return out;
}

} // namespace nopalia::bench
