/*
 * Gathers one document's stock changes in a map keyed by (product, place) and writes them to the
 * database in one pass. The raise, lower and set methods only record into m_moves, adding up
 * repeated changes to the same key. available reads the stored value under lock and adds what is
 * still pending. apply holds the families of every product touched, then walks the map in key
 * order: a product's main-store entry (place 0) sorts before its positive warehouse ids, so
 * applyMain runs before applyWarehouse for that product. It then records the families and empties
 * the batch.
 */
#include "inventory/StockBatch.h"

#include "core/Decimal.h"
#include "data/Connection.h"
#include "data/MerchandiseValue.h"

namespace nopalia::inventory {

using core::Quantity;

namespace {

// Stock columns are floats; every thousandth reads back exactly.
QVariant stockValue(Quantity q)
{
    return q.toDouble();
}

} // namespace

Quantity StockBatch::componentQuantity(Quantity kit, Quantity perKit)
{
    namespace d = core::decimal;
    // The product of two thousandths values is in millionths, so dividing by Scale brings it back
    // to thousandths: kit 2.500 times 0.333 is 2500 × 333 = 832500, and 832500 / 1000 = 832.5,
    // which rounds half-even to 832, giving 0.832.
    return Quantity::fromThousandths(d::narrow(
        d::divideHalfEven(d::multiply(kit.thousandths(), perKit.thousandths()), Quantity::Scale)));
}

void StockBatch::raise(int productId, Quantity quantity)
{
    // operator[] creates a Move with a zero change on first use, so repeated raises and lowers of
    // the same key add up; lower is this call with the quantity negated.
    Move& m = m_moves[{productId, 0}];
    m.change = m.change + quantity;
}

void StockBatch::raiseComponents(int kitId, Quantity quantity)
{
    // Only the kit's direct component rows are raised, each through raise; a kit with no component
    // rows changes nothing.
    for (const data::Row& c :
         m_db.query(QStringLiteral("select Componente, Cantidad from Tbl_App_Componentes "
                                   "where Producto = ? order by Id"),
                    {kitId}))
        raise(c.toInt("Componente"),
              componentQuantity(quantity, Quantity::fromDouble(c.real("Cantidad"))));
}

void StockBatch::lowerInWarehouse(int productId, int warehouseId, Quantity quantity)
{
    // createRow is left false, so applyWarehouse only updates an existing row and never inserts
    // one for a lowering.
    Move& m = m_moves[{productId, warehouseId}];
    m.change = m.change - quantity;
}

void StockBatch::raiseInWarehouse(int productId, int warehouseId, Quantity quantity)
{
    Move& m = m_moves[{productId, warehouseId}];
    m.change = m.change + quantity;
    // createRow stays set even if later calls bring the net change to zero or below; the row is
    // then inserted with that net change.
    m.createRow = true;
}

void StockBatch::setCostAndPrice(int productId, core::Money costo, core::Money precio1)
{
    // Stored on the main-store key, so applyMain writes Costo and Precio1 in the same update as
    // the stock.
    m_moves[{productId, 0}].costAndPrice = std::pair(costo, precio1);
}

void StockBatch::setStock(int productId, Quantity existencia)
{
    Move& m = m_moves[{productId, 0}];
    // Earlier changes are dropped and later ones add onto the set value: setStock 10, then lower
    // 3, writes 7.
    m.setTo = existencia;
    m.change = {};
}

void StockBatch::setWarehouseRow(int productId, int warehouseId, qint64 rowId, Quantity existencia)
{
    Move& m = m_moves[{productId, warehouseId}];
    m.setTo = existencia;
    m.change = {};
    // A nonzero rowId makes applyWarehouse update that row by its Id instead of by product and
    // warehouse.
    m.rowId = rowId;
}

void StockBatch::holdFamilies(const QList<int>& productIds)
{
    data::MerchandiseValue::holdFamilies(m_db, productIds);
}

Quantity StockBatch::available(int productId, int warehouseId)
{
    // Appended to each select so the rows read stay locked until the transaction ends.
    const QString forUpdate = m_db.dialect().forUpdate();
    // The product row first, then its warehouse row: the order apply() and
    // every other document take them in.
    const data::Rows product = m_db.query(
        QStringLiteral("select Existencia from Tbl_App_Productos where Id = ?") + forUpdate,
        {productId});
    Quantity stored;
    if (warehouseId == 0) {
        if (!product.isEmpty())
            stored = Quantity::fromDouble(product.first().real("Existencia"));
    } else {
        // Every row for the pair is summed; with no row, stored stays at its default.
        for (const data::Row& r : m_db.query(
                 QStringLiteral("select Existencia from tbl_app_existencias where Producto = ? "
                                "and Almacen = ?") +
                     forUpdate,
                 {productId, warehouseId}))
            stored = stored + Quantity::fromDouble(r.real("Existencia"));
    }
    const auto pending = m_moves.find({productId, warehouseId});
    if (pending == m_moves.end())
        return stored;
    // A pending set replaces the stored value: stored 5 with a change of -2 gives 3, while setTo
    // 10 with a change of -2 gives 8. The floor is not applied here.
    return pending->second.setTo.value_or(stored) + pending->second.change;
}

int StockBatch::applyMain(int productId, const Move& move)
{
    QString value;
    data::Params params;
    // A set writes an absolute value, the set value plus any later changes.
    if (move.setTo) {
        value = QStringLiteral("?");
        params << stockValue(*move.setTo + move.change);
    } else if (m_floor == Floor::AtZero && move.change.isNegative()) {
        // Still one relative statement, so another register's change is
        // never lost.
        value = QStringLiteral("case when Existencia + ? < 0 then 0 else Existencia + ? end");
        // The placeholders are positional, so the change is bound once for each of the two uses.
        params << stockValue(move.change) << stockValue(move.change);
    } else {
        value = QStringLiteral("Existencia + ?");
        params << stockValue(move.change);
    }
    QString extra;
    if (move.costAndPrice) {
        extra = QStringLiteral(", Costo = ?, Precio1 = ?");
        params << QVariant::fromValue(move.costAndPrice->first)
               << QVariant::fromValue(move.costAndPrice->second);
    }
    // The product id is bound last to fill the trailing "where Id = ?"; a product that no longer
    // exists changes 0 rows.
    params << productId;
    return m_db.exec(QStringLiteral("update Tbl_App_Productos set Existencia = ") + value + extra +
                         QStringLiteral(" where Id = ?"),
                     params);
}

int StockBatch::applyWarehouse(const Key& key, const Move& move, bool productHeld)
{
    const auto [productId, warehouseId] = key;
    // A row set by hand is written absolutely by Id; if that row is gone, nothing is created and 0
    // is returned.
    if (move.rowId != 0)
        return m_db.exec(
            QStringLiteral("update tbl_app_existencias set Existencia = ? where Id = ?"),
            {stockValue(move.setTo.value_or(Quantity()) + move.change), move.rowId});
    // A first row is made under the product's row lock, so two documents
    // never both create it.
    if (move.createRow && !productHeld)
        m_db.query(QStringLiteral("select Id from Tbl_App_Productos where Id = ?") +
                       m_db.dialect().forUpdate(),
                   {productId});
    // The relative update is tried first. The insert runs only when it touched no row and the move
    // was a raise.
    const int changed = m_db.exec(QStringLiteral("update tbl_app_existencias set Existencia = "
                                                 "Existencia + ? where Producto = ? and "
                                                 "Almacen = ?"),
                                  {stockValue(move.change), productId, warehouseId});
    if (changed > 0 || !move.createRow)
        return changed;
    // The new row starts at the net change.
    m_db.insertRow(QStringLiteral("tbl_app_existencias"),
                   {{"Producto", productId},
                    {"Almacen", warehouseId},
                    {"Existencia", stockValue(move.change)}});
    return 1;
}

int StockBatch::apply()
{
    // Products appear in sorted runs in the map, so comparing with the last id is enough to list
    // each product once.
    QList<int> touched;
    for (const auto& entry : m_moves)
        if (touched.isEmpty() || touched.last() != entry.first.first)
            touched << entry.first.first;
    // Families are held before any stock row is written.
    data::MerchandiseValue::holdFamilies(m_db, touched);
    int changed = 0;
    int mainUpdated = 0;
    for (const auto& [key, move] : m_moves) {
        if (key.second == 0) {
            changed += applyMain(key.first, move);
            // Remembers the product whose main row was just written, so its warehouse entries,
            // which follow it in the map, skip the extra lock.
            mainUpdated = key.first;
        } else {
            changed += applyWarehouse(key, move, mainUpdated == key.first);
        }
    }
    // Runs after all writes so it sees the new stock.
    data::MerchandiseValue::recordFamiliesOf(m_db, touched);
    // Emptied so the same batch can gather another document's changes.
    m_moves.clear();
    return changed;
}

} // namespace nopalia::inventory
