#pragma once

#include <map>
#include <utility>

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

// The stock changes of one document, applied together in product order:
// two registers then lock the same rows in the same order and wait for each
// other instead of deadlocking. Changes to one product are added up.
class Batch
{
public:
    explicit Batch(data::Connection& db) : m_db(db) {}
    void lower(int productId, double quantity) { m_main[productId] += quantity; }
    // Reads the kit's components now; their changes join the batch.
    void lowerComponents(int kitId, double quantity);
    void lowerInWarehouse(int productId, int warehouseId, double quantity)
    {
        m_warehouse[{productId, warehouseId}] += quantity;
    }
    void apply();

private:
    data::Connection& m_db;
    std::map<int, double> m_main;
    std::map<std::pair<int, int>, double> m_warehouse;
};

} // namespace nopalia::pos::stock
