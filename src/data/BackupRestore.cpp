/*
 * Checks and restores copies of the SQLite business database. Both check and restore first copy
 * the file, with its "-wal" journal, into a temporary folder, then open only that copy to test it,
 * and report any problem as a Spanish refusal. restore makes that folder beside the database. When
 * no database exists, the checked copy is copied into place. Otherwise the current database is
 * saved aside with VACUUM INTO, and the checked copy's pages are written into the open database
 * through SQLite's backup API. DbError is caught and turned into refusal text.
 */
#include "data/BackupRestore.h"

#include "core/LocalFiles.h"
#include "data/DbError.h"
#include "data/Schema.h"
#include "data/SqliteConnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <sqlite3.h>

namespace nopalia::data {

// In Qt's filter format, ";;" separates the entries.
const QString BackupRestore::DialogFilter = QStringLiteral(
    "Respaldos (*.bak *.respaldo *.antes-de-restaurar *.db);;Todos los archivos (*)");

namespace {

// SQLite keeps recent writes of a copy taken with its journal here.
const QString Journal = QStringLiteral("-wal");

bool hasTable(Connection& db, const QString& name)
{
    // lower() on both sides makes the name match regardless of case.
    return db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' "
                                    "AND lower(name) = lower(?)"),
                     {name})
               .toInt() > 0;
}

bool startsAsSqlite(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Every SQLite database starts with this 16-byte header, whose last byte is a NUL; the
    // explicit length keeps the NUL, which a plain C-string constructor would drop.
    return f.read(16) == QByteArray("SQLite format 3\0", 16);
}

// Copies `file` (and its journal) to `copy` in a folder of ours; the
// refusal when it cannot.
QString copyForChecking(const QString& file, const QString& copy)
{
    // The checks stop at the first failure. The file is copied only after it exists, is a regular
    // file, is not empty, is within MaxBytes and has the SQLite header.
    const QFileInfo info(file);
    if (!info.exists())
        return QStringLiteral("No existe el archivo %1").arg(file);
    if (!info.isFile())
        return QStringLiteral("%1 no es un archivo").arg(file);
    if (info.size() == 0)
        return QStringLiteral("El archivo %1 está vacío; no es un respaldo").arg(file);
    if (info.size() > BackupRestore::MaxBytes)
        return QStringLiteral("El archivo %1 es demasiado grande para ser un respaldo").arg(file);
    if (!startsAsSqlite(file))
        return QStringLiteral("El archivo %1 no es una base de datos; elige un respaldo del "
                              "sistema")
            .arg(file);
    if (!QFile::copy(file, copy))
        return QStringLiteral("No se pudo leer el archivo %1").arg(file);
    // The journal is copied under the same suffix so that opening the copy also reads the writes
    // kept in it.
    if (QFileInfo(file + Journal).isFile() && !QFile::copy(file + Journal, copy + Journal))
        return QStringLiteral("No se pudo leer el archivo %1").arg(file + Journal);
    core::LocalFiles::makePrivateFile(copy);
    return {};
}

// The checks on a copy laid by copyForChecking.
BackupRestore::Verdict checkCopy(const QString& file, const QString& copy)
{
    BackupRestore::Verdict v;
    try {
        SqliteConnection db(copy);
        // The engine answers a single "ok" for a sound file; otherwise it lists problems, which
        // are cut to 200 characters for the message.
        const QString integrity = db.scalar(QStringLiteral("PRAGMA integrity_check")).toString();
        if (integrity != QLatin1String("ok")) {
            v.refusal = QStringLiteral("El respaldo %1 está dañado (%2); elige otro")
                            .arg(file, integrity.left(200));
            return v;
        }
        // Both tables must be present for the file to count as this program's database.
        if (!hasTable(db, QStringLiteral("Tbl_App_Configuracion")) ||
            !hasTable(db, QStringLiteral("Tbl_App_Saldos"))) {
            v.refusal = QStringLiteral("El archivo %1 no es una base de datos de NOPALIA Punto de "
                                       "Venta")
                            .arg(file);
            return v;
        }
        // An older schema is accepted; only a newer one is refused.
        v.version = Schema::version(db);
        if (v.version > Schema::latestVersion())
            v.refusal = QStringLiteral("El respaldo %1 es de la versión %2 de la base de datos y "
                                       "este programa sólo conoce hasta la versión %3; actualiza "
                                       "el programa antes de restaurarlo")
                            .arg(file)
                            .arg(v.version)
                            .arg(Schema::latestVersion());
    } catch (const DbError& e) {
        v.refusal = QStringLiteral("El archivo %1 no se pudo abrir como base de datos (%2); elige "
                                   "un respaldo del sistema")
                        .arg(file, e.message());
    }
    return v;
}

int pageSize(Connection& db)
{
    return db.scalar(QStringLiteral("PRAGMA page_size")).toInt();
}

