/*
 * Builds a product record from a query row by column name, and reads one of its five price levels.
 */
#include "pos/Product.h"

namespace nopalia::pos {

Product Product::fromRow(const data::Row& row)
{
    Product p;
    p.id = row.integer("Id");
    p.nombre = row.text("Nombre");
    p.codigoDeBarras = row.text("CodigoDeBarras");
    p.codigoProveedor = row.text("CodigoProveedor");
    // Precio1 to Precio5 fill levels 0 to 4 in order.
    p.precios = {row.money("Precio1"), row.money("Precio2"), row.money("Precio3"),
                 row.money("Precio4"), row.money("Precio5")};
    p.costo = row.money("Costo");
    p.existencia = row.real("Existencia");
    p.tipoProducto = row.toInt("TipoProducto");
    p.tiempoResurtido = row.toInt("TiempoResurtido");
    p.grabable = row.boolean("Grabable");
    p.familia = row.integer("Familia");
    p.proveedor = row.integer("Proveedor");
    return p;
}

core::Money Product::price(int level) const
{
    // A level out of range is clamped, so at() never throws: level 7 reads Precio5, and level -1
    // reads Precio1.
    return precios.at(std::size_t(qBound(0, level, 4)));
}

} // namespace nopalia::pos
