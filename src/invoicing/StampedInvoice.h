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
// is what the journal keeps from before the provider is called until the
// database holds the invoice; until the reply is in, `reply` is empty and
// `requestId` is how the provider is asked what became of the request.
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
    // The request's own id, sent with it; empty in entries of older versions.
    QString requestId;
    // What the sales' Factura holds while this request has them; empty in
    // entries of older versions, whose sales were still "0".
    QString reservation;

    bool answered() const { return reply.size() >= 15; }
    // What a sale covered by this invoice must still hold for it to be stored.
    QString heldAs() const { return reservation.isEmpty() ? QStringLiteral("0") : reservation; }

    QString uuid() const { return reply.value(9); }
    QString folioText() const { return reply.value(3); }
    // The folio as a whole number; nothing when the provider sent another thing.
    std::optional<qint64> folio() const;

    QJsonObject toJson() const;
    static std::optional<StampedInvoice> fromJson(const QJsonObject& json);
};

} // namespace nopalia::invoicing
