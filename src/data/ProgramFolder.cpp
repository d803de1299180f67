#include "data/ProgramFolder.h"

#include "core/LocalFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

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

namespace {

// A value as QSettings writes it: bare, or in double quotes with \" and \\.
QString unquoted(const QString& value)
{
    if (value.size() < 2 || !value.startsWith(u'"') || !value.endsWith(u'"'))
        return value;
    QString out;
    const QString inner = value.mid(1, value.size() - 2);
    for (qsizetype i = 0; i < inner.size(); ++i) {
        if (inner[i] == u'\\' && i + 1 < inner.size())
            ++i;
        out += inner[i];
    }
    return out;
}

bool isSslMode(const QString& mode)
{
    for (const char* known : {"disable", "allow", "prefer", "require", "verify-ca", "verify-full"})
        if (mode == QLatin1String(known))
            return true;
    return false;
}

} // namespace

DatabaseAccess DeploymentSettings::access() const
{
    DatabaseAccess a(databasePassword);
    a.sslMode = sslMode;
    a.sslRootCert = sslRootCert;
    return a;
}

DeploymentSettings DeploymentSettings::load(const QString& folder)
{
    DeploymentSettings s;
    const QString path = folder + QLatin1String(FileName);
    bool missing = false;
    const core::LocalFiles::Read file = core::LocalFiles::readRegular(path, MaxBytes, &missing);
    if (missing)
        return s;
    auto broken = [&](const QString& why) {
        DeploymentSettings failed;
        failed.databasePassword.clear();
        failed.error = QStringLiteral("No se pudo usar la configuración %1: %2").arg(path, why);
        return failed;
    };
    if (!file.ok())
        return broken(file.error);

    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(file.data);
    if (utf8.hasError())
        return broken(QStringLiteral("el archivo no es texto"));
    QString section;
    int lineNumber = 0;
    for (const QString& raw : text.split(u'\n')) {
        ++lineNumber;
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = line.mid(1, line.size() - 2).trimmed().toLower();
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0)
            return broken(QStringLiteral("la línea %1 no es «nombre=valor»").arg(lineNumber));
        const QString key = section + u'/' + line.left(eq).trimmed().toLower();
        const QString value = unquoted(line.mid(eq + 1).trimmed());
        if (key == u"database/password") {
            if (!value.isEmpty())
                s.databasePassword = value;
        } else if (key == u"database/sslmode") {
            if (!isSslMode(value))
                return broken(QStringLiteral("sslmode «%1» no es uno de disable, allow, prefer, "
                                             "require, verify-ca o verify-full")
                                  .arg(value));
            s.sslMode = value;
        } else if (key == u"database/sslrootcert") {
            s.sslRootCert = value;
        } else if (key == u"stamping/endpoint") {
            s.stampingEndpoint = value;
        } else if (key == u"stamping/namespace") {
            s.stampingNamespace = value;
        } else if (key == u"stamping/host") {
            s.stampingHost = value;
        } else if (key == u"stamping/cabundle") {
            s.stampingCaBundle = value;
        }
    }
#ifndef Q_OS_WIN
    if (QFileInfo(path).permissions() &
        (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther))
        s.warning = QStringLiteral("Otros usuarios de este equipo pueden leer %1, que guarda la "
                                   "contraseña de la base de datos; déjalo sólo para su dueño "
                                   "(chmod 600 %1)")
                        .arg(path);
#endif
    return s;
}

} // namespace nopalia::data
