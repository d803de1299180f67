#pragma once

#include <QString>

#include <string>

struct sqlite3;
struct pg_conn;

namespace nopalia::data {
struct PgTarget;
}

namespace nopalia::bench {

// Connections of the raw sides, set up as the data layer sets up its own
// (the same pragmas and SQL functions on SQLite, UTF-8 on PostgreSQL).
// Both throw data::DbError when the engine refuses.
sqlite3* openRawSqlite(const QString& path);
pg_conn* openRawPg(const data::PgTarget& target, const QString& password);

// `?` -> `$n`, for the fixed statements prepared through libpq.
std::string numbered(const char* sql);

} // namespace nopalia::bench
