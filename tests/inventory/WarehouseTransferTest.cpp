/*
 * Tests WarehouseTransfer and Warehouses. WarehouseTransfer moves the stock of listed products
 * between Principal (the product row's own stock) and named warehouses (rows in
 * tbl_app_existencias), and writes one history row for each moved line. Warehouses deletes
 * warehouses and edits their stock. run() returns refusal for a missing place, moved as the number
 * of lines done, and lineErrors listing the refused lines in the order they were given. The tests
 * cover every origin and destination pair, refused lines, typed quantities, two registers racing
 * for the same units, and deleting or setting warehouse stock.
 */
#include "StockFixture.h"

#include "data/DbError.h"
#include "inventory/WarehouseTransfer.h"
#include "inventory/Warehouses.h"

#include <QStringList>

#include <atomic>
#include <mutex>
#include <thread>

using namespace nopalia;
using inventory::Place;
using inventory::TransferLine;
using inventory::WarehouseTransfer;

namespace {

using WarehouseTransferTest = test::StockFixture;

// Dereferences the parsed quantity, so only text that parses may be passed here.
TransferLine lineOf(qint64 id, const QString& name, const char* quantity)
{
    return {id, name, *core::Quantity::fromText(QString::fromLatin1(quantity))};
}

TEST_F(WarehouseTransferTest, PlacesStockAndHistoryAcrossTheCases)
{
    struct Case
    {
        const char* what;
        double mainBefore;
        std::optional<double> originRow; // warehouse A's row, none when missing
        bool fromA;                      // origin A, else Principal
        bool toA;                        // destination A, else Principal
        const char* quantity;
        bool moved;
        double mainAfter;
        std::optional<double> rowAfter;
    };
    // Traced for the first case: A holds 7 and Principal holds 2, and moving 7 to Principal leaves
    // A's row at 0 (the row is kept, not deleted) and Principal at 9. In the Principal-to-A case
    // the missing row is created holding the moved 4. A move from a place to itself still counts
    // as moved and writes history, but changes no stock.
    const Case cases[] = {
        {"A to Principal after a purchase to A", 2, 7, true, false, "7", true, 9, 0},
        {"exactly the origin's stock", 0, 3.5, true, false, "3.5", true, 3.5, 0},
        {"one unit more than the origin holds", 0, 3, true, false, "4", false, 0, 3},
        {"from a warehouse that never received it", 5, std::nullopt, true, false, "1", false, 5,
         std::nullopt},
        {"Principal to a warehouse without a row", 10, std::nullopt, false, true, "4", true, 6, 4},
        {"Principal to Principal", 10, std::nullopt, false, false, "4", true, 10, std::nullopt},
        {"A to A", 0, 6, true, true, "6", true, 0, 6},
        {"more than Principal holds", 2, std::nullopt, false, true, "2.001", false, 2,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with no stock rows and no history; warehouse and product rows from
        // earlier cases remain, but each round inserts new ones with new ids.
        db().exec("delete from tbl_app_existencias");
        db().exec("delete from tbl_app_KardexTraspasosAlmacenes");
        const qint64 a = warehouse("Bodega A");
        const qint64 p = product("Taladro", c.mainBefore);
        if (c.originRow)
            stockRow(p, a, *c.originRow);
        const Place bodega = Place::warehouse(a, "Bodega A");

        const auto out = WarehouseTransfer(ws()).run(c.fromA ? bodega : Place::principal(),
                                                     c.toA ? bodega : Place::principal(),
                                                     {lineOf(p, "Taladro", c.quantity)});
        // Short stock does not refuse the whole run: refusal stays empty and only that line's
        // message goes into lineErrors.
        EXPECT_TRUE(out.refusal.isEmpty());
        EXPECT_EQ(out.moved, c.moved ? 1 : 0);
        EXPECT_EQ(out.lineErrors,
                  c.moved ? QStringList() : QStringList{WarehouseTransfer::notEnough("Taladro")});
        EXPECT_DOUBLE_EQ(mainStock(p), c.mainAfter);
        // A null value tells a missing row apart from a row at zero, and the cases expect the two
        // separately.
        const QVariant row = placeStock(p, a);
        EXPECT_EQ(row.isNull(), !c.rowAfter.has_value());
        if (c.rowAfter) {
            EXPECT_DOUBLE_EQ(row.toDouble(), *c.rowAfter);
        }

        // Only moved lines leave history; each history row records the place names rather than
        // ids, plus the product id, its name, the quantity and a timestamp.
        const auto history = db().query("select * from tbl_app_KardexTraspasosAlmacenes");
        ASSERT_EQ(history.size(), c.moved ? 1 : 0);
        if (c.moved) {
            EXPECT_EQ(history[0].text("AlmacenOrigen"), c.fromA ? "Bodega A" : "Principal");
            EXPECT_EQ(history[0].text("AlmacenDestino"), c.toA ? "Bodega A" : "Principal");
            EXPECT_EQ(history[0].integer("Codigo"), p);
            EXPECT_EQ(history[0].text("Producto"), "Taladro");
            EXPECT_DOUBLE_EQ(history[0].real("Cantidad"),
                             QString::fromLatin1(c.quantity).toDouble());
            EXPECT_TRUE(history[0].dateTime("Fecha").isValid());
        }
    }
}

TEST_F(WarehouseTransferTest, MissingPlacesMoveNothingAndRefusedLinesLetTheOthersThrough)
{
    const qint64 a = warehouse("Bodega A");
    const qint64 b = warehouse("Bodega B");
    const qint64 p = product("Pala", 10);
    const qint64 q = product("Rastrillo", 1);
    const Place origin = Place::principal();
    const Place dest = Place::warehouse(b, "Bodega B");

    // With no origin, or no destination, the whole run is refused before any line is applied, as
    // the unchanged stock below shows.
    EXPECT_EQ(WarehouseTransfer(ws()).run(std::nullopt, dest, {lineOf(p, "Pala", "1")}).refusal,
              WarehouseTransfer::NoOrigin);
    EXPECT_EQ(WarehouseTransfer(ws()).run(origin, std::nullopt, {lineOf(p, "Pala", "1")}).refusal,
              WarehouseTransfer::NoDestination);
    EXPECT_DOUBLE_EQ(mainStock(p), 10);

    // Grid order is kept in the refusals although rows are touched in
    // product order; the same product twice takes from what is left.
    const auto out =
        WarehouseTransfer(ws()).run(origin, dest,
                                    {lineOf(q, "Rastrillo", "2"), lineOf(p, "Pala", "6"),
                                     lineOf(p, "Pala", "6"), lineOf(q, "Rastrillo", "1")});
    EXPECT_TRUE(out.refusal.isEmpty());
    // Traced: Rastrillo holds 1, so its 2 is refused and its later 1 passes, leaving 0. Pala holds
    // 10, so the first 6 passes and the second 6 sees only 4 left and is refused. Two lines move
    // and two history rows are written.
    EXPECT_EQ(out.moved, 2);
    EXPECT_EQ(out.lineErrors, (QStringList{WarehouseTransfer::notEnough("Rastrillo"),
                                           WarehouseTransfer::notEnough("Pala")}));
    EXPECT_DOUBLE_EQ(mainStock(p), 4);
    EXPECT_DOUBLE_EQ(mainStock(q), 0);
    EXPECT_DOUBLE_EQ(placeStock(p, b).toDouble(), 6);
    EXPECT_DOUBLE_EQ(placeStock(q, b).toDouble(), 1);
    // Warehouse A took no part in the transfer, so no row was created for it.
    EXPECT_TRUE(placeStock(p, a).isNull());
    EXPECT_EQ(count("tbl_app_KardexTraspasosAlmacenes"), 2);

    // Every line refused still ends as a run (the screen says it was done).
    const auto none = WarehouseTransfer(ws()).run(origin, dest, {lineOf(q, "Rastrillo", "1")});
    EXPECT_TRUE(none.refusal.isEmpty());
    EXPECT_EQ(none.moved, 0);
    EXPECT_EQ(none.lineErrors.size(), 1);
}

TEST_F(WarehouseTransferTest, TypedQuantitiesThatAreNotPositiveNumbersAreRefused)
{
    // Blank text, letters, a comma decimal, zero, a negative and a second point each give an empty
    // result.
    for (const char* bad : {"", " ", "abc", "1,5", "0", "-2", "1.2.3"})
        EXPECT_FALSE(WarehouseTransfer::lineQuantity(QString::fromLatin1(bad))) << bad;
    // Quantities are kept in thousandths, so 2.5 becomes 2500.
    EXPECT_EQ(WarehouseTransfer::lineQuantity("2.5"), core::Quantity::fromThousandths(2500));
}

// Two registers move the last units of the same product out of the same
// warehouse at once: exactly one of them gets them.
TEST_F(WarehouseTransferTest, TwoRegistersNeverBothMoveTheLastUnits)
{
    // Each product starts with 3 in A and 0 in Principal, and each register tries to move 2 of
    // every product. Once one register succeeds, 3 - 2 = 1 is left, which is not enough for the
    // other's 2.
    constexpr int Rounds = 20;
    const qint64 a = warehouse("Bodega A");
    QList<qint64> products;
    for (int i = 0; i < Rounds; ++i) {
        products << product(QStringLiteral("Pieza %1").arg(i), 0);
        stockRow(products.last(), a, 3);
    }
    std::atomic<int> moved{0};
    std::mutex mutex;
    QStringList failures;
    // Each thread opens its own Register on a separate connection. A DbError is collected under
    // the mutex instead of escaping the thread, so the test can report it after both joins; moved
    // is atomic because both threads add to it.
    auto run = [&](std::unique_ptr<data::Connection> c) {
        try {
            test::Register clerk(std::move(c));
            for (qint64 p : products)
                moved += WarehouseTransfer(clerk.ws())
                             .run(Place::warehouse(a, "Bodega A"), Place::principal(),
                                  {lineOf(p, "Pieza", "2")})
                             .moved;
        } catch (const data::DbError& e) {
            const std::lock_guard lock(mutex);
            failures << e.message();
        }
    };
    std::thread one(run, database.openAnother());
    std::thread two(run, database.openAnother());
    one.join();
    two.join();
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
    // Exactly one success per product: 20 moves in all, each product ending with 1 in A and 2 in
    // Principal, and one history row each.
    EXPECT_EQ(moved.load(), Rounds);
    for (qint64 p : products) {
        EXPECT_DOUBLE_EQ(placeStock(p, a).toDouble(), 1);
        EXPECT_DOUBLE_EQ(mainStock(p), 2);
    }
    EXPECT_EQ(count("tbl_app_KardexTraspasosAlmacenes"), Rounds);
}

TEST_F(WarehouseTransferTest, AWarehouseWithPositiveStockCannotBeDeleted)
{
    struct Case
    {
        const char* what;
        QList<double> rows;
        bool deleted;
    };
    // Only the case with a strictly positive row keeps the warehouse; rows at zero or below do not
    // block removal.
    const Case cases[] = {
        {"no rows", {}, true},
        {"rows at zero", {0, 0}, true},
        {"a negative row", {-3, 0}, true},
        {"one positive row among negatives", {-5, 0.5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new warehouse for every case keeps rows from earlier cases out of the check.
        const qint64 w = warehouse("Bodega");
        for (double s : c.rows)
            stockRow(product("x", 0), w, s);
        const int before = count("tbl_app_existencias");
        inventory::Warehouses warehouses(db());
        // remove() returns an empty string when it deletes, and the HasProducts text when it
        // refuses.
        EXPECT_EQ(warehouses.remove(w), c.deleted ? QString() : inventory::Warehouses::HasProducts);
        EXPECT_EQ(db().scalar("select count(*) from tbl_app_almacenes where Id = ?", {w}).toInt(),
                  c.deleted ? 0 : 1);
        EXPECT_EQ(count("tbl_app_existencias"), before); // stock rows stay
    }
}

TEST_F(WarehouseTransferTest, StockWindowListsByWarehouseAndSetsTheTypedValue)
{
    // B is created before A, so ordering by warehouse number rather than by name puts B first.
    const qint64 b = warehouse("Bodega B");
    const qint64 a = warehouse("Bodega A");
    const qint64 p = product("Llave", 1);
    stockRow(p, a, 2);
    stockRow(p, b, 5);
    inventory::Warehouses warehouses(db());
    const auto rows = warehouses.stockOf(p);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].text("NomAlmacen"), "Bodega B"); // by warehouse number
    // setStock() takes the stock row's own Id, not a product or warehouse id, and returns an empty
    // string when it writes.
    EXPECT_EQ(warehouses.setStock(rows[1].integer("Id"), core::Quantity::fromWhole(9)), QString());
    EXPECT_DOUBLE_EQ(placeStock(p, a).toDouble(), 9);
    // A count below zero is refused and leaves the row as it was.
    EXPECT_EQ(warehouses.setStock(rows[1].integer("Id"), core::Quantity::fromWhole(-7)),
              inventory::Warehouses::NegativeStock);
    EXPECT_DOUBLE_EQ(placeStock(p, a).toDouble(), 9);
    // Setting a warehouse's count leaves the product's main stock at its original 1.
    EXPECT_DOUBLE_EQ(mainStock(p), 1);
}

} // namespace