// Writes the whole of `from` into `into` in one transaction of the engine,
// waiting a little for a register that is finishing a write.
void copyPages(SqliteConnection& from, SqliteConnection& into)
{
    // A database in WAL mode takes pages of its own size only.
    const int size = pageSize(into);
    // Only the scratch copy `from` is rebuilt: VACUUM after leaving WAL mode rewrites it with the
    // destination's page size. The backup file itself is left untouched.
    if (pageSize(from) != size) {
        from.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        from.exec(QStringLiteral("PRAGMA page_size=%1").arg(size));
        from.exec(QStringLiteral("VACUUM"));
    }
    sqlite3_backup* backup = sqlite3_backup_init(into.handle(), "main", from.handle(), "main");
    // On failure the error is read from the destination handle, where sqlite3_backup_init records
    // it.
    if (backup == nullptr)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(into.handle())));
    int rc = SQLITE_OK;
    // A step of -1 copies every page in one go. Busy or locked answers are retried up to 50 times,
    // 100 ms apart, so the wait is about five seconds before the last code is kept.
    for (int tries = 0; tries < 50; ++tries) {
        rc = sqlite3_backup_step(backup, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            break;
        QThread::msleep(100);
    }
    // Finish is called whatever the outcome, to release the backup object; only SQLITE_DONE means
    // all pages were written.
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        throw DbError(QString::fromUtf8(sqlite3_errstr(rc)));
}

} // namespace

QString BackupRestore::asidePath(const QString& database, const QDateTime& when)
{
    // The timestamp format yyyyMMdd-HHmmss makes names sort by time.
    return database + u'.' + when.toString(QStringLiteral("yyyyMMdd-HHmmss")) +
           QStringLiteral(".antes-de-restaurar");
}

BackupRestore::Verdict BackupRestore::check(const QString& file)
{
    // The temporary folder and the copy inside it are removed when scratch goes out of scope.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return {QStringLiteral("No se pudo preparar una carpeta temporal para revisar el respaldo"),
                0};
    const QString copy = scratch.filePath(QStringLiteral("revision.db"));
    if (const QString refused = copyForChecking(file, copy); !refused.isEmpty())
        return {refused, 0};
    return checkCopy(file, copy);
}

BackupRestore::Outcome BackupRestore::restore(const QString& backup, const QString& database,
                                              const QDateTime& now)
{
    Outcome out;
    const QString folder = QFileInfo(database).absolutePath();
    if (QDir::cleanPath(QFileInfo(backup).absoluteFilePath()) ==
        QDir::cleanPath(QFileInfo(database).absoluteFilePath())) {
        out.refusal = QStringLiteral("%1 es la base de datos en uso, no un respaldo").arg(backup);
        return out;
    }
    // Beside the database: the same disk, so running out of room shows here.
    QTemporaryDir scratch(QDir(folder).filePath(QStringLiteral(".restaurando-XXXXXX")));
    if (!scratch.isValid()) {
        out.refusal = QStringLiteral("No se pudo escribir en %1").arg(folder);
        return out;
    }
    const QString copy = scratch.filePath(QStringLiteral("respaldo.db"));
    if (const QString refused = copyForChecking(backup, copy); !refused.isEmpty()) {
        out.refusal = refused;
        return out;
    }
    const Verdict verdict = checkCopy(backup, copy);
    if (!verdict.ok()) {
        out.refusal = verdict.refusal;
        return out;
    }
    out.version = verdict.version;

    try {
        // checkCopy has already closed its connection, so a plain file copy gives a whole
        // database.
        if (!QFileInfo::exists(database)) {
            // Nothing to keep: the checked copy, closed and whole, takes its place.
            if (!QFile::copy(copy, database)) {
                out.refusal = QStringLiteral("No se pudo escribir %1").arg(database);
                return out;
            }
            core::LocalFiles::makePrivateFile(database);
            return out;
        }
        SqliteConnection current(database);
        QString aside = asidePath(database, now);
        // A name already taken gets -2, -3 and so on, for example a second restore in the same
        // second.
        for (int n = 2; QFileInfo::exists(aside); ++n)
            aside = asidePath(database, now) + QStringLiteral("-%1").arg(n);
        {
            // Owner-only before the engine writes a page into it.
            QFile file(aside);
            // NewOnly refuses an existing file. The empty file is closed at the end of this block,
            // so VACUUM INTO, which needs a missing or empty file, writes into one already limited
            // to its owner.
            if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                           QFile::ReadOwner | QFile::WriteOwner)) {
                out.refusal = QStringLiteral("No se pudo guardar aparte la base de datos actual "
                                             "en %1: %2")
                                  .arg(aside, file.errorString());
                return out;
            }
        }
        try {
            current.exec(QStringLiteral("VACUUM INTO ?"), {aside});
        } catch (const DbError& e) {
            // A partly written copy is removed so no half copy is left behind.
            QFile::remove(aside);
            out.refusal = QStringLiteral("No se pudo guardar aparte la base de datos actual: %1")
                              .arg(e.message());
            return out;
        }
        // Set once the copy is whole, so a later copyPages failure still reports where the old
        // database was kept.
        out.keptAside = aside;
        SqliteConnection source(copy);
        // Pages go through the still-open `current` connection, in one engine transaction.
        copyPages(source, current);
    } catch (const DbError& e) {
        out.refusal = QStringLiteral("No se pudo restaurar el respaldo: %1").arg(e.message());
    }
    return out;
}

} // namespace nopalia::data

namespace nopalia::data {

QString BackupRestore::fileOf(const Connection& db)
{
    // Any connection that is not a SqliteConnection gives a null pointer and so an empty path.
    const auto* sqlite = dynamic_cast<const SqliteConnection*>(&db);
    return sqlite == nullptr ? QString() : sqlite->path();
}

} // namespace nopalia::data
