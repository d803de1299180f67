#include "app/BusinessDatabase.h"

#include "app/DatabaseIni.h"
#include "data/DbError.h"
#include "data/EngineError.h"
#include "data/Schema.h"
#include "data/Workstation.h"

#include <QDir>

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
    // An empty place counts as failure, and the reader's own error text becomes the DbError
    // message.
    const DatabaseIni::Line1 line = DatabaseIni::read(QDir(m_workingFolder).filePath(IniFile));
    if (line.place.isEmpty())
        throw data::DbError(line.error);
    return line.place;
}

QString BusinessDatabase::withReason(const QString& message, const QString& reason)
{
    if (reason.isEmpty())
        return message;
    return message + QStringLiteral("\n\n") + reason;
}

QString BusinessDatabase::failureMessage() const
{
    // A failure of a known kind has stored its own message, which replaces the generic one.
    return m_lastMessage.isEmpty() ? withReason(AccessFailed, m_lastError) : m_lastMessage;
}

QString BusinessDatabase::defaultPath() const
{
    try {
        const auto where = data::DatabaseLocation::resolve(line1(), m_defaultFile);
        // Only a SQLite location has a file path; a server location gives an empty string.
        return where.engine() == data::Engine::Sqlite ? where.path() : QString();
    } catch (const data::DbError&) {
        return {};
    }
}

bool BusinessDatabase::repoint(const QString& fileName)
{
    m_workstation.setCnn(nullptr);
    m_lastError.clear();
    m_lastMessage.clear();
    m_refused = false;
    m_notices.clear();
    try {
        const auto where = data::DatabaseLocation::resolve(line1(), fileName);
        auto connection = where.open(m_workstation.databaseAccess());
        // The schema is upgraded before the connection is handed over; if that throws, the
        // connection is destroyed here and cnn stays null.
        m_notices = data::Schema::bringUpToDate(*connection);
        m_workstation.setCnn(std::move(connection));
        return true;
    } catch (const data::DbError& e) {
        m_lastError = e.message();
        // A failure of kind Other keeps m_lastMessage empty, so failureMessage shows AccessFailed
        // with the engine's reason beneath it.
        if (data::kindOf(e) != data::EngineError::Kind::Other)
            m_lastMessage = e.message();
        m_refused = data::refusesUse(e);
        return false;
    }
}

} // namespace nopalia::app
