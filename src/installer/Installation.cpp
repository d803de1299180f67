/*
 * Installs the program from a medium into a program folder, and uninstalls it. install checks the
 * medium against its manifest and takes an exclusive lock on the folder. It copies every new file
 * into a staging folder, then renames each into place through an Undo record, so any failure
 * renames everything back. An existing database is either kept and upgraded last, or moved to a
 * unique timestamped backup. Edited report templates are set aside in a dated folder rather than
 * overwritten. uninstall removes the known files, launchers and lock, then only the folders left
 * empty.
 */
#include "installer/Installation.h"

#include "core/LocalFiles.h"
#include "data/DbError.h"
#include "data/InstallationLock.h"
#include "data/Schema.h"
#include "data/SqliteConnection.h"
#include "installer/MediumLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <optional>

namespace nopalia::installer {

// Shared by install and uninstall when another process holds the folder's lock; in both cases
// nothing has been changed yet.
const QString Installation::ProgramOpen =
    QStringLiteral("El sistema está abierto en este equipo; ciérralo (en todas las sesiones "
                   "abiertas) y vuelve a intentarlo. No se cambió nada, gracias");

namespace {

using data::InstallationLock;

// SQLite keeps recent writes in these beside the database until they are
// folded into it.
const QStringList JournalEndings = {QStringLiteral("-wal"), QStringLiteral("-shm")};

// A medium-relative path inside the setup folder; the medium root is prepended later, as in
// checkMedium and the staging copy.
QString setupFile(const QString& name)
{
    return QLatin1String(MediumLayout::SetupFolder) + name;
}

// One file the installer lays: where it is on the medium and where it goes
// in the program folder.
struct Piece
{
    // Path relative to the medium root.
    QString source;
    // Path relative to the program folder, also used as the file's name inside the staging folder.
    QString target;
    // Adds owner execute permission when the piece is staged.
    bool executable = false;
};

Piece programPiece()
{
    const QString name = QLatin1String(MediumLayout::ProgramFile);
    return {setupFile(name), name, true};
}

Piece settingsPiece()
{
    const QString name = QLatin1String(MediumLayout::SettingsFile);
    return {setupFile(name), name};
}

// The empty database comes from its own place on the medium, not the setup folder, and is laid
// under the database's installed name.
Piece databasePiece()
{
    return {QLatin1String(MediumLayout::EmptyDatabase), QLatin1String(MediumLayout::DatabaseFile)};
}

#ifdef Q_OS_WIN
QString shortcutFile(const char* name)
{
    return QString::fromUtf8(name) + QStringLiteral(".lnk");
}
#else
QString shortcutFile(const char* name)
{
    return QString::fromUtf8(name) + QStringLiteral(".desktop");
}
#endif

// Everything the program folder takes from every medium, the settings file
// and the database aside.
QList<Piece> commonPieces()
{
    // The program comes first. Each template appears twice, once per reports folder, so three
    // templates give six pieces here.
    QList<Piece> pieces = {programPiece()};
#ifndef Q_OS_WIN
    const QString icon = QLatin1String(MediumLayout::IconFile);
    pieces.append({setupFile(icon), icon});
#endif
    for (const QString& picture : MediumLayout::pictures())
        pieces.append({setupFile(picture), picture});
    for (const char* reports : {MediumLayout::ReportsFolder, MediumLayout::SpareReportsFolder})
        for (const QString& name : MediumLayout::templates())
            pieces.append(
                {setupFile(QLatin1String(reports) + name), QLatin1String(reports) + name});
    return pieces;
}

// What the medium must carry whole.
QStringList requiredOnMedium()
{
    // The database and settings sources are always required, even for an install that keeps both
    // and will not copy them.
    QStringList sources = {databasePiece().source, settingsPiece().source};
    for (const Piece& piece : commonPieces())
        sources << piece.source;
#ifdef Q_OS_WIN
    // Only Windows reads a ready-made shortcut from the medium; other systems generate their
    // launcher text.
    sources << setupFile(shortcutFile(MediumLayout::ShortcutName));
#endif
    return sources;
}

bool writeFile(const QString& path, const QByteArray& data, QFile::Permissions permissions)
{
    // QSaveFile replaces `path` only on commit. A failed open, a short write or a failed commit
    // leaves any existing file untouched and returns false before permissions are set.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        return false;
    return QFile::setPermissions(path, permissions);
}

#ifdef Q_OS_WIN
std::optional<QByteArray> readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}
#endif

// What was renamed, made or written while the new files were put in place,
// undone in reverse order when a later step fails.
class Undo
{
public:
    // Renames, and only on success records the opposite rename.
    bool move(const QString& from, const QString& to)
    {
        if (!QFile::rename(from, to))
            return false;
        m_steps.append([from, to] { QFile::rename(to, from); });
        return true;
    }
    // Makes `folder` (and its parents) when missing.
    bool makeFolder(const QString& folder)
    {
        QStringList made;
        // Walks up from the cleaned path to the first existing folder, prepending each missing one
        // so they are made top-down. With /a present, /a/b/c gives /a/b then /a/b/c.
        for (QString f = QDir::cleanPath(folder); !QFileInfo(f).isDir(); f = QFileInfo(f).path())
            made.prepend(f);
        for (const QString& f : made) {
            if (!core::LocalFiles::makePrivateFolder(f))
                return false;
            // Each rmdir is recorded as soon as its folder is made. A failure part-way still
            // removes the folders already made, deepest first when the undo runs.
            m_steps.append([f] { QDir().rmdir(f); });
        }
        return true;
    }
    // Writes `data` at `path`; a file that was there is moved into
    // `asideFolder` first, and back on undo.
    bool write(const QString& path, const QByteArray& data, QFile::Permissions permissions,
               const QString& asideFolder)
    {
        if (QFileInfo::exists(path)) {
            // The aside name is the current step count. That count grows with every recorded step,
            // so two writes in one Undo never share a name.
            const QString aside = QDir(asideFolder).filePath(QString::number(m_steps.size()));
            if (!QDir().mkpath(asideFolder) || !move(path, aside))
                return false;
        }
        // On failure the partial file is removed; the original, already moved aside, comes back
        // when the caller runs the undo.
        if (!writeFile(path, data, permissions)) {
            QFile::remove(path);
            return false;
        }
        // Recorded after the move-aside step, so undo removes the new file before renaming the
        // original back over it.
        m_steps.append([path] { QFile::remove(path); });
        return true;
    }
    void run()
    {
        // Takes steps from the end, newest first, and leaves the list empty, so a second run does
        // nothing.
        while (!m_steps.isEmpty())
            m_steps.takeLast()();
    }

private:
    QList<std::function<void()>> m_steps;
};

QString uniqueBackupPath(const QString& database, const QDateTime& now)
{
    QString backup = Installation::backupPath(database, now);
    // A candidate is also rejected when a -wal file already sits beside it, since the database's
    // journal is moved there under that name. chopped(4) drops ".bak", so if x.bak is taken the
    // next tries are x-2.bak, then x-3.bak.
    for (int n = 2; QFileInfo::exists(backup) || QFileInfo::exists(backup + JournalEndings[0]); ++n)
        backup =
            Installation::backupPath(database, now).chopped(4) + QStringLiteral("-%1.bak").arg(n);
    return backup;
}

// The copy the schema upgrade took just now, from `version`.
QString upgradeCopy(const QString& database, int version)
{
    const QFileInfo info(database);
    const QStringList found =
        info.dir().entryList({info.fileName() + QStringLiteral(".v%1-*.respaldo").arg(version)},
                             QDir::Files, QDir::Name);
    return found.isEmpty() ? QString() : info.dir().filePath(found.last());
}

} // namespace

