#pragma once

#include "core/Money.h"
#include "core/Quantity.h"

#include <QList>

#include <map>
#include <optional>
#include <utility>

namespace nopalia::data {
class Connection;
}

namespace nopalia::inventory {

// The stock changes of one document: the only code that writes a stock
// column (Tbl_App_Productos.Existencia, tbl_app_existencias). Changes are
// gathered first and applied together, in the caller's transaction, as
// relative updates (two registers never lose each other's change) in order
// of product and then place, the main store before its warehouses (two
// registers lock the same rows in the same order and wait for each other
// instead of deadlocking). Changes to one place of one product are added up.
// Applying also records the merchandise value of the families it changed.
class StockBatch
{
public:
    // How the main store's stock ends when lowering would take it below
    // zero: negative as it comes (sales), or held at zero (layaways).
    enum class Floor
    {
        None,
        AtZero
    };

    explicit StockBatch(data::Connection& db, Floor floor = Floor::None) : m_db(db), m_floor(floor)
    {}

    // The main store's stock of a product.
    void lower(int productId, core::Quantity quantity) { raise(productId, -quantity); }
    void raise(int productId, core::Quantity quantity);
    // Each component of a kit, by the kit quantity times the component's.
    // Reads the kit's components now; their changes join the batch.
    void lowerComponents(int kitId, core::Quantity quantity) { raiseComponents(kitId, -quantity); }
    void raiseComponents(int kitId, core::Quantity quantity);
    // A warehouse's stock of a product. Lowering leaves a warehouse that
    // never held the product without a row; raising creates its row.
    void lowerInWarehouse(int productId, int warehouseId, core::Quantity quantity);
    void raiseInWarehouse(int productId, int warehouseId, core::Quantity quantity);
    // A purchase into the main store: the landed cost and the sale price the
    // catalogue keeps, written with the product's stock. The last call wins.
    void setCostAndPrice(int productId, core::Money costo, core::Money precio1);
    // Stock counted by hand: the main store's, or one warehouse row's (by its
    // Id; a row that is gone is left gone).
    void setStock(int productId, core::Quantity existencia);
    void setWarehouseRow(int productId, int warehouseId, qint64 rowId, core::Quantity existencia);

    // Holds the families of `productIds`, before anything is read for a
    // check: a document that reads stock before moving it holds them first,
    // as every other document does at apply.
    void holdFamilies(const QList<int>& productIds);
    // The stock a place holds now (the stored value, locked until the commit,
    // plus this batch's changes not yet applied); a missing warehouse row is
    // 0. With `warehouseId` 0, the main store.
    core::Quantity available(int productId, int warehouseId = 0);

    // Runs the updates, appends the merchandise value of the families they
    // changed and empties the batch; returns how many stock rows they changed
    // or created (a product deleted meanwhile changes none).
    int apply();

    // A kit's quantity times a component's per-kit quantity, to the
    // thousandth, ties to even.
    static core::Quantity componentQuantity(core::Quantity kit, core::Quantity perKit);

private:
    struct Move
    {
        core::Quantity change; // signed: positive raises
        std::optional<core::Quantity> setTo;
        qint64 rowId = 0;       // a warehouse row set by hand
        bool createRow = false; // a warehouse raised: its row is made when missing
        std::optional<std::pair<core::Money, core::Money>> costAndPrice;
    };
    // (product, place): place 0 is the main store, otherwise the warehouse.
    using Key = std::pair<int, int>;

    int applyMain(int productId, const Move& move);
    int applyWarehouse(const Key& key, const Move& move, bool productHeld);

    data::Connection& m_db;
    Floor m_floor;
    std::map<Key, Move> m_moves;
};

} // namespace nopalia::inventory
