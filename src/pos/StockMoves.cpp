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

} // namespace nopalia::pos::stock
