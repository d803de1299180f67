/*
 * Resolves a typed product code into the product fields the purchase and order screens use,
 * refusing unknown and composite products. byCode asks the catalogue's code lookup for a record,
 * reads that record again by Id with its family's percentage joined in, and checked turns the
 * result into either a product or the message to show.
 */
#include "purchasing/PurchaseProducts.h"

#include "data/Connection.h"
#include "data/StoredCodes.h"
#include "inventory/ProductStore.h"

namespace nopalia::purchasing {

const QString PurchaseProducts::NotFound = QStringLiteral("No existe el producto");
const QString PurchaseProducts::Composite =
    QStringLiteral("El producto es compuesto, por favor da de alta los insumos");

std::optional<PurchaseProduct> PurchaseProducts::byId(qint64 id)
{
    // The left join still finds a product that has no family; its Porcentaje column then comes
    // back empty.
    const data::Rows rows = m_db.query(
        QStringLiteral("select a.Id, a.Nombre, a.CodigoDeBarras, a.CodigoProveedor, a.Costo, "
                       "a.Precio1, a.TipoProducto, b.Porcentaje from Tbl_App_Productos a "
                       "left join Tbl_App_Familias b on a.Familia = b.Id where a.Id = ?"),
        {id});
    // No row for the Id means no product; byCode turns this into the NotFound message.
    if (rows.isEmpty())
        return std::nullopt;
    const data::Row& r = rows.first();
    PurchaseProduct p;
    p.id = r.integer("Id");
    p.nombre = r.text("Nombre");
    p.codigoDeBarras = r.text("CodigoDeBarras");
    p.codigoProveedor = r.text("CodigoProveedor");
    p.costo = r.money("Costo");
    p.precio1 = r.money("Precio1");
    p.tipoProducto = r.toInt("TipoProducto");
    p.porcentaje = core::Rate::fromDouble(r.real("Porcentaje"));
    return p;
}

ProductLookup PurchaseProducts::byCode(const QString& code)
{
    const std::optional<inventory::ProductRecord> found =
        inventory::ProductStore(m_db).findByCode(code);
    // A code the catalogue does not match and a matched Id that no longer reads back both end as
    // NotFound.
    return checked(found ? byId(found->id) : std::nullopt);
}

ProductLookup PurchaseProducts::checked(std::optional<PurchaseProduct> product)
{
    if (!product)
        return {std::nullopt, NotFound};
    // A composite product is found but refused, so the caller gets no product and the Composite
    // message.
    if (product->tipoProducto == int(data::ProductKind::Compuesto))
        return {std::nullopt, Composite};
    return {product, {}};
}

} // namespace nopalia::purchasing
