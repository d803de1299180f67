/*
 * Gathers a document's stock changes in two ordered maps, the main store keyed by product and the
 * warehouses keyed by product and warehouse. When apply runs it writes them as one relative UPDATE
 * per entry. Kit moves expand into their components through lower, so they share the main map.
 * apply calls MerchandiseValue before and after the updates with the same product list, then
 * clears both maps so the batch can be reused.
 */
#include "pos/StockMoves.h"

#include "data/Connection.h"
#include "data/MerchandiseValue.h"

namespace nopalia::pos::stock {

namespace {

int lowerMain(data::Connection& db, int productId, double quantity)
{
    return db.exec(
        QStringLiteral("update Tbl_App_Productos set Existencia = Existencia - ? where Id = ?"),
        {quantity, productId});
}

// Still one relative statement, so another register's change is never lost.
int lowerMainToFloor(data::Connection& db, int productId, double quantity)
{
    // With Existencia 3 and quantity 5 the row ends at 0, not -2.
    return db.exec(QStringLiteral("update Tbl_App_Productos set Existencia = case when "
                                  "Existencia - ? < 0 then 0 else Existencia - ? end "
                                  "where Id = ?"),
                   {quantity, quantity, productId});
}

int lowerPlace(data::Connection& db, int productId, int warehouseId, double quantity)
{
    return db.exec(QStringLiteral("update tbl_app_existencias set Existencia = Existencia - ? "
                                  "where Producto = ? and Almacen = ?"),
                   {quantity, productId, warehouseId});
}

} // namespace

void Batch::lowerComponents(int kitId, double quantity)
{
    // 2 kits of a component listed at 3 lower that component by 6; a component listed twice sums
    // through lower.
    for (const data::Row& c :
         m_db.query(QStringLiteral("select Componente, Cantidad from Tbl_App_Componentes "
                                   "where Producto = ? order by Id"),
                    {kitId}))
        lower(c.toInt("Componente"), quantity * c.real("Cantidad"));
}

int Batch::apply()
{
    QList<int> touched;
    for (const auto& move : m_main)
        touched << move.first;
    for (const auto& move : m_warehouse)
        touched << move.first.first;
    data::MerchandiseValue::holdFamilies(m_db, touched);
    int changed = 0;
    // Only lowering clamps: a raise under Floor::AtZero takes the plain update.
    for (const auto& [productId, quantity] : m_main)
        changed += m_floor == Floor::AtZero && quantity > 0
                       ? lowerMainToFloor(m_db, productId, quantity)
                       : lowerMain(m_db, productId, quantity);
    for (const auto& [place, quantity] : m_warehouse)
        changed += lowerPlace(m_db, place.first, place.second, quantity);
    data::MerchandiseValue::recordFamiliesOf(m_db, touched);
    m_main.clear();
    m_warehouse.clear();
    return changed;
}

} // namespace nopalia::pos::stock
