#pragma once

#include "data/DatabaseLocation.h"

#include <QString>
#include <QStringList>

namespace nopalia::data {
class Workstation;
}

namespace nopalia::app {

// Points the workstation's business connection `cnn` at line 1 of
// BaseDeDatos.ini followed by a file name. The file is read again every time,
// so a changed location is followed without restarting.
class BusinessDatabase
{
public:
    static const QString IniFile;
    static const QString AccessFailed;

    // `defaultFile` is the business database's name (tests give their own).
    BusinessDatabase(
        data::Workstation& workstation, QString workingFolder,
        QString defaultFile = QString::fromLatin1(data::DatabaseLocation::BusinessFile));

    // Line 1 of BaseDeDatos.ini in the working folder; throws DbError when
    // the file is missing, unreadable or empty.
    QString line1() const;
    // Closes `cnn` and opens it on line 1 followed by `fileName`, brought up
    // to this program's schema. False when that fails; `cnn` then stays
    // closed and failureMessage() says why.
    bool repoint(const QString& fileName);
    bool repointDefault() { return repoint(m_defaultFile); }
    // Why the last repoint failed, as the engine or the file said it.
    const QString& lastError() const { return m_lastError; }
    // AccessFailed with the reason beneath it; a failure of a known kind (a
    // damaged, foreign or newer file, a full disk, a server that refuses)
    // says what to do in its own words instead.
    QString failureMessage() const;
    // The last repoint found a database nobody may sign in to (newer,
    // foreign or damaged): retrying or signing in cannot help.
    bool refused() const { return m_refused; }
    // The file the default database is at (SQLite); empty for a server or
    // when BaseDeDatos.ini cannot be read.
    QString defaultPath() const;
    // What an upgrade done by the last repoint left for the administrator.
    const QStringList& notices() const { return m_notices; }

    // `message` with `reason` beneath it, as every opening failure is shown.
    static QString withReason(const QString& message, const QString& reason);

    const QString& workingFolder() const { return m_workingFolder; }
    const QString& defaultFile() const { return m_defaultFile; }

private:
    data::Workstation& m_workstation;
    QString m_workingFolder;
    QString m_defaultFile;
    QString m_lastError;
    QString m_lastMessage;
    bool m_refused = false;
    QStringList m_notices;
};

} // namespace nopalia::app
