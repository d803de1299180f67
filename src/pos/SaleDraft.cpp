#include "pos/SaleDraft.h"

#include "data/Connection.h"

namespace nopalia::pos {

ProductFacts ProductFacts::lookUp(data::Connection& db, int productId)
{
    ProductFacts facts;
    if (productId == 0)
        return facts;
    const data::Rows rows =
        db.query(QStringLiteral("select Nombre, Costo, Precio1, Proveedor, TipoProducto, Grabable, "
                                "ComisionTipo, ComisionCant from Tbl_App_Productos where Id = ?"),
                 {productId});
    if (rows.isEmpty())
        return facts;
    const data::Row& row = rows.first();
    facts.found = true;
    facts.nombre = row.text("Nombre");
    facts.costo = row.money("Costo");
    facts.precio1 = row.money("Precio1");
    facts.proveedor = row.toInt("Proveedor");
    facts.tipoProducto = row.toInt("TipoProducto");
    facts.grabable = row.boolean("Grabable");
    facts.comisionTipo = row.toInt("ComisionTipo");
    facts.comisionCant = core::Rate::fromDouble(row.real("ComisionCant"));
    return facts;
}

void SaleDraft::lookUpProducts(data::Connection& db)
{
    for (SaleLine& line : lines)
        line.product = ProductFacts::lookUp(db, line.productId);
}

} // namespace nopalia::pos
