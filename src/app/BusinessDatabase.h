#pragma once

#include "data/DatabaseLocation.h"

#include <QString>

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
    // Closes `cnn` and opens it on line 1 followed by `fileName`. False when
    // that fails; `cnn` then stays closed.
    bool repoint(const QString& fileName);
    bool repointDefault() { return repoint(m_defaultFile); }

    const QString& workingFolder() const { return m_workingFolder; }
    const QString& defaultFile() const { return m_defaultFile; }

private:
    data::Workstation& m_workstation;
    QString m_workingFolder;
    QString m_defaultFile;
};

} // namespace nopalia::app
