#pragma once

#include "invoicing/InvoiceFigures.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace nopalia::invoicing {

// Everything needed to store an invoice the provider has stamped: the sales
// it covers, the customer, the figures sent and the provider's replies. It
// is what the journal keeps until the database holds the invoice.
struct StampedInvoice
{
    struct Sale
    {
        qint64 id = 0;
        bool credito = false;
    };

    QList<Sale> sales; // in the list's order
    qint64 cliente = 0;
    QString ivaText; // the IVA box as typed
    core::Rate rate; // the same, as a rate
    bool pricesIncludeIva = false;
    ElectronicFigures figures;
    QStringList reply;        // the stamping reply, positions 0 to 14
    QByteArray barcodeBase64; // position 2 of the bar-code reply; may be empty

    QString uuid() const { return reply.value(9); }
    QString folioText() const { return reply.value(3); }
    // The folio as a whole number; nothing when the provider sent another thing.
    std::optional<qint64> folio() const;

    QJsonObject toJson() const;
    static std::optional<StampedInvoice> fromJson(const QJsonObject& json);
};

} // namespace nopalia::invoicing