Installation::Installation(Places places) : m_places(std::move(places))
{}

QString Installation::backupPath(const QString& database, const QDateTime& when)
{
    // Resolution is one second, so two calls within the same second give the same path;
    // uniqueBackupPath adds a counter for that case.
    return database + u'.' + when.toString(QStringLiteral("yyyyMMdd-HHmmss")) +
           QStringLiteral(".bak");
}

QString Installation::editedTemplatesFolder(const QDateTime& when)
{
    // Relative to the program folder and ending in a slash, ready to have a file name appended.
    return QLatin1String(MediumLayout::ReportsFolder) + QStringLiteral("Editadas-") +
           when.toString(QStringLiteral("yyyyMMdd-HHmmss")) + u'/';
}

bool Installation::hasDatabase() const
{
    return QFileInfo::exists(m_places.programFolder + QLatin1String(MediumLayout::DatabaseFile));
}

QStringList Installation::checkMedium() const
{
    QString error;
    const QMap<QString, QByteArray> listed = MediumLayout::readManifest(m_places.medium, &error);
    // With the manifest unreadable no hash can be checked, so only the manifest itself is
    // reported.
    if (!error.isEmpty())
        return {QLatin1String(MediumLayout::ManifestFile)};
    QStringList bad;
    for (const QString& source : requiredOnMedium()) {
        const QString path = m_places.medium + source;
        // A source missing from the manifest, or absent or not a regular file on the medium, is
        // reported by name; a hash mismatch adds " (dañado)". An empty list means the medium is
        // complete.
        if (!listed.contains(source) || !QFileInfo(path).isFile())
            bad << source;
        else if (MediumLayout::fileHash(path) != listed.value(source))
            bad << source + QStringLiteral(" (dañado)");
    }
    return bad;
}

