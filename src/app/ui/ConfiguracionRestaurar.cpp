/*
 * Restores the business database from a backup the user picks, one step after another, stopping at
 * the first refusal with its message and returning false. The database file is found from the
 * workstation's connection. The user picks a backup, starting in that file's folder. The backup is
 * checked, the user confirms, and the installation lock is taken alone. Only then is the file
 * replaced. A successful restore shows where the old data went and asks the application to exit.
 */
#include "app/ui/ConfiguracionRestaurar.h"

#include "data/BackupRestore.h"
#include "data/InstallationLock.h"
#include "data/Workstation.h"
#include "ui/FileDialogs.h"
#include "ui/Messages.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace nopalia::app {

const QString RestaurarRespaldo::Caption = QStringLiteral("Restaurar respaldo...");
const QString RestaurarRespaldo::OnServer =
    QStringLiteral("La base de datos está en un servidor PostgreSQL; sus respaldos se restauran "
                   "con las herramientas del servidor");
const QString RestaurarRespaldo::OthersOpen =
    QStringLiteral("El sistema está abierto en otra sesión de este equipo; ciérrala antes de "
                   "restaurar un respaldo, gracias");

bool RestaurarRespaldo::run(QWidget* parent, data::Workstation& workstation, ui::Messages& messages,
                            ui::FileDialogs& fileDialogs)
{
    // An empty name is taken to mean the database is not a local file, which is the OnServer case,
    // so nothing here can be overwritten.
    const QString database = data::BackupRestore::fileOf(workstation.cnn());
    if (database.isEmpty()) {
        messages.warning(parent, OnServer);
        return false;
    }
    const QString file =
        fileDialogs.openFile(parent, QStringLiteral("Restaurar respaldo"),
                             data::BackupRestore::DialogFilter, QFileInfo(database).path());
    // A cancelled dialog gives an empty name, and that returns quietly with no message.
    if (file.isEmpty())
        return false;
    // The check comes before the confirmation, so a bad backup is refused without asking the user
    // first.
    const data::BackupRestore::Verdict verdict = data::BackupRestore::check(file);
    if (!verdict.ok()) {
        messages.error(parent, verdict.refusal);
        return false;
    }
    if (!messages.destructiveQuestion(
            parent, QStringLiteral("Se reemplazarán los datos de %1 con los del respaldo %2. Los "
                                   "datos actuales se guardarán aparte. Al terminar el programa "
                                   "se cerrará. ¿Deseas restaurar el respaldo?")
                        .arg(database, file)))
        return false;
    // A null lock skips the exclusivity check. Otherwise tryAlone must succeed, or the restore is
    // refused before anything is written.
    data::InstallationLock* lock = data::InstallationLock::ofThisProgram();
    if (lock != nullptr && !lock->tryAlone()) {
        messages.error(parent, OthersOpen);
        return false;
    }
    const data::BackupRestore::Outcome outcome = data::BackupRestore::restore(file, database);
    if (!outcome.ok()) {
        // A failed restore gives the lock back as shared before the error is shown, so this
        // session goes on as it was.
        if (lock != nullptr)
            lock->share();
        messages.error(parent, outcome.refusal);
        return false;
    }
    messages.info(parent, QStringLiteral("Se restauró el respaldo %1. Los datos de antes se "
                                         "guardaron en %2. El programa se cerrará; ábrelo de "
                                         "nuevo, gracias")
                              .arg(file, outcome.keptAside));
    // Straight out: the windows' closing would write into what was just
    // restored with what this run read before it.
    QCoreApplication::exit(0);
    // The exit is only requested here; the caller still gets true and control must unwind back to
    // the event loop.
    return true;
}

} // namespace nopalia::app
