#pragma once

#include <map>
#include <utility>

namespace nopalia::data {
class Connection;
}

namespace nopalia::pos::stock {

// The stock changes of one document, as relative updates (two registers
// never lose each other's change) applied together in product order (two
// registers lock the same rows in the same order and wait for each other
// instead of deadlocking). Every document moves its stock through a Batch;
// no other code updates a stock column. Changes to one product are added
// up. A positive quantity lowers the stock, a negative one raises it.
class Batch
{
public:
    // How the main store's stock ends when lowering would take it below
    // zero: negative as it comes (sales), or held at zero (layaways).
    enum class Floor
    {
        None,
        AtZero
    };

    explicit Batch(data::Connection& db, Floor floor = Floor::None) : m_db(db), m_floor(floor) {}
    // The main store's stock of a product.
    void lower(int productId, double quantity) { m_main[productId] += quantity; }
    void raise(int productId, double quantity) { lower(productId, -quantity); }
    // Each component of a kit, by the kit quantity times the component's.
    // Reads the kit's components now; their changes join the batch.
    void lowerComponents(int kitId, double quantity);
    void raiseComponents(int kitId, double quantity) { lowerComponents(kitId, -quantity); }
    // A warehouse's stock of a product; a warehouse that never held the
    // product has no row and is left without one.
    void lowerInWarehouse(int productId, int warehouseId, double quantity)
    {
        m_warehouse[{productId, warehouseId}] += quantity;
    }
    // Runs the updates, appends the merchandise value of the families they
    // changed (in the caller's transaction) and empties the batch; returns
    // how many stock rows they changed (a product deleted meanwhile changes
    // none).
    int apply();

private:
    data::Connection& m_db;
    Floor m_floor;
    std::map<int, double> m_main;
    std::map<std::pair<int, int>, double> m_warehouse;
};

} // namespace nopalia::pos::stock
