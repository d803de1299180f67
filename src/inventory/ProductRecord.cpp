/*
 * Maps one row of Tbl_App_Productos onto a ProductRecord column by column, leaving components
 * empty. 0 references become none and any commission kind except Percentage becomes Amount.
 */
#include "inventory/ProductRecord.h"

namespace nopalia::inventory {

namespace {

// 0 and empty both mean "none chosen".
std::optional<qint64> reference(const data::Row& row, const char* column)
{
    const qint64 v = row.integer(column);
    return v == 0 ? std::nullopt : std::optional<qint64>(v);
}

} // namespace

ProductRecord ProductRecord::fromRow(const data::Row& row)
{
    ProductRecord r;
    r.id = row.integer("Id");
    r.nombre = row.text("Nombre");
    r.descripcion = row.text("Descripcion");
    r.codigoDeBarras = row.text("CodigoDeBarras");
    r.codigoProveedor = row.text("CodigoProveedor");
    r.costo = row.money("Costo");
    r.precios = {row.money("Precio1"), row.money("Precio2"), row.money("Precio3"),
                 row.money("Precio4"), row.money("Precio5")};
    r.proveedor = reference(row, "Proveedor");
    r.familia = reference(row, "Familia");
    r.unidad = reference(row, "Unidad");
    r.existencia = row.real("Existencia");
    r.minimo = row.toInt("Minimo");
    r.maximo = row.toInt("Maximo");
    r.tiempoResurtido = row.toInt("TiempoResurtido");
    r.fraccional = row.boolean("Fraccional");
    r.grabable = row.boolean("Grabable");
    r.tipoProducto = row.toInt("TipoProducto");
    r.comisionTipo = row.toInt("ComisionTipo") == int(CommissionKind::Percentage)
                         ? int(CommissionKind::Percentage)
                         : int(CommissionKind::Amount);
    r.comisionCant = row.real("ComisionCant");
    return r;
}

core::Money ProductRecord::price(int level) const
{
    // The level is clamped, so -1 gives Precio1 and 7 gives Precio5, and at() never sees an
    // out-of-range index.
    return precios.at(std::size_t(qBound(0, level, 4)));
}

} // namespace nopalia::inventory
