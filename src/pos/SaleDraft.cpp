/*
 * Fills each sale line's product facts from the catalogue row of its product Id, so checkout and
 * posting read cost, price, IVA and commission from plain data.
 */
#include "pos/SaleDraft.h"

#include "data/Connection.h"
#include "inventory/ProductStore.h"

namespace nopalia::pos {

ProductFacts ProductFacts::of(const Product& product)
{
    ProductFacts facts;
    facts.found = true;
    facts.nombre = product.nombre;
    facts.costo = product.costo;
    facts.precio1 = product.price(0);
    facts.proveedor = int(product.proveedor.value_or(0));
    facts.tipoProducto = product.tipoProducto;
    facts.grabable = product.grabable;
    facts.comisionTipo = product.comisionTipo;
    facts.comisionCant = core::Rate::fromDouble(product.comisionCant);
    return facts;
}

ProductFacts ProductFacts::lookUp(data::Connection& db, int productId)
{
    // Id 0 is a generic line: no catalogue read, and the default facts leave found false.
    if (productId == 0)
        return {};
    const std::optional<Product> product = inventory::ProductStore(db).findById(productId);
    return product ? of(*product) : ProductFacts();
}

void SaleDraft::lookUpProducts(data::Connection& db)
{
    for (SaleLine& line : lines)
        line.product = ProductFacts::lookUp(db, line.productId);
}

} // namespace nopalia::pos
