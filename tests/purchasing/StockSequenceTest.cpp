/*
 * Runs a chain of stock-moving documents against one fixture shop and, after each one, checks the
 * stock per product and place, the row counts of five history tables, and each family's kept value
 * against its recomputation. The constructor lays two families, four products (one a kit of 2.5
 * Tornillo), two warehouses, a supplier, a customer and a branch, then records their values and
 * seeds the expected map. Each Step carries a closure and its expected effects; the loop snapshots
 * counts and values, runs the closure and hands both to check. Later steps act on note, purchase
 * and order numbers captured by earlier ones, so the order of steps matters. A separate test pins
 * the rounding of kit-times-component quantities.
 */
#include "PurchasingFixture.h"

#include "data/MerchandiseValue.h"
#include "inventory/ProductionOrders.h"
#include "inventory/StockBatch.h"
#include "inventory/WarehouseTransfer.h"
#include "inventory/Warehouses.h"
#include "pos/BranchTransfer.h"
#include "pos/BranchTransferCancellation.h"
#include "pos/Cancellation.h"
#include "pos/Exchange.h"
#include "pos/Layaways.h"
#include "pos/QuickCatalogue.h"
#include "pos/SalePosting.h"
#include "purchasing/PurchaseCancellation.h"
#include "purchasing/PurchasePosting.h"
#include "purchasing/PurchaseProducts.h"

#include <QHash>

#include <functional>
#include <map>

using namespace nopalia;
using namespace nopalia::test;
using core::Money;
using core::Quantity;

namespace {

// Parses a decimal literal into a Quantity, dereferencing the parse result without a check, so
// each text passed must parse.
Quantity qty(const char* text)
{
    return *Quantity::fromText(QString::fromLatin1(text));
}

// Every operation that moves stock, one after another on one shop, each
// row saying what the document must have done to each place's stock and to
// the history tables. After every row the stored stock must equal the
// running sum of those changes, every family's kept value must equal the
// value recomputed from the stock rows, and the document must have
// recorded the families it touched (none left pending).
class StockSequenceTest : public PurchasingFixture
{
protected:
    // Martillo starts at 20 in the main store, Pinzas at 10, Tornillo at 50 and the kit Juego at
    // 0; through the component row each Juego stands for 2.5 Tornillo.
    StockSequenceTest()
    {
        tools = family("Herramientas", 50);
        parts = family("Refacciones", 20);
        a = product("Martillo", tools, "10.00", "25.00", 20);
        b = product("Pinzas", parts, "4.50", "9.00", 10);
        c = product("Tornillo", parts, "2.00", "3.00", 50);
        k = product("Juego", parts, "0", "40.00", 0, int(data::ProductKind::Compuesto));
        db().insertRow("Tbl_App_Componentes",
                       {{"Producto", k}, {"Componente", c}, {"Cantidad", 2.5}});
        w1 = warehouse("Bodega Norte");
        w2 = warehouse("Bodega Sur");
        proveedor = supplier("Ferremayoreo");
        cliente = int(db().insertRow("Tbl_App_Clientes", {{"Nombre", QStringLiteral("Rosa")}}));
        sucursal =
            int(db().insertRow("Tbl_App_Sucursales", {{"Sucursal", QStringLiteral("Centro")}}));
        // The rows laid above are recorded; from here on each document
        // records its own families.
        ws().RegistraMercancias();
        // Only main-store keys are seeded here; a warehouse key enters expected the first time a
        // step's change names it, and every later check keeps comparing it.
        for (int p : {a, b, c, k})
            expected[{p, 0}] = Quantity::fromDouble(stockOf(p));
    }

    using Key = std::pair<int, int>; // product, warehouse (0: the main store)

    // One row of the sequence: a label for traces, the action, and what it must have done; places
    // not named in change or setTo must keep their expected stock, and tables not named in
    // historyRows must keep their row count.
    struct Step
    {
        const char* what;
        std::function<void()> run;
        std::map<Key, Quantity> change;     // added to the place's stock
        std::map<Key, Quantity> setTo;      // stock counted by hand
        std::map<QString, int> historyRows; // rows added (or taken) per table
    };

