/*
 * Starts the updater executable that sits in the working folder, detached and only when it exists
 * and can be executed.
 */
#include "app/UpdaterLauncher.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace nopalia::app {

ProcessUpdaterLauncher::ProcessUpdaterLauncher(QString workingFolder)
    : m_workingFolder(std::move(workingFolder))
{}

QString ProcessUpdaterLauncher::program() const
{
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("RamblorUpdater.exe");
#else
    const QString name = QStringLiteral("RamblorUpdater");
#endif
    // The name is joined to the working folder, so the current directory does not matter.
    return QDir(m_workingFolder).filePath(name);
}

void ProcessUpdaterLauncher::launch()
{
    const QString path = program();
    // A missing or non-executable file is skipped silently.
    if (!QFileInfo(path).isExecutable())
        return;
    // No arguments, the working folder as its directory; whether the start succeeded is ignored.
    QProcess::startDetached(path, {}, m_workingFolder);
}

} // namespace nopalia::app