Installation::Result Installation::install(Data data, const Progress& progress)
{
    // Progress is optional; an empty function is never called.
    const auto stage = [&](int n) {
        if (progress)
            progress(n);
    };
    const QString& folder = m_places.programFolder;
    const QString database = folder + QLatin1String(MediumLayout::DatabaseFile);
    Result result;

    stage(1);
    result.missing = checkMedium();
    if (!result.missing.isEmpty()) {
        result.failure = QStringLiteral("El medio de instalación está incompleto o dañado, así "
                                        "que no se instaló nada. Faltan o no coinciden: %1. "
                                        "Copia el medio de nuevo, gracias")
                             .arg(result.missing.join(QStringLiteral(", ")));
        return result;
    }
    // Read before the folder is created, so fail removes only a folder this run made.
    const bool folderExisted = QFileInfo(folder).isDir();
    if (!folderExisted && !core::LocalFiles::makePrivateFolder(folder)) {
        result.failure =
            QStringLiteral("No se pudo crear la carpeta %1; no se instaló nada").arg(folder);
        return result;
    }
    // The lock can be taken only once the folder exists, which is why creating the folder comes
    // first.
    InstallationLock::Attempt alone =
        InstallationLock::tryTake(folder, InstallationLock::Kind::Exclusive);
    // What a failure from here on leaves: the folder as it was found.
    const auto fail = [&](const QString& why) {
        // The lock is released before any removal, and a copy of the result is returned with its
        // failure text set.
        alone.lock.reset();
        if (!folderExisted)
            QDir(folder).removeRecursively();
        result.failure = why;
        return result;
    };
    if (!alone.lock)
        return fail(alone.heldElsewhere ? ProgramOpen
                                        : QStringLiteral("No se pudo escribir en la carpeta %1 "
                                                         "(%2); no se instaló nada")
                                              .arg(folder, alone.error));

    const bool existing = QFileInfo::exists(database);
    // Data::Keep with no database on disk falls through to laying the empty one.
    const bool keep = existing && data == Data::Keep;
    if (keep) {
        // The kept database is only opened and read here. A version newer than this medium knows,
        // or a database that cannot be opened, stops the install before any file is copied.
        try {
            data::SqliteConnection db(database);
            const int found = data::Schema::version(db);
            if (found > data::Schema::latestVersion())
                return fail(QStringLiteral("La base de datos instalada es de la versión %1 y "
                                           "este medio sólo conoce hasta la versión %2; instala "
                                           "un medio igual o más nuevo. No se cambió nada")
                                .arg(found)
                                .arg(data::Schema::latestVersion()));
        } catch (const data::DbError& e) {
            return fail(QStringLiteral("La base de datos instalada en %1 no se pudo abrir (%2). "
                                       "No se cambió nada; para empezar con una base de datos "
                                       "vacía instala de nuevo y elige empezar de cero")
                            .arg(database, e.message()));
        }
    }

    // Every new file is first copied beside the folder, on the same disk,
    // so a full disk or a file that cannot be read stops it here.
    stage(2);
    QList<Piece> pieces = commonPieces();
    // An existing settings file is never replaced; only an install without one gets the medium's.
    if (!QFileInfo::exists(folder + QLatin1String(MediumLayout::SettingsFile)))
        pieces.append(settingsPiece());
    if (!keep)
        pieces.append(databasePiece());
    // QTemporaryDir removes itself and everything still in it when install returns. That includes
    // whatever is set aside under replaced below.
    QTemporaryDir staging(folder + QStringLiteral(".instalando-XXXXXX"));
    if (!staging.isValid())
        return fail(
            QStringLiteral("No se pudo escribir en la carpeta %1; no se instaló nada").arg(folder));
    const QDir staged(staging.path());
    for (const Piece& piece : pieces) {
        const QString from = m_places.medium + piece.source;
        const QString to = staged.filePath(piece.target);
        // Template pieces need their reports subfolder inside the staging folder before the copy.
        QDir().mkpath(QFileInfo(to).path());
        QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
        if (piece.executable)
            permissions |= QFile::ExeOwner;
        // The size comparison catches a copy that stopped short.
        if (!QFile::copy(from, to) || QFileInfo(to).size() != QFileInfo(from).size() ||
            !QFile::setPermissions(to, permissions))
            return fail(QStringLiteral("No se pudo copiar %1 a la carpeta %2; no se instaló nada "
                                       "y el sistema quedó como estaba")
                            .arg(piece.source, folder));
    }

    // The templates the shop changed: they differ from their spare copy
    // and from the new one.
    const QDateTime now = QDateTime::currentDateTime();
    QStringList edited;
    for (const QString& name : MediumLayout::templates()) {
        const QString reports = QLatin1String(MediumLayout::ReportsFolder) + name;
        const QString current = folder + reports;
        // A template that is not installed yet cannot have been edited.
        if (!QFileInfo(current).isFile())
            continue;
        const QByteArray hash = MediumLayout::fileHash(current);
        const QString spare = folder + QLatin1String(MediumLayout::SpareReportsFolder) + name;
        // Edited means unlike both the new template and its spare copy. A file equal to the spare
        // is the untouched old version, and one equal to the new template is already current.
        if (hash != MediumLayout::fileHash(staged.filePath(reports)) &&
            (!QFileInfo(spare).isFile() || hash != MediumLayout::fileHash(spare)))
            edited << reports;
    }

    stage(3);
    Undo undo;
    // Undo runs before fail, so every rename is reversed while the staging folder still holds what
    // was set aside.
    const auto rollBack = [&](const QString& why) {
        undo.run();
        return fail(why);
    };
    const auto couldNotReplace = [&](const QString& target) {
        return QStringLiteral("No se pudo reemplazar %1; el sistema quedó como estaba, gracias")
            .arg(target);
    };
    // Old files set aside here live inside the staging folder. On success they are discarded with
    // it; on failure the undo renames them back first.
    const QString replaced = staged.filePath(QStringLiteral(".anterior/"));
    // A database that is replaced rather than kept is renamed to a unique backup, never deleted.
    if (existing && !keep) {
        const QString backup = uniqueBackupPath(database, now);
        if (!undo.move(database, backup))
            return rollBack(couldNotReplace(database));
        // The journal goes with it under the name SQLite looks for; one left
        // beside the new database would be replayed into it.
        if (QFileInfo::exists(database + JournalEndings[0]) &&
            !undo.move(database + JournalEndings[0], backup + JournalEndings[0]))
            return rollBack(couldNotReplace(database + JournalEndings[0]));
        QDir().mkpath(replaced);
        // The -shm file is only set aside with the other replaced files, not kept with the backup.
        if (QFileInfo::exists(database + JournalEndings[1]) &&
            !undo.move(database + JournalEndings[1],
                       replaced + MediumLayout::DatabaseFile + JournalEndings[1]))
            return rollBack(couldNotReplace(database + JournalEndings[1]));
        // The result of making the backup private is not checked; the backup path is reported
        // either way.
        core::LocalFiles::makePrivateFile(backup);
        result.backup = backup;
    }
    for (const Piece& piece : pieces) {
        const QString target = folder + piece.target;
        // Missing parent folders are made and recorded so that undo removes them.
        if (!undo.makeFolder(QFileInfo(target).path()))
            return rollBack(couldNotReplace(target));
        // QFileInfo::exists is false for a broken symbolic link, so isSymLink is checked too.
        // Either way the old entry is moved aside before the new one is renamed in.
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
            QString aside = replaced + piece.target;
            // An edited template goes to the dated folder inside the program folder, which
            // survives the install; everything else goes to replaced and is discarded.
            if (edited.contains(piece.target)) {
                result.editedTemplates = folder + editedTemplatesFolder(now);
                aside = result.editedTemplates + QFileInfo(target).fileName();
            }
            if (!undo.makeFolder(QFileInfo(aside).path()) || !undo.move(target, aside))
                return rollBack(couldNotReplace(target));
        }
        // Staging is on the same disk, so placing each piece is a rename that undo can reverse.
        if (!undo.move(staged.filePath(piece.target), target))
            return rollBack(couldNotReplace(target));
    }
    // Folders the program needs, even empty, are made last and removed again on rollback.
    for (const QString& empty : MediumLayout::emptyFolders())
        if (!undo.makeFolder(folder + empty))
            return rollBack(couldNotReplace(folder + empty));

    stage(4);