    // Base and shown price are the same, and the line total is price times quantity, e.g. 1.5
    // Juego at 40 gives 60.
    pos::SaleLine saleLine(int product, const QString& nombre, const char* quantity,
                           const char* price)
    {
        pos::SaleLine l;
        l.productId = product;
        l.name = nombre;
        l.quantity = qty(quantity);
        l.basePrice = pesos(price);
        l.shownPrice = pesos(price);
        l.lineTotal = pesos(price).times(l.quantity);
        return l;
    }
    // The ticket total is the sum of the line totals; a set almacen makes the sale draw from that
    // warehouse instead of the main store, as the warehouse sale step expects.
    pos::SaleDraft ticket(QVector<pos::SaleLine> lines, std::optional<int> almacen = {})
    {
        pos::SaleDraft d;
        d.lines = std::move(lines);
        for (const auto& l : d.lines)
            d.totalTicket += l.lineTotal;
        d.warehouseId = almacen;
        d.lookUpProducts(db());
        return d;
    }
    // Pays exactly the ticket total in cash and returns the sale's note number, or 0 when posting
    // was refused.
    int sell(const pos::SaleDraft& d)
    {
        pos::Payment pay;
        pay.cash = d.totalTicket;
        const auto out = pos::SalePosting(ws()).post(d, pay, pos::SaleKind::Efectivo);
        EXPECT_TRUE(out.posted()) << out.refusal.toStdString();
        return out.posted() ? out.sale->noteNumber : 0;
    }
    // Posts a purchase from the fixture supplier; passing a warehouse sends the goods there
    // instead of the main store. Returns the purchase id so a later step can cancel it.
    int buy(QList<std::pair<int, const char*>> lines, std::optional<int> almacen = {})
    {
        purchasing::PurchaseDraft d;
        d.proveedor = proveedor;
        d.documento = QStringLiteral("F-77");
        d.fecha = QDateTime::currentDateTime();
        d.toWarehouse = almacen.has_value();
        d.almacen = almacen;
        // Each pair becomes its own line priced from the product's stored cost and price, so a
        // product listed twice gives two lines and two purchase history rows.
        for (const auto& [id, cantidad] : lines) {
            const auto p = *purchasing::PurchaseProducts(db()).byId(id);
            d.lines << purchasing::PurchaseLine::added(p.id, p.nombre, qty(cantidad), p.costo,
                                                       p.precio1, p.porcentaje, p.tipoProducto);
        }
        // Line costs are recalculated from the lines and charges just set, before the draft is
        // posted.
        purchasing::PurchaseCosting::recalculate(d.lines, d.charges);
        const auto out = purchasing::PurchasePosting(ws()).post(d, false);
        EXPECT_TRUE(out.posted()) << out.refusal.toStdString();
        return out.compra;
    }
    int lastId(const char* table)
    {
        return db().scalar(QStringLiteral("select max(Id) from %1").arg(table)).toInt();
    }
    // Place 0 reads the product's own stock; any other place reads that warehouse's stock row.
    Quantity stored(const Key& key)
    {
        if (key.second == 0)
            return Quantity::fromDouble(stockOf(key.first));
        return Quantity::fromDouble(warehouseStock(key.first, key.second));
    }

    // Adds the step's changes to the running expectation, then applies its hand counts, which
    // replace rather than add. It then compares every expected key, not only the ones the step
    // names, so a document that moves stock it should leave alone is caught.
    void check(const Step& step, const std::map<QString, int>& countsBefore)
    {
        SCOPED_TRACE(step.what);
        for (const auto& [key, change] : step.change)
            expected[key] = expected[key] + change;
        for (const auto& [key, value] : step.setTo)
            expected[key] = value;
        for (const auto& [key, value] : expected)
            EXPECT_EQ(stored(key).toText().toStdString(), value.toText().toStdString())
                << "product " << key.first << " place " << key.second;
        // A table's count must move by exactly the step's historyRows entry, or stay put when the
        // step names none; negative entries are the rows a cancellation deletes.
        for (const auto& [table, before] : countsBefore) {
            const auto added = step.historyRows.find(table);
            EXPECT_EQ(count(table.toLatin1().constData()),
                      before + (added == step.historyRows.end() ? 0 : added->second))
                << table.toStdString();
        }
        // Every family must match its recomputation and not be left pending; a family whose value
        // moved since rememberValues must also have a history row carrying the new total.
        for (const data::Row& r : familyValues()) {
            SCOPED_TRACE(r.toInt("Familia"));
            EXPECT_EQ(r.money("Total"), r.money("Recomputed"));
            EXPECT_FALSE(r.boolean("Pendiente"));
            // A value the document changed was recorded with the document.
            if (valuesBefore.value(r.toInt("Familia")) != r.money("Total")) {
                EXPECT_GE(db().scalar("select count(*) from Tbl_Hist_Mercancias where familia = ? "
                                      "and total = ?",
                                      {r.toInt("Familia"), QVariant::fromValue(r.money("Total"))})
                              .toInt(),
                          1);
            }
        }
    }

