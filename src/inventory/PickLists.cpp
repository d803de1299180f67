/*
 * Reads each pick list with one query whose rows carry Id and Nombre. Warehouses alias Almacen as
 * Nombre so the same reader fits them.
 */
#include "inventory/PickLists.h"

#include "data/Connection.h"

namespace nopalia::inventory {

namespace {
// Keeps the query's order; an empty table gives an empty list.
QList<Choice> choices(data::Connection& db, const QString& sql)
{
    QList<Choice> list;
    for (const data::Row& r : db.query(sql))
        list.append({r.integer("Id"), r.text("Nombre")});
    return list;
}
} // namespace

QList<Choice> PickLists::suppliers()
{
    return choices(m_db, QStringLiteral("select Id, Nombre from Tbl_App_Proveedores "
                                        "order by Nombre, Id"));
}

QList<Choice> PickLists::warehouses()
{
    return choices(m_db, QStringLiteral("select Id, Almacen as Nombre from tbl_app_almacenes "
                                        "order by Almacen, Id"));
}

QList<Choice> PickLists::families()
{
    return choices(m_db, QStringLiteral("select Id, Nombre from Tbl_App_Familias "
                                        "order by Nombre, Id"));
}

} // namespace nopalia::inventory
