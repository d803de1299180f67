#pragma once

#include "core/Quantity.h"
#include "data/Rows.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace nopalia::data {
class Connection;
class Workstation;
class PagedQuery;
} // namespace nopalia::data

namespace nopalia::inventory {

// An order header as the screen edits it.
struct ProductionOrder
{
    qint64 id = 0;
    QDateTime fechaInicio;
    QDateTime fechaFinal;
    QDateTime fechaRecibido;
    QString lote;
    QString quienFabrico;
    QString noCajaFabrico;
    QString quienLibero;
    QString noCajaLibero;
    QString especificacionesResguardo;
    QString quienRecibio;
    QString datosExtras;
    bool liberado = false;
};

// Production orders: numbered from Tbl_App_Consecutivos, their lines stored
// as soon as they are added, the materials an order needs, and the release
// that puts the delivered units into the main store's stock. Every write of
// more than one row is one transaction. Writes ask for the right
// "Productos" (production makes catalogue products); over a bare connection
// the orders are read only and every write is refused.
class ProductionOrders
{
public:
    static const QString RemoveLineQuestion;
    static const QString DeleteQuestion;
    static const QString ReleaseQuestion;
    static const QString Released;
    static const QString AlreadyReleased;
    static const QString NegativeQuantity;
    static QString zeroDeliveredQuestion(const QString& nomProducto);

    explicit ProductionOrders(data::Connection& db) : m_db(db) {}
    explicit ProductionOrders(const data::Workstation& ws);

    // The number the next new order gets.
    qint64 nextNumber();
    // Headers, highest number first.
    data::Rows list();
    // The same a page at a time, as the order search lists them: Id, Lote,
    // FechaInicio, QuienFabrico, Liberado.
    std::unique_ptr<data::PagedQuery> pages();
    std::optional<ProductionOrder> load(qint64 id);
    data::Rows lines(qint64 order);

    // A line of one unit of the product, stored at once: its Id, 0 when
    // refused (without the right: Workstation::SinPermiso).
    qint64 addLine(qint64 order, qint64 productId);
    // The other writes answer their refusal, empty when done.
    QString removeLine(qint64 lineId);
    // Cantidad, Conforme, Inconforme, Entregados as typed in the grid;
    // refused (NegativeQuantity) when any is below zero.
    QString updateLine(qint64 lineId, core::Quantity cantidad, core::Quantity conforme,
                       core::Quantity inconforme, core::Quantity entregados);

    // Stores the header (new or existing) and advances the counter, which
    // moves on every save, a new order's or not.
    QString save(const ProductionOrder& order);
    // A new order cancelled before its first save takes its lines with it,
    // so the next new order, which receives the same number, starts empty.
    QString cancelNew(qint64 order);
    QString remove(qint64 order);

    // NomMaterial and totalnecesitado (line quantity x bill quantity, summed
    // per material) for the order's lines.
    data::Rows materialsNeeded(qint64 order);
    // NomProducto of the lines that delivered nothing, for the questions the
    // release asks first.
    QStringList zeroDelivered(qint64 order);
    // Adds every line's Entregados to its product's stock and marks the
    // order released; refused (AlreadyReleased) when it is released already
    // or was never saved. Empty on success.
    QString release(qint64 order);

private:
    QString refusal() const;

    data::Connection& m_db;
    const data::Workstation* m_ws = nullptr;
};

} // namespace nopalia::inventory
