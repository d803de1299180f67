#include "installer/Installation.h"

#include "core/LocalFiles.h"
#include "installer/MediumLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace nopalia::installer {

namespace {

QString setupFile(const QString& name)
{
    return QLatin1String(MediumLayout::SetupFolder) + name;
}

// SQLite keeps recent writes in these beside the database until they are
// folded into it.
const QStringList JournalEndings = {QStringLiteral("-wal"), QStringLiteral("-shm")};

bool writeFile(const QString& path, const QByteArray& data, QFile::Permissions permissions)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        return false;
    return QFile::setPermissions(path, permissions);
}

} // namespace

Installation::Installation(Places places) : m_places(std::move(places))
{}

QString Installation::backupPath(const QString& database, const QDateTime& when)
{
    return database + u'.' + when.toString(QStringLiteral("yyyyMMdd-HHmmss")) +
           QStringLiteral(".bak");
}

void Installation::copyReplacing(const QString& source, const QString& target, Result& result)
{
    const QString from = m_places.medium + source;
    if (!QFileInfo(from).isFile()) {
        result.missing << source;
        return;
    }
    if (QFileInfo::exists(target) && !QFile::remove(target)) {
        ++result.failedCopies;
        return;
    }
    if (!QFile::copy(from, target))
        ++result.failedCopies;
}

// The empty database replaces the one in the program folder only once a
// whole copy of that one lies beside it: installing over a shop must not
// cost it its sales.
void Installation::layDatabase(Result& result)
{
    const QString source = m_places.medium + QLatin1String(MediumLayout::EmptyDatabase);
    if (!QFileInfo(source).isFile()) {
        result.missing << QString::fromLatin1(MediumLayout::EmptyDatabase);
        return;
    }
    const QString target = m_places.programFolder + QLatin1String(MediumLayout::DatabaseFile);
    if (QFileInfo::exists(target)) {
        const QDateTime now = QDateTime::currentDateTime();
        QString backup = backupPath(target, now);
        for (int n = 2; QFileInfo::exists(backup) || QFileInfo::exists(backup + JournalEndings[0]);
             ++n)
            backup = backupPath(target, now).chopped(4) + QStringLiteral("-%1.bak").arg(n);
        bool kept = QFile::copy(target, backup);
        // The journal goes with it under the name SQLite looks for.
        if (kept && QFileInfo::exists(target + JournalEndings[0]))
            kept = QFile::copy(target + JournalEndings[0], backup + JournalEndings[0]);
        if (!kept) {
            QFile::remove(backup);
            ++result.failedCopies;
            return;
        }
        core::LocalFiles::makePrivateFile(backup);
        result.backup = backup;
    }
    const QString part = target + QStringLiteral(".nuevo");
    QFile::remove(part);
    if (!QFile::copy(source, part)) {
        ++result.failedCopies;
        return;
    }
    // The medium may mark it read-only; the program writes to it.
    QFile::setPermissions(part, QFile::ReadOwner | QFile::WriteOwner);
    // A journal left from the old database would be replayed into the new one.
    for (const QString& ending : JournalEndings)
        QFile::remove(target + ending);
    QFile::remove(target);
    if (!QFile::rename(part, target)) {
        QFile::remove(part);
        ++result.failedCopies;
    }
}

void Installation::layShortcuts(Result& result)
{
#ifdef Q_OS_WIN
    const QString name = QString::fromUtf8(MediumLayout::ShortcutName) + QStringLiteral(".lnk");
    if (!m_places.shortcuts.desktop.isEmpty())
        copyReplacing(setupFile(name), QDir(m_places.shortcuts.desktop).filePath(name), result);
#else
    const QByteArray entry =
        DesktopEntry::text(m_places.programFolder + QLatin1String(MediumLayout::ProgramFile),
                           m_places.programFolder,
                           m_places.programFolder + QLatin1String(MediumLayout::IconFile))
            .toUtf8();
    // Desktops start only launchers marked executable.
    const QFile::Permissions launcher = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    for (const QString& folder : {m_places.shortcuts.desktop, m_places.shortcuts.applications}) {
        if (folder.isEmpty())
            continue;
        QDir().mkpath(folder);
        if (!writeFile(QDir(folder).filePath(DesktopEntry::fileName()), entry, launcher))
            ++result.failedCopies;
    }
#endif
}

void Installation::removeShortcuts()
{
#ifdef Q_OS_WIN
    const QString name = QString::fromUtf8(MediumLayout::ShortcutName) + QStringLiteral(".lnk");
#else
    const QString name = DesktopEntry::fileName();
#endif
    for (const QString& folder : {m_places.shortcuts.desktop, m_places.shortcuts.applications})
        if (!folder.isEmpty())
            QFile::remove(QDir(folder).filePath(name));
}

Installation::Result Installation::install(const Progress& progress)
{
    const auto stage = [&](int n) {
        if (progress)
            progress(n);
    };
    const QString& folder = m_places.programFolder;
    Result result;

    stage(1);
    core::LocalFiles::makePrivateFolder(folder);

    stage(2);
    layDatabase(result);

    stage(3);
    copyReplacing(setupFile(QLatin1String(MediumLayout::ProgramFile)),
                  folder + QLatin1String(MediumLayout::ProgramFile), result);
    copyReplacing(setupFile(QLatin1String(MediumLayout::SettingsFile)),
                  folder + QLatin1String(MediumLayout::SettingsFile), result);

    stage(4);
#ifndef Q_OS_WIN
    copyReplacing(setupFile(QLatin1String(MediumLayout::IconFile)),
                  folder + QLatin1String(MediumLayout::IconFile), result);
#endif
    layShortcuts(result);
    for (const QString& picture : MediumLayout::pictures())
        copyReplacing(setupFile(picture), folder + picture, result);
    for (const char* reports : {MediumLayout::ReportsFolder, MediumLayout::SpareReportsFolder}) {
        const QString sub = QLatin1String(reports);
        core::LocalFiles::makePrivateFolder(folder + sub);
        for (const QString& name : MediumLayout::templates())
            copyReplacing(setupFile(sub + name), folder + sub + name, result);
    }
    for (const QString& empty : MediumLayout::emptyFolders())
        core::LocalFiles::makePrivateFolder(folder + empty);

    stage(Stages + 1);
    return result;
}

void Installation::uninstall()
{
    const QString& folder = m_places.programFolder;
    const QString database = folder + QLatin1String(MediumLayout::DatabaseFile);
    QStringList files = {database, folder + QLatin1String(MediumLayout::ProgramFile),
                         folder + QLatin1String(MediumLayout::SettingsFile),
                         folder + QLatin1String(MediumLayout::IconFile)};
    for (const QString& ending : JournalEndings)
        files << database + ending;
    for (const QString& picture : MediumLayout::pictures())
        files << folder + picture;
    for (const char* reports : {MediumLayout::ReportsFolder, MediumLayout::SpareReportsFolder})
        for (const QString& name : MediumLayout::templates())
            files << folder + QLatin1String(reports) + name;
    for (const QString& file : files)
        QFile::remove(file);
    removeShortcuts();

    // rmdir leaves a folder that still holds anything.
    QDir().rmdir(folder + QLatin1String(MediumLayout::ReportsFolder));
    QDir().rmdir(folder + QLatin1String(MediumLayout::SpareReportsFolder));
    QDir().rmdir(folder);
}

} // namespace nopalia::installer
