#pragma once

#include "core/Quantity.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace nopalia::data {
class Connection;
class Workstation;
} // namespace nopalia::data

namespace nopalia::inventory {

// One end of a transfer: the main store ("Principal", stock in
// Tbl_App_Productos) or a warehouse (stock in tbl_app_existencias).
struct Place
{
    std::optional<qint64> warehouseId; // none for the main store
    QString name;

    static Place principal() { return {std::nullopt, QStringLiteral("Principal")}; }
    static Place warehouse(qint64 id, const QString& name) { return {id, name}; }
    bool isPrincipal() const { return !warehouseId.has_value(); }
};

struct TransferLine
{
    qint64 productId = 0;
    QString name;
    core::Quantity quantity;
};

// Moves goods between places, line by line, with one history row per line
// moved. A line is moved only when its origin holds enough: the check and the
// decrease are one guarded update, so two registers can never both move the
// same last units. The whole run is one transaction. Moving stock by hand
// is an inventory adjustment: it asks for the right "Ajustes".
class WarehouseTransfer
{
public:
    static const QString NoOrigin;
    static const QString NoDestination;
    static const QString Done;
    static const QString NotANumber;
    static QString notEnough(const QString& name);

    struct Outcome
    {
        QString refusal;        // the run moved nothing (a place is missing)
        QStringList lineErrors; // lines left out, in grid order
        int moved = 0;
    };

    explicit WarehouseTransfer(const data::Workstation& ws);

    // A quantity as typed in the lines grid; nothing for an empty, malformed,
    // zero or negative one, which the screen refuses when the line is added.
    static std::optional<core::Quantity> lineQuantity(const QString& typed);

    Outcome run(const std::optional<Place>& origin, const std::optional<Place>& destination,
                const QList<TransferLine>& lines);

private:
    const data::Workstation& m_ws;
    data::Connection& m_db;
};

} // namespace nopalia::inventory
