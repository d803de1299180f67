#pragma once

#include "invoicing/StampedInvoice.h"

#include <QString>
#include <QStringList>

namespace nopalia::invoicing {

// Stamped invoices not yet stored in the database, one file each under the
// program folder. An entry is written (and flushed to disk) before the
// database is touched and removed after the commit, so a stamp the shop has
// paid for survives a crash or a failed write.
class InvoiceJournal
{
public:
    static constexpr const char* FolderName = "TimbresPendientes";

    explicit InvoiceJournal(const QString& carpetaSistema);

    const QString& folder() const { return m_folder; }
    // Writes the entry durably; returns its path, or empty with `error` set.
    QString write(const StampedInvoice& invoice, QString* error) const;
    bool remove(const QString& path) const;
    // The entries left behind, oldest name first.
    QStringList pending() const;
    static std::optional<StampedInvoice> read(const QString& path, QString* error);

private:
    QString m_folder;
};

} // namespace nopalia::invoicing