#ifdef Q_OS_WIN
    // An empty desktop place means no shortcut. The link bytes come from the medium, and a missing
    // file fails the same way as a failed write.
    if (!m_places.shortcuts.desktop.isEmpty()) {
        const QString name = shortcutFile(MediumLayout::ShortcutName);
        const std::optional<QByteArray> link = readAll(m_places.medium + setupFile(name));
        const QString target = QDir(m_places.shortcuts.desktop).filePath(name);
        if (!link || !undo.write(target, *link, QFile::ReadOwner | QFile::WriteOwner,
                                 replaced + QStringLiteral("lanzadores")))
            return rollBack(couldNotReplace(target));
    }
#else
    // The same text goes to each launcher place, with absolute paths into the program folder.
    const QByteArray entry =
        DesktopEntry::text(folder + QLatin1String(MediumLayout::ProgramFile), folder,
                           folder + QLatin1String(MediumLayout::IconFile))
            .toUtf8();
    // Desktops start only launchers marked executable.
    const QFile::Permissions launcher = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    for (const QString& place : {m_places.shortcuts.desktop, m_places.shortcuts.applications}) {
        if (place.isEmpty())
            continue;
        const QString target = QDir(place).filePath(DesktopEntry::fileName());
        // The place folder may be missing and is made first; an existing launcher is set aside
        // under lanzadores in replaced.
        if (!undo.makeFolder(place) ||
            !undo.write(target, entry, launcher, replaced + QStringLiteral("lanzadores")))
            return rollBack(couldNotReplace(target));
    }
