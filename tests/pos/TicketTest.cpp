/*
 * Unit tests for the point-of-sale ticket, run against a fresh test database from `TestDatabase`.
 * Each test seeds products, components, offers or warehouses with `addProduct` or `insertRow`,
 * builds a `Ticket` through the fixture, and checks either the `AddOutcome` of `AgregaProducto` or
 * the ticket's lines and totals. Refusals must leave the ticket untouched. Prices are stored
 * without IVA and shown with the 16 % rate.
 */
#include "PosFixture.h"

#include "pos/Ticket.h"

#include <gtest/gtest.h>

using namespace nopalia;
using namespace nopalia::test;
using pos::AddOutcome;
using pos::Ticket;

namespace {

class TicketTest : public ::testing::Test
{
protected:
    // Builds a ticket at a 16 % rate; `sellWithoutStock` is the flag the test names call setting
    // 18, and with it an out-of-stock product can still be sold.
    Ticket ticket(bool sellWithoutStock = false)
    {
        return Ticket(t.db(), {core::Rate::percent(16), sellWithoutStock});
    }
    // A product's id, as text, works as a scannable code, so tests can scan products that have no
    // barcode.
    QString code(qint64 id) { return QString::number(id); }

    TestDatabase t;
};

// Each scan of the same code adds its own line instead of raising the quantity of the first one;
// spaces around the code are trimmed before the lookup.
TEST_F(TicketTest, ScanningTheSameCodeTwiceMakesTwoLines)
{
    const qint64 id = addProduct(t.db(), {.nombre = "Jabón", .codigoDeBarras = "7501000111111"});
    Ticket tk = ticket();
    EXPECT_TRUE(tk.AgregaProducto("7501000111111", "1").added());
    EXPECT_TRUE(tk.AgregaProducto(" 7501000111111 ", "2").added());
    ASSERT_EQ(tk.lineCount(), 2);
    EXPECT_EQ(tk.lines()[0].productId, id);
    EXPECT_EQ(tk.lines()[1].quantityText, "2");
    // A line's code is the product id and the scanned barcode joined by a slash.
    EXPECT_EQ(tk.lines()[0].code, code(id) + "/7501000111111");
    // The total counts both lines, 1 + 2 units.
    EXPECT_EQ(tk.TotalTicket(), pesos("30"));
}

// Each case uses a new ticket, so no refusal is affected by a line left over from an earlier case.
TEST_F(TicketTest, RefusalsCarryTheirMessages)
{
    const qint64 unit = addProduct(t.db(), {.existencia = 5});
    const qint64 empty = addProduct(t.db(), {.existencia = 0});
    const qint64 minimum = addProduct(t.db(), {.tiempoResurtido = 6});
    const qint64 insumo = addProduct(t.db(), {.existencia = 50, .tipo = 4});
    const qint64 unitForPrice = addProduct(t.db(), {});
    const qint64 fractionalNoPrice = addProduct(t.db(), {.precio1 = core::Money(), .tipo = 2});
    const qint64 fractional = addProduct(t.db(), {.existencia = 50, .tipo = 2});
    const struct
    {
        QString code;
        const char* quantity;
        bool byPrice;
        const char* message;
    } cases[] = {
        {"999999", "1", false, "No existe el producto"},
        {"999999", "1.5", false, "Este producto no se puede vender en fracciones, gracias"},
        {code(unit), "1.5", false, "Este producto no se puede vender en fracciones, gracias"},
        {code(unit), "6", false, "No hay suficientes productos en existencia"},
        {code(empty), "1", false, "El producto esta agotado"},
        {code(minimum), "5", false,
         "Este producto cuenta con mínimo de compra, por favor introducir mínimo: 6"},
        {code(insumo), "1", false, "El producto es un insumo"},
        {code(unitForPrice), "20", true,
         "Este producto no se puede vender por precio, ya que no es fraccional"},
        {code(fractionalNoPrice), "20", true,
         "Este producto no tiene precio, no se puede vender por precio"},
        {code(unit), "0", false, "La cantidad debe ser mayor que cero, gracias"},
        {code(unit), "0.000", false, "La cantidad debe ser mayor que cero, gracias"},
        {"0", "0", false, "La cantidad debe ser mayor que cero, gracias"},
        {code(fractional), "0.0001", true, "La cantidad debe ser mayor que cero, gracias"},
    };
    for (const auto& c : cases) {
        Ticket tk = ticket();
        const AddOutcome o = tk.AgregaProducto(c.code, QString::fromLatin1(c.quantity), c.byPrice);
        EXPECT_FALSE(o.added()) << c.message;
        EXPECT_EQ(o.message, QString::fromUtf8(c.message));
        EXPECT_TRUE(tk.isEmpty());
    }
}

TEST_F(TicketTest, FractionsOnlyForFractionalAndKitProducts)
{
    const qint64 fractional = addProduct(t.db(), {.tipo = 2});
    const qint64 kit = addProduct(t.db(), {.existencia = 0, .tipo = 3});
    Ticket tk = ticket();
    EXPECT_TRUE(tk.AgregaProducto(code(fractional), "1.5").added());
    // A kit with no components is accepted even though its own stock is zero.
    EXPECT_TRUE(tk.AgregaProducto(code(kit), "1.5").added()); // no components, own stock ignored
    EXPECT_EQ(tk.TotalTicket(), pesos("30"));
}

// The kit needs 1 of plenty and 2 of scarce per unit: 1.5 kits need 3 of the 3 scarce in stock and
// are accepted, while 2 kits need 4 and are refused by naming the short component.
TEST_F(TicketTest, AKitIsRefusedWhenAComponentIsShortUnlessSetting18)
{
    const qint64 kit = addProduct(t.db(), {.nombre = "Canasta", .existencia = 0, .tipo = 3});
    const qint64 plenty = addProduct(t.db(), {.nombre = "Arroz", .existencia = 100});
    const qint64 scarce = addProduct(t.db(), {.nombre = "Frijol", .existencia = 3});
    t.db().insertRow("Tbl_App_Componentes",
                     {{"Producto", kit}, {"Componente", plenty}, {"Cantidad", 1.0}});
    t.db().insertRow("Tbl_App_Componentes",
                     {{"Producto", kit}, {"Componente", scarce}, {"Cantidad", 2.0}});

    Ticket tk = ticket();
    EXPECT_TRUE(tk.AgregaProducto(code(kit), "1.5").added()); // needs 3 of 3
    const AddOutcome o = tk.AgregaProducto(code(kit), "2");
    EXPECT_EQ(o.message, "No hay existencias suficientes del insumo: Frijol");
    // On this refusal the outcome also asks the screen to reset its quantity box.
    EXPECT_TRUE(o.resetQuantity);

    Ticket lenient = ticket(true);
    EXPECT_TRUE(lenient.AgregaProducto(code(kit), "2").added());
}

// Selling without stock lets an empty product through but still refuses a tipo 4 product with the
// insumo message.
TEST_F(TicketTest, Setting18SellsWithoutStockButNeverARawMaterial)
{
    const qint64 empty = addProduct(t.db(), {.existencia = 0});
    const qint64 insumo = addProduct(t.db(), {.existencia = 0, .tipo = 4});
    Ticket tk = ticket(true);
    EXPECT_TRUE(tk.AgregaProducto(code(empty), "3").added());
    EXPECT_EQ(tk.AgregaProducto(code(insumo), "1").message, "El producto es un insumo");
}

// 50 pesos at a shown price of 20 × 1.16 = 23.20 gives 50 / 23.20 = 2.1551…, kept as 2.155; the
// total is 2.155 × 23.20 = 49.996, just under the amount entered.
TEST_F(TicketTest, SellingByAmountGivesTheQuantityToThreeDecimals)
{
    const qint64 id = addProduct(t.db(), {.precio1 = pesos("20"), .tipo = 2, .grabable = true});
    Ticket tk = ticket();
    const AddOutcome o = tk.AgregaProducto(code(id), "50.00", true);
    ASSERT_TRUE(o.added()) << o.message.toStdString();
    // A by-price sale asks the screen to untick its by-price box once the line is added.
    EXPECT_TRUE(o.untickByPrice);
    EXPECT_EQ(o.quantityText, "2.155");
    EXPECT_EQ(tk.lines()[0].quantityText, "2.155");
    EXPECT_EQ(tk.lines()[0].shownPrice, pesos("23.20"));
    EXPECT_EQ(tk.TotalTicket(), pesos("49.996"));
}

// The 10 % offer takes the 100 base to 90, shown as 104.40 with IVA; the discount is 2 × (116 −
// 104.40) = 23.20, measured against the undiscounted shown price.
TEST_F(TicketTest, DiscountLowersThePriceAndCountsOnTheUndiscountedShownPrice)
{
    const qint64 id = addProduct(t.db(), {.precio1 = pesos("100"), .grabable = true});
    const qint64 plain = addProduct(t.db(), {.precio1 = pesos("50")});
    const qint64 offer =
        t.db().insertRow("Tbl_App_Descuentos", {{"Nombre", "Diez"}, {"Descuento", 10}});
    Ticket tk = ticket();
    tk.AplicaDescuento(int(offer));
    ASSERT_TRUE(tk.AgregaProducto(code(id), "2").added());
    EXPECT_EQ(tk.lines()[0].shownPrice, pesos("104.40"));
    EXPECT_EQ(tk.lines()[0].basePrice, pesos("100"));
    EXPECT_EQ(tk.TotalDescuento(), pesos("23.20"));
    EXPECT_EQ(tk.TotalTicket(), pesos("208.80"));

    tk.AgregaProducto(code(plain), "1");
    tk.AgregaProducto("0", "1");
    tk.setPriceAsShown(2, pesos("30"));
    // The plain product at 50 adds 5 of discount (28.20); the total is 208.80 + 45 + the generic
    // line's 30 = 283.80.
    EXPECT_EQ(tk.TotalDescuento(), pesos("28.20"));
    EXPECT_EQ(tk.TotalTicket(), pesos("283.80")); // the generic line is not discounted

    tk.AplicaDescuento(Ticket::NoDiscount);
    EXPECT_FALSE(tk.discount());
    EXPECT_EQ(tk.TotalDescuento(), core::Money());
    // Without the discount the total is 2 × 116 + 50 + 30 = 312.
    EXPECT_EQ(tk.TotalTicket(), pesos("312"));

    tk.AplicaDescuento(4242); // an offer that does not exist: 0 % but in force
    ASSERT_TRUE(tk.discount());
    EXPECT_EQ(tk.discount()->percent, 0);
}

// Price level 1 takes the product's precio2; a price typed as shown, 116, is stored as its base
// 116 / 1.16 = 100.
TEST_F(TicketTest, PriceLevelsAndEditedPricesAreStoredWithoutIva)
{
    const qint64 id =
        addProduct(t.db(), {.precio1 = pesos("100"), .grabable = true, .precio2 = pesos("80")});
    Ticket tk = ticket();
    tk.setPriceLevel(1);
    tk.AgregaProducto(code(id), "1");
    EXPECT_EQ(tk.lines()[0].basePrice, pesos("80"));
    tk.setPriceAsShown(0, pesos("116"));
    EXPECT_EQ(tk.lines()[0].basePrice, pesos("100"));
    EXPECT_EQ(tk.lines()[0].shownPrice, pesos("116"));
    // Clearing the ticket also puts the price level back to 0.
    tk.LimpiaTicket();
    EXPECT_EQ(tk.priceLevel(), 0);
}

TEST_F(TicketTest, KeypadQuantityAndDeletion)
{
    const qint64 id = addProduct(t.db(), {.precio1 = pesos("10")});
    Ticket tk = ticket();
    tk.AgregaProducto(code(id), "1");
    tk.decrement(0); // never below 1
    EXPECT_EQ(tk.lines()[0].quantity, core::Quantity::fromWhole(1));
    tk.increment(0);
    tk.increment(0);
    EXPECT_EQ(tk.lines()[0].quantityText, "3");
    EXPECT_EQ(tk.TotalTicket(), pesos("30"));
    tk.removeLine(0);
    EXPECT_TRUE(tk.isEmpty());
    EXPECT_EQ(tk.TotalTicket(), core::Money());
}

// With a warehouse chosen, a line's stock is read from that warehouse's existence row (2.5);
// without one it is the product's own existencia (7).
TEST_F(TicketTest, GenericLineAndWarehouse)
{
    const qint64 id = addProduct(t.db(), {.existencia = 7});
    const qint64 store = t.db().insertRow("tbl_app_almacenes", {{"Almacen", "Bodega"}});
    t.db().insertRow("tbl_app_existencias",
                     {{"Producto", id}, {"Almacen", store}, {"Existencia", 2.5}});
    Ticket tk = ticket();
    tk.setWarehouse({true, 0});
    // Selling from a warehouse with id 0 is refused until a warehouse is chosen.
    EXPECT_EQ(tk.AgregaProducto("0", "1").message, "Por favor selecciona un almacen! Gracias!");
    tk.setWarehouse({true, int(store)});
    EXPECT_EQ(tk.AgregaProducto("0", "2").kind, AddOutcome::Kind::GenericAdded);
    EXPECT_EQ(tk.lines()[0].name, "Producto Genérico");
    EXPECT_EQ(tk.lines()[0].code, "0");
    tk.AgregaProducto(code(id), "1");
    EXPECT_EQ(tk.lines()[1].stock, 2.5);
    tk.setWarehouse({});
    tk.AgregaProducto(code(id), "1");
    EXPECT_EQ(tk.lines()[2].stock, 7);
    // An empty code adds nothing and asks the screen to open the product search.
    EXPECT_EQ(tk.AgregaProducto("", "1").kind, AddOutcome::Kind::OpenSearch);
}

TEST_F(TicketTest, LowestIdWinsWhenACodeMatchesSeveralProducts)
{
    const qint64 first = addProduct(t.db(), {.nombre = "Primero"});
    // The second product's supplier code matches the first product's id text, so both match the
    // scan.
    addProduct(t.db(), {.nombre = "Segundo", .codigoProveedor = code(first)});
    Ticket tk = ticket();
    tk.AgregaProducto(code(first), "1");
    EXPECT_EQ(tk.lines()[0].name, "Primero");
}

} // namespace
