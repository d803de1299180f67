#pragma once

#include "invoicing/StampedInvoice.h"

#include <QString>
#include <QStringList>

namespace nopalia::invoicing {

// Stamping requests and stamped invoices not yet stored in the database, one
// file each under the program folder, readable by its owner only (they hold
// the customer's data and the stamped document). An entry is written (and
// flushed to disk) before the provider is called, written again with the
// reply, and removed after the commit, so a stamp the shop has paid for
// survives a crash or a failed write. Entries the manager sets aside go to
// `DiscardedFolder` and stay there; stamps stored without their bar-code
// picture leave a mark in `PictureFolder` until the picture is fetched.
class InvoiceJournal
{
public:
    static constexpr const char* FolderName = "TimbresPendientes";
    static constexpr const char* DiscardedFolder = "Descartados";
    static constexpr const char* PictureFolder = "CodigosPendientes";

    explicit InvoiceJournal(const QString& carpetaSistema);

    const QString& folder() const { return m_folder; }
    // Writes the entry durably, replacing `path` when given; returns its
    // path, or empty with `error` set.
    QString write(const StampedInvoice& invoice, QString* error, const QString& path = {}) const;
    bool remove(const QString& path) const;
    // Moves the entry to the discarded ones; false when it could not.
    bool discard(const QString& path) const;
    // The entries left behind, oldest name first.
    QStringList pending() const;
    static std::optional<StampedInvoice> read(const QString& path, QString* error);

    // The stamps (by UUID) whose bar-code picture is still to be fetched.
    void markPictureMissing(const QString& uuid) const;
    void clearPictureMissing(const QString& uuid) const;
    QStringList picturesMissing() const;

    // A name the provider's text may give a file: a plain UUID.
    static bool isFileSafe(const QString& name);

private:
    QString m_folder;
};

} // namespace nopalia::invoicing
