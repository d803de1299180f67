#pragma once

#include <QDateTime>
#include <QString>

namespace nopalia::data {

class Connection;

// Bringing a copy of an SQLite business database back: the installer's
// backups (a copy with its journal beside it as "-wal"), the copies taken
// before a schema upgrade, and those this restore keeps aside. The file is
// checked on a copy of its own, never opened where it lies, and reaches the
// database through the engine in one transaction, so a restore that fails
// half-way leaves the database as it was.
class BackupRestore
{
public:
    // Larger than any shop's database: a bound on what is copied to check.
    static constexpr qint64 MaxBytes = qint64(64) * 1024 * 1024 * 1024;

    struct Verdict
    {
        QString refusal; // why the file cannot be brought back, in Spanish
        int version = 0; // its schema version
        bool ok() const { return refusal.isEmpty(); }
    };
    // Opens as SQLite, passes the engine's integrity check, holds the tables
    // of this program and is not of a newer schema than this program knows.
    static Verdict check(const QString& file);

    struct Outcome
    {
        QString refusal;
        QString keptAside; // the database as it was; empty when there was none
        int version = 0;   // the schema version brought back
        bool ok() const { return refusal.isEmpty(); }
    };
    // Checks `backup`, keeps a whole copy of `database` aside (when it
    // exists), then writes the backup into it. The caller makes sure no
    // other program has the database open (InstallationLock); the program's
    // own connections may stay open. An older schema is brought up to date
    // the next time the program opens it.
    static Outcome restore(const QString& backup, const QString& database,
                           const QDateTime& now = QDateTime::currentDateTime());

    // "<database>.YYYYMMDD-HHMMSS.antes-de-restaurar", a self-contained copy
    // that can itself be restored.
    static QString asidePath(const QString& database, const QDateTime& when);
    // The file filter of a dialog choosing a backup.
    static const QString DialogFilter;

    // The file of the SQLite database `db` works on; empty on a server,
    // whose backups its own tools bring back.
    static QString fileOf(const Connection& db);
};

} // namespace nopalia::data
