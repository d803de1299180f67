#include "pos/StockMoves.h"

#include "data/Connection.h"

namespace nopalia::pos::stock {

void lower(data::Connection& db, int productId, double quantity)
{
    db.exec(QStringLiteral("update Tbl_App_Productos set Existencia = Existencia - ? where Id = ?"),
            {quantity, productId});
}

void lowerComponents(data::Connection& db, int kitId, double quantity)
{
    for (const data::Row& c :
         db.query(QStringLiteral("select Componente, Cantidad from Tbl_App_Componentes "
                                 "where Producto = ? order by Id"),
                  {kitId}))
        lower(db, c.toInt("Componente"), quantity * c.real("Cantidad"));
}

void lowerInWarehouse(data::Connection& db, int productId, int warehouseId, double quantity)
{
    db.exec(QStringLiteral("update tbl_app_existencias set Existencia = Existencia - ? "
                           "where Producto = ? and Almacen = ?"),
            {quantity, productId, warehouseId});
}

void Batch::lowerComponents(int kitId, double quantity)
{
    for (const data::Row& c :
         m_db.query(QStringLiteral("select Componente, Cantidad from Tbl_App_Componentes "
                                   "where Producto = ? order by Id"),
                    {kitId}))
        lower(c.toInt("Componente"), quantity * c.real("Cantidad"));
}

void Batch::apply()
{
    for (const auto& [productId, quantity] : m_main)
        stock::lower(m_db, productId, quantity);
    for (const auto& [place, quantity] : m_warehouse)
        stock::lowerInWarehouse(m_db, place.first, place.second, quantity);
    m_main.clear();
    m_warehouse.clear();
}

} // namespace nopalia::pos::stock
