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

QString argumentAfter(const QStringList& args, const QString& flag)
{
    const qsizetype i = args.indexOf(flag);
    return (i >= 0 && i + 1 < args.size()) ? args[i + 1] : QString();
}

} // namespace

int main(int argc, char* argv[])
{
    nopalia::core::settleLocalTimeZone();
    bool initDb = false;
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--init-db") == 0)
            initDb = true;

    if (initDb) {
        QCoreApplication app(argc, argv);
        const QStringList args = app.arguments();
        QTextStream in(stdin);
        QTextStream err(stderr);
        const QString location = argumentAfter(args, QStringLiteral("--init-db"));
        if (location.isEmpty() || location.startsWith(QLatin1String("--"))) {
            err << "Uso: nopalia --init-db UBICACION --admin-user NOMBRE [--demo]\n"
                   "     nopalia --init-db UBICACION --empty\n";
            return 2;
        }
        if (args.contains(QStringLiteral("--empty")))
            return nopalia::app::initEmptyDatabase(location, err);
        return nopalia::app::initDatabase(location,
                                          argumentAfter(args, QStringLiteral("--admin-user")), in,
                                          err, args.contains(QStringLiteral("--demo")));
    }

    nopalia::ui::GuardedApplication app(argc, argv);
    // No display name: the platform would append it to every window title.
    QApplication::setApplicationName(QStringLiteral("NOPALIA Punto de Venta"));

    using namespace nopalia;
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
