/*
 * Exercises the purchase-order capture. Lines added through PurchaseOrders are kept where another
 * connection sees them. store() turns them into an order header with its lines and empties the
 * capture, and load(), history(), remove() and clear() act on stored orders. The fixture builds
 * two products and a supplier, and it adds each line by looking the product up by Id first, so the
 * line carries the catalogue codes and cost.
 */
#include "PurchasingFixture.h"

#include "data/PagedQuery.h"
#include "purchasing/PurchaseDocuments.h"
#include "purchasing/PurchaseOrders.h"
#include "purchasing/PurchaseProducts.h"

using namespace nopalia;
using namespace nopalia::test;
using core::Quantity;
using purchasing::PurchaseOrders;

namespace {

class PurchaseOrdersTest : public PurchasingFixture
{
protected:
    PurchaseOrdersTest()
    {
        const int fam = family("Abarrotes", 50);
        a = product("Arroz", fam, "12.50", "20", 7);
        b = product("Jabon", fam, "8", "15", 3);
        proveedor = supplier("La Costeña");
    }
    void add(int producto, int cantidad)
    {
        // The lookup result is dereferenced without a check, which holds only for Ids the
        // constructor created.
        orders.addLine(*purchasing::PurchaseProducts(db()).byId(producto),
                       Quantity::fromWhole(cantidad));
    }

    PurchaseOrders orders{ws()};
    int a = 0, b = 0, proveedor = 0;
};

TEST_F(PurchaseOrdersTest, TheCaptureIsSharedAndItsFooterSumsQuantities)
{
    add(a, 3);
    add(b, 2);
    // A second connection reads the same capture, so the lines live in the database rather than in
    // the orders object.
    const std::unique_ptr<data::Connection> second = t.openAnother();
    PurchaseOrders elsewhere(*second);
    const QList<purchasing::OrderLine> seen = elsewhere.lines();
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0].codigoDeProveedor, "P-Arroz");
    EXPECT_EQ(seen[0].codigoDeBarras, "75Arroz");
    // The footer sums quantities, 3 + 2 = 5, rather than counting the two lines; the total is 3 ×
    // 12.50 + 2 × 8 = 53.50.
    const purchasing::OrderFooter f = PurchaseOrders::footer(seen);
    EXPECT_EQ(f.numeroProductos, Quantity::fromWhole(5));
    EXPECT_EQ(f.total, pesos("53.50"));
}

TEST_F(PurchaseOrdersTest, StoringWritesHeaderAndLinesAndEmptiesTheCapture)
{
    // With no supplier, the store is refused before anything is written.
    EXPECT_EQ(orders.store(std::nullopt).refusal, PurchaseOrders::ChooseSupplier);
    add(a, 3);
    add(b, 2);
    purchasing::OrderLine edited = orders.lines()[1];
    edited.costo = pesos("9");
    orders.updateLine(edited);
    const PurchaseOrders::Stored s = orders.store(proveedor);
    ASSERT_TRUE(s.refusal.isEmpty());
    EXPECT_FALSE(orders.hasLines());
    const data::Row h =
        db().query("select * from Tbl_App_Saldos_OrdenesDeCompra where Id = ?", {s.orden}).first();
    // Editing the second line's cost to 9 gives 3 × 12.50 + 2 × 9 = 55.50.
    EXPECT_EQ(h.money("Total"), pesos("55.50"));
    EXPECT_EQ(h.toInt("Cliente"), proveedor);
    EXPECT_EQ(h.text("Tipo"), "La Costeña");
    EXPECT_EQ(orders.orderLines(s.orden).size(), 2);
    // Nothing else moves.
    EXPECT_DOUBLE_EQ(stockOf(a), 7);
    EXPECT_EQ(count("Tbl_App_SaldosCompras"), 0);
    const reports::Datasets printed = purchasing::documents::order(db(), s.orden);
    EXPECT_EQ(printed[1].rowCount(), 2);

    // Loaded back as a new capture, then deleted from the history.
    orders.load(s.orden);
    EXPECT_EQ(orders.lines().size(), 2);
    EXPECT_EQ(orders.history()->next().size(), 1);
    orders.remove(s.orden);
    EXPECT_EQ(orders.history()->next().size(), 0);
    EXPECT_EQ(count("Tbl_App_Kardex_OrdenesDeCompra"), 0);
    EXPECT_EQ(orders.lines().size(), 2);
    orders.clear();
    EXPECT_FALSE(orders.hasLines());
}

TEST_F(PurchaseOrdersTest, AnOrderWithoutLinesIsAHeaderAlone)
{
    // Storing an empty capture still writes a header, with a zero total and no line rows.
    const PurchaseOrders::Stored s = orders.store(proveedor);
    EXPECT_EQ(moneyOf("select Total from Tbl_App_Saldos_OrdenesDeCompra where Id = ?", {s.orden}),
              core::Money());
    EXPECT_EQ(count("Tbl_App_Kardex_OrdenesDeCompra"), 0);
}

} // namespace
