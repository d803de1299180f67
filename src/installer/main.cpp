/*
 * Starts the installer. With --restaurar as the first argument it restores a backup from the
 * terminal without a window. Otherwise it opens the installer window on the medium folder, the
 * program folder and the system's shortcut places.
 */
#include "data/ProgramFolder.h"
#include "installer/MediumLayout.h"
#include "installer/Restore.h"
#include "installer/ui/Instalador.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace {

// The medium is the working folder; started from a file manager, whose
// working folder is elsewhere, the installer's own folder serves instead.
QString mediumFolder()
{
    const QString working = QDir::currentPath();
    const QString own = QCoreApplication::applicationDirPath();
    const auto holdsMedium = [](const QString& folder) {
        return QFileInfo(QDir(folder).filePath(
                             QLatin1String(nopalia::installer::MediumLayout::SetupFolder)))
            .isDir();
    };
    // The working folder wins when it holds SetupFiles/, and also when neither folder does, so
    // errors name the folder the person started in. For example, started from a file manager with
    // the working folder at home and SetupFiles/ beside the installer, the installer's own folder
    // is used.
    const QString folder = holdsMedium(working) || !holdsMedium(own) ? working : own;
    // The trailing separator is added because Places expects the medium with one.
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

// instalador --restaurar FILE: no window, the outcome on the terminal.
int restore(int argc, char* argv[])
{
    // A QCoreApplication needs no display, so the restore also runs on a machine without a
    // desktop.
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (args.size() != 3) {
        err << "Uso: instalador --restaurar ARCHIVO\n";
        return 2;
    }
    using namespace nopalia;
    // Made absolute here, so a relative ARCHIVO is taken from the terminal's working folder.
    const QString backup = QFileInfo(args[2]).absoluteFilePath();
    const data::BackupRestore::Outcome outcome =
        installer::restoreBackup(data::programFolder(), backup);
    // Exit codes are 2 for wrong usage, 1 for a refusal (nothing changed) and 0 for a restore
    // done.
    if (!outcome.ok()) {
        err << outcome.refusal << "\nNo se cambió nada.\n";
        return 1;
    }
    out << "Se restauró el respaldo " << backup << '\n';
    if (!outcome.keptAside.isEmpty())
        out << "La base de datos que había se guardó en " << outcome.keptAside << '\n';
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    // Checked before any QApplication is made, so --restaurar never starts a GUI application.
    if (argc >= 2 && qstrcmp(argv[1], "--restaurar") == 0)
        return restore(argc, argv);

    QApplication app(argc, argv);
    QApplication::setApplicationName(nopalia::installer::TFrmInstalador::Title);

    using namespace nopalia;
    ui::QtMessages messages;
    installer::TFrmInstalador window(
        {mediumFolder(), data::programFolder(), installer::ShortcutPlaces::fromSystem()}, messages);
    window.show();
    return QApplication::exec();
}
