#include "app/BusinessDatabase.h"

#include "data/DbError.h"
#include "data/Workstation.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

namespace nopalia::app {

const QString BusinessDatabase::IniFile = QStringLiteral("BaseDeDatos.ini");
const QString BusinessDatabase::AccessFailed =
    QStringLiteral("No ha sido posible accesar la base de datos, por favor checa la configuración "
                   "de red, gracias");

BusinessDatabase::BusinessDatabase(data::Workstation& workstation, QString workingFolder,
                                   QString defaultFile)
    : m_workstation(workstation), m_workingFolder(std::move(workingFolder)),
      m_defaultFile(std::move(defaultFile))
{}

QString BusinessDatabase::line1() const
{
    QFile file(QDir(m_workingFolder).filePath(IniFile));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw data::DbError(QStringLiteral("No se pudo leer %1").arg(file.fileName()));
    QTextStream in(&file);
    const QString line = in.readLine().trimmed();
    if (line.isEmpty())
        throw data::DbError(QStringLiteral("%1 está vacío").arg(file.fileName()));
    return line;
}

bool BusinessDatabase::repoint(const QString& fileName)
{
    m_workstation.setCnn(nullptr);
    try {
        const auto where = data::DatabaseLocation::resolve(line1(), fileName);
        m_workstation.setCnn(where.open(m_workstation.databasePassword()));
        return true;
    } catch (const data::DbError&) {
        return false;
    }
}

} // namespace nopalia::app