    // Each family's kept value, with the value recomputed from the stock rows.
    data::Rows familyValues()
    {
        // The left join keeps families that have no rows in the view, so such a family still
        // appears, with no recomputed total to match.
        return db().query(QStringLiteral("select v.Familia, v.Total, v.Pendiente, m.total as "
                                         "Recomputed from %1 v left join View_App_Mercancias m "
                                         "on m.familia = v.Familia order by v.Familia")
                              .arg(data::MerchandiseValue::Table));
    }
    void rememberValues()
    {
        // History is emptied before each step, so any history row that check finds was written by
        // the step that just ran; the totals saved below are what check uses to decide whether a
        // family's value changed.
        db().exec("delete from Tbl_Hist_Mercancias");
        valuesBefore.clear();
        for (const data::Row& r : familyValues())
            valuesBefore[r.toInt("Familia")] = r.money("Total");
    }

    // Family id mapped to its kept total as it stood just before the current step.
    QHash<int, Money> valuesBefore;
    int tools = 0, parts = 0, a = 0, b = 0, c = 0, k = 0, w1 = 0, w2 = 0;
    int proveedor = 0, cliente = 0, sucursal = 0;
    // Running expected stock per product and place, updated by check after each step.
    std::map<Key, Quantity> expected;
};

TEST_F(StockSequenceTest, EveryOperationMovesStockKardexAndFamilyValuesAsItsDocumentSays)
{
    const QString sales = QStringLiteral("Tbl_App_Kardex");
    const QString purchases = QStringLiteral("Tbl_App_KardexCompras");
    const QString layaways = QStringLiteral("Tbl_App_KardexApartados");
    const QString branch = QStringLiteral("Tbl_App_KardexTraspasos");
    const QString places = QStringLiteral("tbl_app_KardexTraspasosAlmacenes");

    int sale = 0, warehousePurchase = 0, transferNote = 0;
    qint64 order = 0;
    const Step steps[] = {
        {"purchase into the main store",
         [&] {
             // Martillo is listed twice, 5 and 0.125, so the main store gains 5.125 and three
             // purchase rows appear.
             buy({{a, "5"}, {b, "2.5"}, {a, "0.125"}});
         },
         {{{a, 0}, qty("5.125")}, {{b, 0}, qty("2.5")}},
         {},
         {{purchases, 3}}},
        {"purchase into a warehouse that never held the goods",
         [&] {
             // Warehouse w1 holds no rows for these products yet; the id is kept for the
             // cancellation step.
             warehousePurchase = buy({{a, "4"}, {c, "3"}}, w1);
         },
         {{{a, w1}, qty("4")}, {{c, w1}, qty("3")}},
         {},
         {{purchases, 2}}},
        {"sale of a product and of a kit",
         [&] {
             // Selling 1.5 kits takes 1.5 × 2.5 = 3.75 Tornillo while the kit's own stock stays at
             // 0; each line writes one history row.
             sale = sell(
                 ticket({saleLine(a, "Martillo", "2", "25"), saleLine(k, "Juego", "1.5", "40")}));
         },
         {{{a, 0}, qty("-2")}, {{c, 0}, qty("-3.75")}},
         {},
         {{sales, 2}}},
        {"sale from a warehouse, one product without a row there",
         [&] {
             // Pinzas has no stock row in w1, so only Martillo moves there, yet both lines still
             // write a history row.
             sell(
                 ticket({saleLine(a, "Martillo", "1", "25"), saleLine(b, "Pinzas", "1", "9")}, w1));
         },
         {{{a, w1}, qty("-1")}},
         {},
         {{sales, 2}}},
        {"cancelling one line of the sale",
         [&] {
             // Finds the sale's Martillo history row by note number and product; cancelling it
             // returns the 2 units and deletes that row.
             const int line = db().scalar("select Id from Tbl_App_Kardex where Saldo = ? and "
                                          "Codigo = ?",
                                          {sale, a})
                                  .toInt();
             EXPECT_TRUE(pos::Cancellation(ws()).cancelLine(line));
         },
         {{{a, 0}, qty("2")}},
         {},
         {{sales, -1}}},
        {"cancelling the rest of the sale",
         [&] { EXPECT_TRUE(pos::Cancellation(ws()).cancelSale(sale)); },
         {{{c, 0}, qty("3.75")}},
         {},
         {{sales, -1}}},
        {"exchanging one unit for another",
         [&] {
             // Returns one Pinzas and hands out one Martillo, each looked up by its product id as
             // text, and writes one history row.
             pos::Exchange exchange(ws());
             const auto returned = exchange.find(QString::number(b));
             const auto taken = exchange.find(QString::number(a));
             ASSERT_TRUE(returned && taken);
             EXPECT_TRUE(exchange.perform(*returned, *taken).done());
         },
         {{{b, 0}, qty("1")}, {{a, 0}, qty("-1")}},
         {},
         {{sales, 1}}},
        {"a layaway takes more than the stock (floored at zero) and a kit",
         [&] {
             // Martillo holds 24.125 at this point, so taking 30 leaves it at 0 rather than
             // -5.875; the kit takes 2.5 Tornillo. Each line writes a layaway row, and the sales
             // history also gains one row.
             pos::Payment pay;
             pay.cash = pesos("10");
             auto d =
                 ticket({saleLine(a, "Martillo", "30", "25"), saleLine(k, "Juego", "1", "40")});
             EXPECT_TRUE(pos::Layaways(ws()).open(d, pay, cliente));
         },
         // Martillo held 20 + 5.125 - 2 + 2 - 1.
         {{{a, 0}, qty("-24.125")}, {{c, 0}, qty("-2.5")}},
         {},
         {{layaways, 2}, {sales, 1}}},
        {"cancelling the layaway returns the goods, its lines stay as history",
         [&] { EXPECT_TRUE(pos::Layaways(ws()).cancel(lastId("Tbl_App_SaldosApartados"))); },
         {{{a, 0}, qty("30")}, {{c, 0}, qty("2.5")}},
         {},
         {}},
        {"transfer to a branch, a kit through its components",
         [&] {
             // The layaway's cancellation put back all 30 Martillo, not the 24.125 actually taken.
             // Here Pinzas leaves the main store directly while the kit leaves as 2.5 Tornillo.
             const auto note = pos::BranchTransfer(db()).post(
                 ticket({saleLine(b, "Pinzas", "2", "9"), saleLine(k, "Juego", "1", "40")}),
                 sucursal);
             ASSERT_TRUE(note);
             transferNote = *note;
         },
         {{{b, 0}, qty("-2")}, {{c, 0}, qty("-2.5")}},
         {},
         {{branch, 2}}},
        {"cancelling the branch transfer returns a kit through its components",
         [&] { EXPECT_EQ(pos::BranchTransferCancellation(ws()).cancel(transferNote), QString()); },
         {{{b, 0}, qty("2")}, {{c, 0}, qty("2.5")}},
         {},
         {{branch, -2}}},
        {"warehouse transfers: to a new warehouse row, back to the main store, one refused",
         [&] {
             // From w1, 1.5 Tornillo reaches the main store while the 100 Martillo line is
             // refused, since w1 holds only 4 - 1 = 3; the refused line does not stop the other
             // one.
             const auto out = inventory::WarehouseTransfer(ws()).run(
                 inventory::Place::warehouse(w1, "Bodega Norte"), inventory::Place::principal(),
                 {{c, "Tornillo", qty("1.5")}, {a, "Martillo", qty("100")}});
             EXPECT_EQ(out.moved, 1);
             EXPECT_EQ(out.lineErrors.size(), 1);
             // Pinzas has no row in w2 yet, so the 3 units start one; each moved line adds one row
             // to the warehouse-transfer history.
             const auto second = inventory::WarehouseTransfer(ws()).run(
                 inventory::Place::principal(), inventory::Place::warehouse(w2, "Bodega Sur"),
                 {{b, "Pinzas", qty("3")}});
             EXPECT_EQ(second.moved, 1);
         },
         {{{c, w1}, qty("-1.5")}, {{c, 0}, qty("1.5")}, {{b, 0}, qty("-3")}, {{b, w2}, qty("3")}},
         {},
         {{places, 2}}},
        {"cancelling the purchase sent to a warehouse",
         [&] {
             // Cancelling takes the purchased 4 Martillo and 3 Tornillo back out of w1 regardless
             // of what moved since, leaving 3 - 4 = -1 and 1.5 - 3 = -1.5, and deletes the
             // purchase's two history rows.
             EXPECT_EQ(purchasing::PurchaseCancellation(ws()).cancel(warehousePurchase), QString());
         },
         {{{a, w1}, qty("-4")}, {{c, w1}, qty("-3")}},
         {},
         {{purchases, -2}}},
        {"releasing a production order",
         [&] {
             // On release only the Martillo line, whose last quantity is 2.75, adds stock; the
             // Pinzas line, with that quantity empty, moves nothing, and no history table grows.
             inventory::ProductionOrders orders(ws());
             order = orders.nextNumber();
             inventory::ProductionOrder header;
             header.id = order;
             header.fechaInicio = header.fechaFinal = header.fechaRecibido =
                 QDateTime::currentDateTime();
             orders.save(header);
             const qint64 made = orders.addLine(order, a);
             orders.updateLine(made, qty("3"), qty("3"), Quantity(), qty("2.75"));
             const qint64 none = orders.addLine(order, b);
             orders.updateLine(none, qty("1"), Quantity(), Quantity(), Quantity());
             EXPECT_EQ(orders.release(order), QString());
         },
         {{{a, 0}, qty("2.75")}},
         {},
         {}},
        {"counting the main store's stock by hand",
         [&] {
             // A hand count replaces Pinzas' main-store stock with 7.125 instead of adding to it,
             // which is why the step uses setTo.
             pos::QuickCatalogue::Changes counted;
             counted.existencia = qty("7.125");
             counted.costo = pesos("5.25");
             EXPECT_TRUE(pos::QuickCatalogue(db()).save(b, counted));
         },
         {},
         {{{b, 0}, qty("7.125")}},
         {}},
        {"counting a warehouse's stock by hand",
         [&] {
             // The w2 row for Pinzas is the one the warehouse transfer created; setStock addresses
             // it by row id.
             const qint64 row = db().scalar("select Id from tbl_app_existencias where Producto = "
                                            "? and Almacen = ?",
                                            {b, w2})
                                    .toLongLong();
             EXPECT_EQ(inventory::Warehouses(db()).setStock(row, qty("0.5")), QString());
         },
         {},
         {{{b, w2}, qty("0.5")}},
         {}},
    };
    // Counts and family values are taken fresh before each step, so check measures only what that
    // step did.
    for (const Step& step : steps) {
        std::map<QString, int> before;
        for (const QString& table : {sales, purchases, layaways, branch, places})
            before[table] = count(table.toLatin1().constData());
        rememberValues();
        step.run();
        check(step, before);
    }
}

// The expected values show the product rounded to three decimals with halves going to the even
// thousandth: 0.005 × 0.5 = 0.0025 gives 0.002, and 0.015 × 0.5 = 0.0075 gives 0.008. A negative
// kit keeps its sign.
TEST(StockBatch, AKitTimesItsComponentIsExactToTheThousandth)
{
    const struct
    {
        const char* kit;
        const char* perKit;
        const char* expected;
    } cases[] = {
        {"1.5", "2.5", "3.75"},    {"0.333", "3", "0.999"},  {"0.005", "0.5", "0.002"},
        {"0.015", "0.5", "0.008"}, {"-1.5", "2.5", "-3.75"}, {"2", "0.001", "0.002"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(inventory::StockBatch::componentQuantity(qty(c.kit), qty(c.perKit)).toText(),
                  QString::fromLatin1(c.expected))
            << c.kit << " x " << c.perKit;
}

} // namespace
