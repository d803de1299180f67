#pragma once

#include "data/Connection.h"
#include "data/DatabaseLocation.h"

#include <QTemporaryDir>

#include <memory>

namespace nopalia::test {

// A fresh database for one test, on the engine the suite runs on:
// PostgreSQL when NOPALIA_TEST_PG names a server ("postgresql://user@host:port/",
// password in NOPALIA_TEST_PG_PASSWORD), SQLite in a temporary folder
// otherwise. Removed when the test ends.
class TestDatabase
{
public:
    enum class Content
    {
        Empty,
        Schema
    };
    static constexpr const char* AdminUser = "admin";
    static constexpr const char* AdminPassword = "secreto";

    explicit TestDatabase(Content content = Content::Schema);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    data::Connection& db() { return *m_db; }
    // Another connection to the same database, as a second register would open.
    std::unique_ptr<data::Connection> openAnother() const;
    const data::DatabaseLocation& location() const { return m_location; }
    // Line 1 of BaseDeDatos.ini that reaches this database's folder or server.
    const QString& place() const { return m_place; }
    // The file name appended to place() (the business database's name).
    const QString& fileName() const { return m_fileName; }

    static bool onPostgres();
    static QString pgPlace();
    static QString password();
    // A database name no other test of this run uses.
    static QString uniqueName();

private:
    QTemporaryDir m_dir;
    QString m_place;
    QString m_fileName;
    data::DatabaseLocation m_location;
    std::unique_ptr<data::Connection> m_db;
};

} // namespace nopalia::test
