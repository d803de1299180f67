#pragma once

#include <QString>

namespace nopalia::data {

// `CarpetaSistema`: the program folder with its trailing separator.
// C:\NOPALIA_PuntoDeVenta_3\ on Windows, ~/NOPALIA_PuntoDeVenta_3/ elsewhere;
// NOPALIA_HOME overrides both.
QString programFolder();

// Deployment settings kept outside every database, in nopalia.conf of the
// program folder.
struct DeploymentSettings
{
    static constexpr const char* DefaultDatabasePassword = "qrv507";

    // The password of every database of the installation (PostgreSQL).
    QString databasePassword = QString::fromLatin1(DefaultDatabasePassword);

    static DeploymentSettings load(const QString& folder);
};

} // namespace nopalia::data
