/*
 * Validates a transfer and moves each line from origin to destination through one StockBatch,
 * inside one transaction that is retried on conflict. Each moved line also gets a history row.
 * Lines are visited in product order. A line is refused and skipped when available, which counts
 * the lines already accepted, reports less than its quantity. Refusals are then reported in grid
 * order.
 */
#include "inventory/WarehouseTransfer.h"

#include "data/Connection.h"
#include "data/FixedRows.h"
#include "data/Retry.h"
#include "data/Transaction.h"
#include "data/Workstation.h"
#include "inventory/StockBatch.h"

#include <QDateTime>

#include <algorithm>
#include <numeric>

namespace nopalia::inventory {

const QString WarehouseTransfer::NoOrigin =
    QStringLiteral("Por favor selecciona un almacén de origen gracias!");
const QString WarehouseTransfer::NoDestination =
    QStringLiteral("Por favor selecciona un almacén de destino gracias!");
const QString WarehouseTransfer::Done = QStringLiteral("Traspaso Realizado!");
const QString WarehouseTransfer::NotANumber =
    QStringLiteral("La cantidad debe ser un número mayor que cero.");

WarehouseTransfer::WarehouseTransfer(const data::Workstation& ws) : m_ws(ws), m_db(ws.cnn())
{}

QString WarehouseTransfer::notEnough(const QString& name)
{
    return QStringLiteral("No hay suficiente del producto: ") + name +
           QStringLiteral(" no se realizó el traspaso del mismo, gracias!");
}

std::optional<core::Quantity> WarehouseTransfer::lineQuantity(const QString& typed)
{
    // Rejects text that does not parse, and any zero or negative quantity.
    const auto q = core::Quantity::fromText(typed.trimmed());
    if (!q || q->isZero() || q->isNegative())
        return std::nullopt;
    return q;
}

WarehouseTransfer::Outcome WarehouseTransfer::run(const std::optional<Place>& origin,
                                                  const std::optional<Place>& destination,
                                                  const QList<TransferLine>& lines)
{
    // The rights check comes before the place checks; any of these refusals returns with no line
    // errors and nothing moved.
    if (QString refusal = m_ws.refusedWithout({data::Right::Ajustes}); !refusal.isEmpty())
        return {refusal, {}, 0};
    if (!origin)
        return {NoOrigin, {}, 0};
    if (!destination)
        return {NoDestination, {}, 0};

    // Rows are touched in product order so that two runs holding the same
    // products wait for each other instead of deadlocking; refusals are
    // still reported in grid order.
    QList<int> order(lines.size());
    // The index list 0..n-1 is sorted by product; stable_sort keeps lines of the same product in
    // grid order, so they are checked in that order.
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return lines[a].productId < lines[b].productId; });
    // May hold duplicates; it is used only to hold families.
    QList<int> products;
    for (const TransferLine& l : lines)
        products << int(l.productId);

    // The lambda may run more than once, so the timestamp, refusals, count and batch are all
    // rebuilt inside it for each attempt.
    return data::retryOnConflict(m_db, [&] {
        QDateTime now = QDateTime::currentDateTime();
        // Drops the milliseconds from the history timestamp.
        now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
        QList<bool> refused(lines.size(), false);
        int moved = 0;

        data::Transaction tx(m_db);
        StockBatch moves(m_db);
        moves.holdFamilies(products);
        // Place 0 is the main store, matching StockBatch's key.
        const int from = origin->isPrincipal() ? 0 : int(*origin->warehouseId);
        const int to = destination->isPrincipal() ? 0 : int(*destination->warehouseId);
        for (int i : order) {
            const TransferLine& line = lines[i];
            const int product = int(line.productId);
            // Read under lock with the lines before it counted, so two lines
            // or two registers can never both move the same last units.
            if (moves.available(product, from) < line.quantity) {
                refused[i] = true;
                continue;
            }
            if (from == 0)
                moves.lower(product, line.quantity);
            else
                moves.lowerInWarehouse(product, from, line.quantity);
            if (to == 0)
                moves.raise(product, line.quantity);
            else
                moves.raiseInWarehouse(product, to, line.quantity);
            // The history row is inserted at once, while the stock is written later by apply, in
            // the same transaction.
            m_db.insertRow(QStringLiteral("tbl_app_KardexTraspasosAlmacenes"),
                           {{"AlmacenOrigen", origin->name},
                            {"AlmacenDestino", destination->name},
                            {"Codigo", line.productId},
                            {"Cantidad", line.quantity.toDouble()},
                            {"Producto", line.name},
                            {"Fecha", now}});
            ++moved;
        }
        moves.apply();
        tx.commit();

        // On success refusal stays empty; lineErrors lists the refused lines.
        Outcome out;
        out.moved = moved;
        for (int i = 0; i < lines.size(); ++i)
            if (refused[i])
                out.lineErrors << notEnough(lines[i].name);
        return out;
    });
}

} // namespace nopalia::inventory