#endif

    // Last, as it is the one step that cannot be undone by renaming: one
    // transaction, after a copy of the database is kept beside it.
    if (keep) {
        try {
            data::SqliteConnection db(database);
            const int before = data::Schema::version(db);
            result.notices = data::Schema::bringUpToDate(db);
            // When the version was already current no upgrade copy is looked for, and
            // result.backup stays empty.
            if (before < data::Schema::latestVersion())
                result.backup = upgradeCopy(database, before);
        } catch (const data::DbError& e) {
            // A failed upgrade rolls back every file move; in this branch the database file itself
            // was never renamed.
            return rollBack(QStringLiteral("No se pudo actualizar la base de datos instalada "
                                           "(%1); el sistema quedó como estaba, gracias")
                                .arg(e.message()));
        }
        // Set only after the upgrade succeeds.
        result.dataKept = true;
    }
    // Runs only after every step has succeeded. A launcher under the old name is removed when the
    // name has changed, and a failed removal is ignored.
    for (const QString& place : {m_places.shortcuts.desktop, m_places.shortcuts.applications})
        if (!place.isEmpty() &&
            MediumLayout::OldShortcutName != QString::fromUtf8(MediumLayout::ShortcutName))
            QFile::remove(QDir(place).filePath(shortcutFile(MediumLayout::OldShortcutName)));

    stage(Stages + 1);
    return result;
}

QString Installation::uninstall()
{
    const QString& folder = m_places.programFolder;
    std::unique_ptr<InstallationLock> alone;
    // The lock is tried only when the folder exists. A lock held elsewhere stops the uninstall
    // before anything is removed, while any other failure to take it lets removal go on without a
    // lock.
    if (QFileInfo(folder).isDir()) {
        InstallationLock::Attempt attempt =
            InstallationLock::tryTake(folder, InstallationLock::Kind::Exclusive);
        if (attempt.heldElsewhere)
            return ProgramOpen;
        alone = std::move(attempt.lock);
    }
    const QString database = folder + QLatin1String(MediumLayout::DatabaseFile);
    // Every name an install may have laid is listed; removing one that is absent simply fails and
    // is ignored.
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
    for (const QString& place : {m_places.shortcuts.desktop, m_places.shortcuts.applications})
        if (!place.isEmpty())
            for (const char* name : {MediumLayout::ShortcutName, MediumLayout::OldShortcutName})
                QFile::remove(QDir(place).filePath(shortcutFile(name)));
    // The lock file is removed while the lock is still held, then the lock is released.
    QFile::remove(folder + QLatin1String(InstallationLock::FileName));
    alone.reset();

    // rmdir leaves a folder that still holds anything.
    QDir().rmdir(folder + QLatin1String(MediumLayout::ReportsFolder));
    QDir().rmdir(folder + QLatin1String(MediumLayout::SpareReportsFolder));
    // Backups, edited-template folders and any other leftovers keep the program folder in place.
    QDir().rmdir(folder);
    // An empty string means the removal ran; ProgramOpen is the only failure text.
    return {};
}

} // namespace nopalia::installer
