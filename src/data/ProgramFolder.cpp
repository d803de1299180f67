#include "data/ProgramFolder.h"

#include <QDir>
#include <QSettings>

namespace nopalia::data {

QString programFolder()
{
    QString folder = qEnvironmentVariable("NOPALIA_HOME");
    if (folder.isEmpty()) {
#ifdef Q_OS_WIN
        folder = QStringLiteral("C:\\NOPALIA_PuntoDeVenta_3\\");
#else
        folder = QDir::homePath() + QStringLiteral("/NOPALIA_PuntoDeVenta_3/");
#endif
    }
    const QChar sep = QDir::separator();
    if (!folder.endsWith(u'/') && !folder.endsWith(sep))
        folder += sep;
    return folder;
}

DeploymentSettings DeploymentSettings::load(const QString& folder)
{
    DeploymentSettings s;
    const QSettings file(folder + QStringLiteral("nopalia.conf"), QSettings::IniFormat);
    const QString password = file.value(QStringLiteral("database/password")).toString();
    if (!password.isEmpty())
        s.databasePassword = password;
    return s;
}

} // namespace nopalia::data
