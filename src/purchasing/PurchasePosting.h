#pragma once

#include "purchasing/PurchaseCosting.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace nopalia::data {
class Connection;
class Workstation;
} // namespace nopalia::data

namespace nopalia::purchasing {

// The purchase as the screen hands it over for saving.
struct PurchaseDraft
{
    std::optional<int> proveedor;
    QString documento;
    bool credito = false;
    QDateTime fecha;            // the moment the screen was opened
    bool toWarehouse = false;   // "Enviar Compra A:" "Almacén"
    std::optional<int> almacen; // the warehouse chosen, with toWarehouse
    PurchaseCharges charges;
    QList<PurchaseLine> lines;
};

// A saved purchase, or the refusal shown to the user.
struct PostingOutcome
{
    int compra = 0; // the header's Id
    QString refusal;
    bool posted() const { return refusal.isEmpty(); }
};

// Writes a purchase: the header (with where the goods went), its lines, the
// stock of the main store (with cost and Precio1) or of a warehouse, and
// the payable of a credit purchase or the finance movement of a cash one,
// all in one transaction. Stock rises by relative updates in product order.
class PurchasePosting
{
public:
    static const QString ChooseWarehouse;
    static const QString ChooseSupplier;
    static const QString TypeDocument;
    static const QString DocumentNotWhole;
    static const QString UnknownWarehouse;
    static const QString NoLines;
    static const QString Titulo; // of the finance movement of a cash purchase
    static constexpr int FinanceCategory = 999;
    static constexpr int FinanceOutflow = 1;

    explicit PurchasePosting(const data::Workstation& ws);

    // The warehouse check that comes before the question of saving.
    static QString warehouseRefusal(const PurchaseDraft& draft);
    // The supplier and document messages, all that apply, in order; a credit
    // purchase's document must fit the payable's whole number; a purchase
    // needs at least one line.
    static QStringList draftRefusals(const PurchaseDraft& draft);
    // The names of the lines whose sale price is below the suggested one,
    // in grid order; an "Insumo" is never asked about. Kinds are read by Id.
    QStringList lowPricedLines(const PurchaseDraft& draft);

    // Saves the purchase with its total with or without the freight.
    // Database failures throw DbError and leave nothing written.
    PostingOutcome post(const PurchaseDraft& draft, bool includeFreight);

    // Seam for tests: the moment the lines are written.
    void setClock(QDateTime now) { m_now = std::move(now); }

private:
    QDateTime now() const;
    void raiseStock(const PurchaseDraft& draft);

    const data::Workstation& m_ws;
    data::Connection& m_db;
    QDateTime m_now;
};

} // namespace nopalia::purchasing
