#include "app/CommandLine.h"
#include "app/DatabaseIni.h"
#include "app/InitDatabase.h"
#include "app/UpdaterLauncher.h"
#include "app/ui/CambiaUsuario.h"
#include "app/ui/FirstRunHook.h"
#include "app/ui/Principal.h"
#include "app/ui/ScreenWiring.h"
#include "app/ui/login.h"
#include "core/LocalTime.h"
#include "data/InstallationLock.h"
#include "data/ProgramFolder.h"
#include "ui/ApplicationSetup.h"
#include "ui/FileDialogs.h"
#include "ui/GuardedApplication.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QTextStream>

#include <cstdio>

namespace {

QStringList argumentsOf(int argc, char* argv[])
{
    QStringList list;
    for (int i = 0; i < argc; ++i)
        list << QString::fromLocal8Bit(argv[i]);
    return list;
}

// --help, --version, --init-db and mistakes: no window.
int runWithoutWindow(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    nopalia::app::CommandLine line;
    const bool parsed = line.parse(app.arguments());
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (line.wantsHelp()) {
        out << line.helpText();
        return 0;
    }
    if (!parsed || !line.leftOver().isEmpty()) {
        err << (parsed ? QStringLiteral("Sobra: %1").arg(line.leftOver().join(u' ')) : line.error())
            << "\n\n"
            << line.helpText();
        return 2;
    }
    if (line.wantsVersion()) {
        out << "NOPALIA Punto de Venta " << nopalia::app::CommandLine::Version << '\n';
        return 0;
    }
    QTextStream in(stdin);
    if (line.location().isEmpty()) {
        err << line.helpText();
        return 2;
    }
    if (line.empty())
        return nopalia::app::initEmptyDatabase(line.location(), err);
    return nopalia::app::initDatabase(line.location(), line.adminUser(), in, err, line.demo(),
                                      &out);
}

} // namespace

int main(int argc, char* argv[])
{
    nopalia::core::settleLocalTimeZone();
    {
        // Qt's own options (-platform, -style) are not known yet: only the
        // program's decide whether a window starts.
        nopalia::app::CommandLine line;
        line.parse(argumentsOf(argc, argv));
        if (!line.startsWindow())
            return runWithoutWindow(argc, argv);
    }

    nopalia::ui::GuardedApplication app(argc, argv);
    // No display name: the platform would append it to every window title.
    QApplication::setApplicationName(QStringLiteral("NOPALIA Punto de Venta"));

    using namespace nopalia;
    {
        // What is left once Qt has taken its own options.
        app::CommandLine line;
        if (!line.parse(app.arguments()) || !line.leftOver().isEmpty()) {
            QTextStream(stderr)
                << (line.error().isEmpty()
                        ? QStringLiteral("Sobra: %1").arg(line.leftOver().join(u' '))
                        : line.error())
                << "\n\n"
                << line.helpText();
            return 2;
        }
    }
    ui::setUpApplication(app);
    ui::QtMessages messages;
    app.setMessages(&messages);
    ui::QtFileDialogs fileDialogs;
    const QString programFolder = data::programFolder();
    // Held for the whole run: the installer and a restore replace nothing
    // while any program of the folder is open.
    const data::InstallationLock::Attempt inUse =
        data::InstallationLock::takeForProgram(programFolder);
    if (inUse.heldElsewhere) {
        messages.error(nullptr, data::InstallationLock::BusyForProgram);
        return 0;
    }
    // Started from a menu the working folder is anywhere; the settings file
    // is looked for in the program folder then.
    QString workingFolder = QDir::currentPath() + u'/';
    if (!QFileInfo::exists(workingFolder + QLatin1String(app::DatabaseIni::FileName)))
        workingFolder = programFolder;
    // A missing program folder or database is laid out here on a first run.
    if (!app::ensureFirstRun(programFolder, workingFolder, messages))
        return 0;
    // A relative place in BaseDeDatos.ini is taken from the working folder.
    QDir::setCurrent(workingFolder);

    app::ProcessUpdaterLauncher updater(workingFolder);
    app::TFrmPrincipal principal({messages, fileDialogs, updater, workingFolder, programFolder});
    // A database nobody may use (newer, foreign, damaged) was told once;
    // a sign-in over it could only fail or do harm.
    if (principal.businessDatabase().refused())
        return 1;
    app::TFrmLogin login(principal, messages);
    principal.keepDialog(new app::TFrmCambiaUsuario(principal, messages, &principal));
    app::wireScreens(principal);

    if (login.exec() != QDialog::Accepted)
        return 0;
    // Without a window manager "maximised" means nothing; fill the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        principal.setGeometry(screen->availableGeometry());
    principal.showMaximized();
    return QApplication::exec();
}
