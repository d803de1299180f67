/*
 * Reads and edits the warehouse list and each product's per-warehouse stock rows with direct SQL
 * on the connection. remove deletes in one conditional statement inside a transaction. It tells a
 * refused delete apart from a warehouse that is already gone. setStock sends a hand-typed value
 * through StockBatch, so the row is written together with its family bookkeeping.
 */
#include "inventory/Warehouses.h"

#include "data/Connection.h"
#include "data/Retry.h"
#include "data/Transaction.h"
#include "inventory/StockBatch.h"

namespace nopalia::inventory {

const QString Warehouses::HasProducts =
    QStringLiteral("No puedes eliminar este almacen, ya que tiene productos asignados. Gracias!");

const QString Warehouses::NegativeStock =
    QStringLiteral("La existencia no puede ser negativa, gracias!");

QString Warehouses::deleteQuestion(const QString& name)
{
    return QStringLiteral("Estas seguro de querer eliminar el almacen: ") + name + u'?';
}

data::Rows Warehouses::list()
{
    return m_db.query(QStringLiteral("select Id, Almacen from tbl_app_almacenes order by Almacen"));
}

qint64 Warehouses::add(const QString& name)
{
    return m_db.insertRow(QStringLiteral("tbl_app_almacenes"), {{"Almacen", name}});
}

void Warehouses::rename(qint64 id, const QString& name)
{
    m_db.exec(QStringLiteral("update tbl_app_almacenes set Almacen = ? where Id = ?"), {name, id});
}

QString Warehouses::remove(qint64 id)
{
    data::Transaction tx(m_db);
    // The id is bound twice, once for the warehouse and once for the subquery; the row is deleted
    // only when none of its stock rows is positive.
    const int gone = m_db.exec(QStringLiteral("delete from tbl_app_almacenes where Id = ? and "
                                              "not exists (select 1 from tbl_app_existencias "
                                              "where Almacen = ? and Existencia > 0)"),
                               {id, id});
    // No row deleted means refused only if the warehouse still exists; an id already gone returns
    // empty as if deleted.
    if (gone == 0 &&
        m_db.scalar(QStringLiteral("select count(*) from tbl_app_almacenes where Id = ?"), {id})
                .toInt() > 0)
        return HasProducts;
    tx.commit();
    return {};
}

QString Warehouses::removalRefusal(qint64 id)
{
    // The same condition as remove's subquery, read without a lock, so remove checks it again at
    // delete time.
    return m_db.scalar(QStringLiteral("select count(*) from tbl_app_existencias "
                                      "where Almacen = ? and Existencia > 0"),
                       {id})
                       .toInt() > 0
               ? HasProducts
               : QString();
}

data::Rows Warehouses::stockOf(qint64 productId)
{
    // The left join keeps rows whose warehouse no longer exists, with no name.
    return m_db.query(QStringLiteral("select E.Id, E.Producto, E.Almacen, E.Existencia, "
                                     "A.Almacen as NomAlmacen from tbl_app_existencias E "
                                     "left join tbl_app_almacenes A on A.Id = E.Almacen "
                                     "where E.Producto = ? order by E.Almacen, E.Id"),
                      {productId});
}

QString Warehouses::setStock(qint64 rowId, core::Quantity existencia)
{
    // Checked before any database work.
    if (existencia.isNegative())
        return NegativeStock;
    // The lambda may be rerun on conflict, so the row is read again each time.
    data::retryOnConflict(m_db, [&] {
        data::Transaction tx(m_db);
        const data::Rows row = m_db.query(
            QStringLiteral("select Producto, Almacen from tbl_app_existencias where Id = ?"),
            {rowId});
        if (row.isEmpty())
            return; // deleted meanwhile: the window never creates rows
        StockBatch moves(m_db);
        // The product and warehouse give StockBatch its key and the family to record; rowId makes
        // it update that row by Id.
        moves.setWarehouseRow(row.first().toInt("Producto"), row.first().toInt("Almacen"), rowId,
                              existencia);
        moves.apply();
        tx.commit();
    });
    return {};
}

} // namespace nopalia::inventory
