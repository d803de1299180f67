#pragma once

#include "data/ConnectionFwd.h"
#include "data/DatabaseAccess.h"

#include <QString>

#include <memory>

namespace nopalia::data {

// Where a database lives, as line 1 of BaseDeDatos.ini says: a folder
// written with its trailing separator, to which the file name is appended
// as it stands (SQLite), or a "postgresql://user@host:port/" prefix, to
// which the database name is appended (PostgreSQL; a ".db" ending of the
// file name is dropped).
class DatabaseLocation
{
public:
    static constexpr const char* BusinessFile = "NOPALIA_PuntoDeVenta.db";

    // `place` is line 1 of BaseDeDatos.ini (or anything of that form);
    // `fileName` is the business database's name or a company's BaseDeDatos.
    static DatabaseLocation resolve(const QString& place, const QString& fileName = BusinessFile);

    Engine engine() const { return m_engine; }
    // SQLite: the full file path.
    const QString& path() const { return m_path; }
    // PostgreSQL: server, user and database.
    const PgTarget& pg() const { return m_pg; }
    bool isValid() const { return m_valid; }
    QString description() const;

    // Opens the existing database here. Throws DbError.
    std::unique_ptr<Connection> open(const DatabaseAccess& access) const;
    // Creates an empty database here and opens it; fails when one exists.
    std::unique_ptr<Connection> create(const DatabaseAccess& access) const;
    bool exists(const DatabaseAccess& access) const;
    // The server, user and database with the TLS settings of `access`.
    PgTarget pgWith(const DatabaseAccess& access) const;

private:
    Engine m_engine = Engine::Sqlite;
    QString m_path;
    PgTarget m_pg;
    bool m_valid = false;
    QString m_error;
};

} // namespace nopalia::data
