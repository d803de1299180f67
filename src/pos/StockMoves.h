#pragma once

namespace nopalia::data {
class Connection;
}

namespace nopalia::pos::stock {

// Relative stock updates, so two registers selling at once never lose each
// other's change. A positive quantity lowers the stock, a negative one
// raises it.

// The main store's stock of a product.
void lower(data::Connection& db, int productId, double quantity);
// Each component of a kit, by the kit quantity times the component's.
void lowerComponents(data::Connection& db, int kitId, double quantity);
// A warehouse's stock of a product; a warehouse that never held the product
// has no row and is left without one.
void lowerInWarehouse(data::Connection& db, int productId, int warehouseId, double quantity);

} // namespace nopalia::pos::stock
