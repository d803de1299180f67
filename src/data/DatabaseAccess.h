#pragma once

#include <QString>

namespace nopalia::data {

// Where a PostgreSQL database is and who connects; the password travels
// separately and is never part of a description.
struct PgTarget
{
    QString host = QStringLiteral("localhost");
    int port = 5432;
    QString user;
    QString database;
    // libpq's sslmode ("prefer" asks for TLS and accepts a server without
    // it; "verify-full" with a CA file is what a shop network should use).
    QString sslMode = QStringLiteral("prefer");
    QString sslRootCert; // CA file; libpq's own default when empty
};

// How the program signs in to a database: the deployment password and, for
// PostgreSQL, what libpq is told about TLS. Made from a password alone where
// only that matters.
struct DatabaseAccess
{
    DatabaseAccess() = default;
    DatabaseAccess(QString databasePassword) : password(std::move(databasePassword)) {}

    QString password;
    QString sslMode = QStringLiteral("prefer");
    QString sslRootCert;
};

} // namespace nopalia::data
