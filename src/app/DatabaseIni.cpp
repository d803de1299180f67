#include "app/DatabaseIni.h"

#include "data/DbError.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>

namespace nopalia::app::DatabaseIni {

QString readPlace(const QString& iniPath)
{
    QFile file(iniPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&file);
    return in.readLine().trimmed();
}

void writePlace(const QString& iniPath, const QString& place)
{
    QSaveFile file(iniPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        throw data::DbError(file.errorString() + QStringLiteral(": ") + iniPath);
    file.write(place.toUtf8() + '\n');
    if (!file.commit())
        throw data::DbError(file.errorString() + QStringLiteral(": ") + iniPath);
    QFile::setPermissions(iniPath, QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace nopalia::app::DatabaseIni
