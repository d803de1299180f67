#pragma once

#include "data/DatabaseLocation.h"
#include "data/SecretBox.h"

#include <QString>

namespace nopalia::data {

// `CarpetaSistema`: the program folder with its trailing separator.
// C:\NOPALIA_PuntoDeVenta_3\ on Windows, ~/NOPALIA_PuntoDeVenta_3/ elsewhere;
// NOPALIA_HOME overrides both.
QString programFolder();

// Deployment settings kept outside every database, in nopalia.conf of the
// program folder (an INI file read by QSettings, names in any case:
// `[database]` with `password`, `sslmode` and `sslrootcert`; `[stamping]`
// with the electronic-invoice provider's `endpoint`, `namespace`, `host` and
// `cabundle`). A missing file, or a missing key, keeps the default. The
// password is kept sealed with the installation's key (SecretBox); one
// written in clear is read as it is and sealed by sealPassword().
struct DeploymentSettings
{
    static constexpr const char* DefaultDatabasePassword = "qrv507";
    static constexpr const char* FileName = "nopalia.conf";
    static constexpr const char* KeyFileName = "nopalia.key";
    // A few lines; anything larger is not this file.
    static constexpr qint64 MaxBytes = 64 * 1024;

    // The password of every database of the installation (PostgreSQL).
    QString databasePassword = QString::fromLatin1(DefaultDatabasePassword);
    // libpq's sslmode and CA file for PostgreSQL. Without a sslmode,
    // verify-full when a CA file is given, else prefer.
    QString sslMode = QStringLiteral("prefer");
    QString sslRootCert;
    // The file holds the password in clear.
    bool passwordInClear = false;
    // The stamping provider's SOAP service: full https address, target
    // namespace, host the address must point to, and a CA bundle for a
    // provider the system store does not know.
    QString stampingEndpoint;
    QString stampingNamespace;
    QString stampingHost;
    QString stampingCaBundle;
    // Why the file could not be used. The password is then empty, never the
    // built-in one, so the server refuses rather than a wrong guess passing.
    QString error;
    // Set when other users of the machine can read the file.
    QString warning;

    DatabaseAccess access() const;
    // The server's certificate is checked against a known authority.
    bool verifiesServer() const;
    static DeploymentSettings load(const QString& folder);
    // Rewrites a password left in clear in the file of `folder` sealed, the
    // rest of the file as it was. Throws DbError.
    static void sealPassword(const QString& folder);
    static SecretBox secrets(const QString& folder);
};

} // namespace nopalia::data
