#include "invoicing/InvoiceJournal.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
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

constexpr qint64 MaxEntryBytes = 64 * 1024 * 1024;

// Makes a rename in `folder` survive a power cut.
void syncFolder(const QString& folder)
{
#ifndef Q_OS_WIN
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(folder);
#endif
}

} // namespace

InvoiceJournal::InvoiceJournal(const QString& carpetaSistema)
    : m_folder(QDir(carpetaSistema).filePath(QString::fromLatin1(FolderName)))
{}

QString InvoiceJournal::write(const StampedInvoice& invoice, QString* error) const
{
    if (!QDir().mkpath(m_folder)) {
        *error = QStringLiteral("No se pudo crear la carpeta %1").arg(m_folder);
        return {};
    }
    // The name never comes from the provider's text as it stands.
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9-]{1,64}$"));
    const QString uuid = invoice.uuid();
    const QString stamp = QDateTime::currentDateTimeUtc().toString(u"yyyyMMddHHmmsszzz");
    const QString name = stamp + u'-' +
                         (safe.match(uuid).hasMatch()
                              ? uuid
                              : QString::number(QRandomGenerator::global()->generate64(), 16)) +
                         QStringLiteral(".json");
    const QString path = QDir(m_folder).filePath(name);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return {};
    }
    file.write(QJsonDocument(invoice.toJson()).toJson(QJsonDocument::Indented));
    // QSaveFile flushes the data to disk before it renames the file into place.
    if (!file.commit()) {
        *error = QStringLiteral("No se pudo escribir %1: %2").arg(path, file.errorString());
        return {};
    }
    syncFolder(m_folder);
    return path;
}

bool InvoiceJournal::remove(const QString& path) const
{
    const bool removed = QFile::remove(path);
    syncFolder(m_folder);
    return removed;
}

QStringList InvoiceJournal::pending() const
{
    QStringList paths;
    const QDir dir(m_folder);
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
    std::optional<StampedInvoice> invoice =
        doc.isObject() ? StampedInvoice::fromJson(doc.object()) : std::nullopt;
    if (!invoice)
        *error = QStringLiteral("%1 no es un timbre pendiente legible").arg(path);
    return invoice;
}

} // namespace nopalia::invoicing
