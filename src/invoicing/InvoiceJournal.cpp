/*
 * Keeps each stamped invoice as a JSON file in a folder under the system folder, so the stamp
 * outlives a crash until the database holds it. `write` saves an entry atomically with owner-only
 * permissions and syncs the folder. `pending` lists entries oldest first, `read` loads one back,
 * and `remove` deletes it or `discard` moves it to a subfolder. A second subfolder holds empty
 * marker files, named by UUID, for bar-code pictures still to fetch.
 */
#include "invoicing/InvoiceJournal.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <unistd.h>
#endif

namespace nopalia::invoicing {

namespace {

// `read` refuses entries larger than this (64 MiB) before parsing them.
constexpr qint64 MaxEntryBytes = 64 * 1024 * 1024;

// Makes a rename in `folder` survive a power cut.
void syncFolder(const QString& folder)
{
#ifndef Q_OS_WIN
    // Fsyncing the folder's own descriptor flushes its directory entries; if it cannot be opened
    // the sync is skipped without error, and on Windows nothing is done.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(folder);
#endif
}

constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions OwnerFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// Makes `folder` (the journal's or one inside it) and keeps it its owner's.
bool makeFolder(const QString& folder)
{
    if (!QDir().mkpath(folder))
        return false;
    // The permission result is ignored, so a folder made with other rights still counts as made.
    QFile::setPermissions(folder, OwnerFolder);
    return true;
}

} // namespace

// Accepts only 1 to 64 letters, digits or hyphens, so a checked name has no dot or slash and
// cannot leave its folder.
bool InvoiceJournal::isFileSafe(const QString& name)
{
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9-]{1,64}$"));
    return safe.match(name).hasMatch();
}

InvoiceJournal::InvoiceJournal(const QString& carpetaSistema)
    : m_folder(QDir(carpetaSistema).filePath(QString::fromLatin1(FolderName)))
{}

QString InvoiceJournal::write(const StampedInvoice& invoice, QString* error,
                              const QString& existing) const
{
    if (!makeFolder(m_folder)) {
        *error = QStringLiteral("No se pudo crear la carpeta %1").arg(m_folder);
        return {};
    }
    // Passing an existing path rewrites that entry in place, keeping its name and so its place in
    // the order.
    QString path = existing;
    if (path.isEmpty()) {
        // The name never comes from the provider's text as it stands.
        const QString id = isFileSafe(invoice.requestId) ? invoice.requestId : invoice.uuid();
        // The UTC time to the millisecond leads the name, so the name order that `pending` uses is
        // the order of writing; when neither request id nor UUID is safe, a random 64-bit hex
        // number takes their place.
        const QString stamp = QDateTime::currentDateTimeUtc().toString(u"yyyyMMddHHmmsszzz");
        const QString name =
            stamp + u'-' +
            (isFileSafe(id) ? id : QString::number(QRandomGenerator::global()->generate64(), 16)) +
            QStringLiteral(".json");
        path = QDir(m_folder).filePath(name);
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return {};
    }
    // Set on the file being written, so the entry is never readable by others.
    file.setPermissions(OwnerOnly);
    file.write(QJsonDocument(invoice.toJson()).toJson(QJsonDocument::Indented));
    // QSaveFile flushes the data to disk before it renames the file into place.
    if (!file.commit()) {
        *error = QStringLiteral("No se pudo escribir %1: %2").arg(path, file.errorString());
        return {};
    }
    // Run after the commit's rename, so the new name itself survives a power cut.
    syncFolder(m_folder);
    return path;
}

bool InvoiceJournal::remove(const QString& path) const
{
    // The folder is synced even when the removal fails; the result says only whether the file
    // went.
    const bool removed = QFile::remove(path);
    syncFolder(m_folder);
    return removed;
}

bool InvoiceJournal::discard(const QString& path) const
{
    const QString folder = QDir(m_folder).filePath(QString::fromLatin1(DiscardedFolder));
    if (!makeFolder(folder))
        return false;
    // The file keeps its name in the discard folder and leaves the `*.json` listing of `pending`;
    // QFile::rename fails if that name already exists there.
    const bool moved = QFile::rename(path, QDir(folder).filePath(QFileInfo(path).fileName()));
    syncFolder(folder);
    syncFolder(m_folder);
    return moved;
}

void InvoiceJournal::markPictureMissing(const QString& uuid) const
{
    const QString folder = QDir(m_folder).filePath(QString::fromLatin1(PictureFolder));
    if (!isFileSafe(uuid) || !makeFolder(folder))
        return;
    // An empty file is enough: its name, the UUID, is the mark.
    QFile mark(QDir(folder).filePath(uuid));
    if (mark.open(QIODevice::WriteOnly))
        mark.setPermissions(OwnerOnly);
}

void InvoiceJournal::clearPictureMissing(const QString& uuid) const
{
    if (isFileSafe(uuid))
        QFile::remove(
            QDir(QDir(m_folder).filePath(QString::fromLatin1(PictureFolder))).filePath(uuid));
}

QStringList InvoiceJournal::picturesMissing() const
{
    QStringList uuids;
    for (const QString& name : QDir(QDir(m_folder).filePath(QString::fromLatin1(PictureFolder)))
                                   .entryList(QDir::Files, QDir::Name))
        if (isFileSafe(name))
            uuids << name;
    return uuids;
}

QStringList InvoiceJournal::pending() const
{
    QStringList paths;
    const QDir dir(m_folder);
    // Only files directly in the folder are listed, so entries in the discard and picture
    // subfolders never appear.
    for (const QString& name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
        paths << dir.filePath(name);
    return paths;
}

std::optional<StampedInvoice> InvoiceJournal::read(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxEntryBytes) {
        *error = QStringLiteral("No se pudo leer %1").arg(path);
        return std::nullopt;
    }
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parse);
    // Invalid JSON, a non-object document or an object `fromJson` rejects all give nothing, with
    // the error set.
    std::optional<StampedInvoice> invoice =
        doc.isObject() ? StampedInvoice::fromJson(doc.object()) : std::nullopt;
    if (!invoice)
        *error = QStringLiteral("%1 no es un timbre pendiente legible").arg(path);
    return invoice;
}

} // namespace nopalia::invoicing
