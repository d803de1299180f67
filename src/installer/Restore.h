#pragma once

#include "data/BackupRestore.h"

#include <QString>

namespace nopalia::installer {

// `instalador --restaurar FILE`: brings a backup back into the business
// database of the installation in `programFolder` (the SQLite file line 1
// of its BaseDeDatos.ini names), while no program of the folder is open.
data::BackupRestore::Outcome restoreBackup(const QString& programFolder, const QString& backup);

// The database a restore in `programFolder` writes; empty with `why` set
// when there is none to write (a PostgreSQL server, say).
QString restoreTarget(const QString& programFolder, QString* why);

} // namespace nopalia::installer
