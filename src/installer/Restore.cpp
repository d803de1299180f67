/*
 * Finds the SQLite file that a restore in an installation writes, and brings a backup back into
 * it. restoreTarget reads the place named on the first line of BaseDeDatos.ini and turns it into a
 * database path. restoreBackup checks in this order: the folder exists, a SQLite target exists,
 * and the exclusive installation lock can be taken. Only then does it hand over to
 * BackupRestore::restore.
 */
#include "installer/Restore.h"

#include "core/LocalFiles.h"
#include "data/DatabaseLocation.h"
#include "data/InstallationLock.h"
#include "installer/Installation.h"
#include "installer/MediumLayout.h"

#include <QDir>
#include <QFileInfo>

namespace nopalia::installer {

QString restoreTarget(const QString& programFolder, QString* why)
{
    bool missing = false;
    const core::LocalFiles::Read ini = core::LocalFiles::readRegular(
        programFolder + QLatin1String(MediumLayout::SettingsFile), 64 * 1024, &missing);
    // A missing ini is not an error; the place then falls back to the program folder. Any other
    // read failure is reported.
    if (!ini.ok() && !missing) {
        *why = ini.error;
        return {};
    }
    // Only the first line counts. An empty or blank line means the database sits in the program
    // folder.
    QString place = QString::fromUtf8(ini.data.split('\n').value(0)).trimmed();
    if (place.isEmpty())
        place = programFolder;
    const data::DatabaseLocation location = data::DatabaseLocation::resolve(place);
    // The engine is decided from the place text, so a place resolving to a server is refused
    // before any lock is taken.
    if (location.engine() != data::Engine::Sqlite) {
        *why = QStringLiteral("La base de datos de esta instalación está en un servidor "
                              "PostgreSQL (%1); sus respaldos se restauran con las herramientas "
                              "del servidor")
                   .arg(place);
        return {};
    }
    // A relative place is taken from the program folder, not the process's working folder. It is
    // cleaned and given a trailing separator, then resolved again. For example, "Datos" becomes
    // "<programFolder>/Datos/".
    if (QDir::isRelativePath(place))
        return data::DatabaseLocation::resolve(
                   QDir::cleanPath(QDir(programFolder).filePath(place)) + u'/')
            .path();
    return location.path();
}

data::BackupRestore::Outcome restoreBackup(const QString& programFolder, const QString& backup)
{
    data::BackupRestore::Outcome out;
    if (!QFileInfo(programFolder).isDir()) {
        out.refusal = QStringLiteral("No hay un sistema instalado en %1").arg(programFolder);
        return out;
    }
    const QString database = restoreTarget(programFolder, &out.refusal);
    if (database.isEmpty())
        return out;
    // The lock is asked for only once the target is known, and before anything is written.
    const data::InstallationLock::Attempt alone =
        data::InstallationLock::tryTake(programFolder, data::InstallationLock::Kind::Exclusive);
    if (!alone.lock) {
        // A lock held by an open program gives the same ProgramOpen text the installer shows. Any
        // other failure passes the lock's own error on.
        out.refusal = alone.heldElsewhere ? Installation::ProgramOpen : alone.error;
        return out;
    }
    // The restore runs while the lock is still held, since `alone` lives until this return.
    return data::BackupRestore::restore(backup, database);
}

} // namespace nopalia::installer
