/*
 * Tests purchase costing, posting and cancellation over a catalogue of two families with 50 % and
 * 20 % mark-ups, two products with stock 5 and 3, and a supplier with 15 credit days.
 * PurchaseCosting::recalculate fills each line's landed cost and suggested price and returns the
 * purchase figures. PurchasePosting::post runs with a fixed clock. It validates the draft, then
 * writes the header, its lines, stock and product prices, and either a payable or a finance
 * movement. PurchaseCancellation reverses stock and removes the rows a posting wrote.
 */
#include "PurchasingFixture.h"

#include "data/DbError.h"
#include "purchasing/PurchaseCancellation.h"
#include "purchasing/PurchasePosting.h"
#include "purchasing/PurchaseProducts.h"

#include <QDateTime>

using namespace nopalia;
using namespace nopalia::test;
using core::Money;
using core::Quantity;
using core::Rate;
using purchasing::PurchaseCharges;
using purchasing::PurchaseCosting;
using purchasing::PurchaseDraft;
using purchasing::PurchaseLine;
using purchasing::PurchasePosting;

namespace {

class PurchasePostingTest : public PurchasingFixture
{
protected:
    PurchasePostingTest()
    {
        mark50 = family("Abarrotes", 50);
        mark20 = family("Limpieza", 20);
        a = product("Arroz", mark50, "90", "150", 5);
        b = product("Jabon", mark20, "180", "250", 3);
        proveedor = supplier("La Costeña", 15);
        opened = QDateTime(QDate(2026, 3, 2), QTime(9, 30));
        saved = QDateTime(QDate(2026, 3, 3), QTime(18, 5));
    }

    // Builds a line from the catalogue row, so the sale price, mark-up and product kind come from
    // the fixture product and only the quantity and typed cost vary.
    PurchaseLine line(int codigo, int cantidad, const char* costo)
    {
        const purchasing::PurchaseProduct p = *purchasing::PurchaseProducts(db()).byId(codigo);
        return PurchaseLine::added(p.id, p.nombre, Quantity::fromWhole(cantidad), pesos(costo),
                                   p.precio1, p.porcentaje, p.tipoProducto);
    }

    // The worked example: A 2 x 100 (mark-up 50), B 1 x 200 (mark-up 20),
    // discount 10 %, IVA 16 %, freight 40.
    PurchaseDraft example(bool credito = false)
    {
        PurchaseDraft d;
        d.proveedor = proveedor;
        d.documento = "4512";
        d.credito = credito;
        // The draft date is when the purchase was opened. The header and payable keep it, while
        // the line rows take the posting clock instead.
        d.fecha = opened;
        // Freight 40 comes first, then a zero amount, then the 10 % discount and the 16 % IVA
        // rates, in the same order the other brace initialisers use.
        d.charges = {pesos("40"), Money(), Rate::percent(10), Rate::percent(16)};
        d.lines = {line(a, 2, "100"), line(b, 1, "200")};
        PurchaseCosting::recalculate(d.lines, d.charges);
        return d;
    }

    purchasing::PostingOutcome post(const PurchaseDraft& d, bool includeFreight = false)
    {
        PurchasePosting posting(ws());
        // The fixed clock makes each line row's Fecha predictable, so it can be compared with
        // saved.
        posting.setClock(saved);
        return posting.post(d, includeFreight);
    }

    int mark50 = 0, mark20 = 0, a = 0, b = 0, proveedor = 0;
    QDateTime opened, saved;
};

TEST_F(PurchasePostingTest, WorkedExampleFiguresLinesAndStoredRows)
{
    PurchaseDraft d = example();
    // 2 × 100 + 1 × 200 = 400. Less 10 % gives 360, and IVA of 16 % on 360 is 57.60, so the total
    // is 417.60. Freight enters only the saved total, and only when asked, giving 457.60.
    const purchasing::PurchaseFigures f = PurchaseCosting::recalculate(d.lines, d.charges);
    EXPECT_EQ(f.subtotal, pesos("400"));
    EXPECT_EQ(f.descuento, pesos("40"));
    EXPECT_EQ(f.iva, pesos("57.60"));
    EXPECT_EQ(f.total, pesos("417.60"));
    EXPECT_EQ(PurchaseCosting::savedTotal(f, d.charges, true), pesos("457.60"));

    struct Expected
    {
        const char* costoReal;
        const char* sugerido;
        const char* subtotal;
    };
    // Arroz: 100 less 10 % is 90, plus 16 % is 104.40. Its freight share is 40 × 200 / 400 = 20
    // over 2 units, or 10 each, giving 114.40; the 50 % mark-up suggests 171.60. Jabon: 200
    // becomes 208.80, plus its share of 20 gives 228.80, and × 1.20 gives 274.56. Each line
    // subtotal is landed cost × quantity, 228.80 for both.
    const Expected expected[] = {{"114.40", "171.60", "228.80"}, {"228.80", "274.56", "228.80"}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(d.lines[i].costoReal, pesos(expected[i].costoReal));
        EXPECT_EQ(d.lines[i].precioSugerido, pesos(expected[i].sugerido));
    }

    const purchasing::PostingOutcome out = post(d);
    ASSERT_TRUE(out.posted()) << out.refusal.toStdString();
    EXPECT_EQ(moneyOf("select Total from Tbl_App_SaldosCompras where Id = ?", {out.compra}),
              pesos("417.60"));
    const data::Rows rows =
        db().query("select * from Tbl_App_KardexCompras where Saldo = ? order by Id", {out.compra});
    ASSERT_EQ(rows.size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].money("Precio"), pesos(expected[i].costoReal));
        EXPECT_EQ(rows[i].money("Subtotal"), pesos(expected[i].subtotal));
        // Every line row carries 400 in Total: the purchase subtotal before discount and IVA, the
        // same for both lines.
        EXPECT_EQ(rows[i].money("Total"), pesos("400"));
        EXPECT_EQ(rows[i].text("Tipo"), "Compra");
        EXPECT_EQ(rows[i].dateTime("Fecha"), saved);
    }
    // The main store: stock up, the landed cost and the sale price kept.
    const data::Row pa = db().query("select * from Tbl_App_Productos where Id = ?", {a}).first();
    // Stock is 5 + 2 = 7. The cost becomes the landed 114.40, while Precio1 stays 150 because the
    // line kept the catalogue price.
    EXPECT_DOUBLE_EQ(pa.real("Existencia"), 7);
    EXPECT_EQ(pa.money("Costo"), pesos("114.40"));
    EXPECT_EQ(pa.money("Precio1"), pesos("150"));

    PurchaseDraft again = example();
    // A second posting with includeFreight adds the 40 freight to the stored header total.
    const purchasing::PostingOutcome withFreight = post(again, true);
    EXPECT_EQ(moneyOf("select Total from Tbl_App_SaldosCompras where Id = ?", {withFreight.compra}),
              pesos("457.60"));
}

TEST_F(PurchasePostingTest, ChargesChangeTheFiguresAndAZeroSubtotalGivesNoShare)
{
    struct Case
    {
        const char* flete;
        int descuento;
        int iva;
        const char* total;
        const char* costoRealA;
    };
    // Each case changes one charge on the same two lines, and Arroz's landed cost shows how that
    // charge reaches the unit. Freight adds 40 × 200 / 400 / 2 = 10, the 10 % discount takes 10
    // off 100, and 16 % IVA adds 16.
    const Case cases[] = {
        {"0", 0, 0, "400.00", "100.00"},  // nothing added
        {"40", 0, 0, "400.00", "110.00"}, // freight spread, never in the total
        {"0", 10, 0, "360.00", "90.00"},  // discount on the unit cost
        {"0", 0, 16, "464.00", "116.00"}, // IVA on the unit cost
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        QList<PurchaseLine> lines = {line(a, 2, "100"), line(b, 1, "200")};
        const PurchaseCharges charges{pesos(c.flete), Money(), Rate::percent(c.descuento),
                                      Rate::percent(c.iva)};
        const purchasing::PurchaseFigures f = PurchaseCosting::recalculate(lines, charges);
        EXPECT_EQ(f.total, pesos(c.total));
        EXPECT_EQ(lines[0].costoReal, pesos(c.costoRealA));
    }
    // With a zero subtotal there is no base to share the freight and the other amount by, so no
    // share is given and the landed cost stays zero.
    QList<PurchaseLine> free = {line(a, 2, "0")};
    PurchaseCosting::recalculate(free, {pesos("50"), pesos("10"), Rate(), Rate()});
    EXPECT_EQ(free[0].costoReal, Money());
}

TEST_F(PurchasePostingTest, TwoLinesOfOneProductAreTwoRowsAndTheLaterLineWins)
{
    PurchaseDraft d = example();
    // With the charges cleared, the expected stored cost is simply the later line's typed 120.
    d.charges = {};
    d.lines = {line(a, 2, "100"), line(a, 3, "120")};
    d.lines[1].precioVenta = pesos("199.99");
    const purchasing::PostingOutcome out = post(d);
    ASSERT_TRUE(out.posted());
    EXPECT_EQ(count("Tbl_App_KardexCompras"), 2);
    const data::Row pa = db().query("select * from Tbl_App_Productos where Id = ?", {a}).first();
    // The two lines of one product add up, 5 + 2 + 3 = 10.
    EXPECT_DOUBLE_EQ(pa.real("Existencia"), 10);
    EXPECT_EQ(pa.money("Costo"), pesos("120"));
    EXPECT_EQ(pa.money("Precio1"), pesos("199.99"));
}

TEST_F(PurchasePostingTest, PricesAreStoredAsShownWithTwoDecimals)
{
    // The sale price 10.996 and the typed cost 7.005 carry three decimals. The stored product
    // shows them rounded to 11.00 and 7.01.
    const int c = product("Frijol", mark50, "10", "10.996");
    PurchaseDraft d = example();
    d.charges = {};
    d.lines = {line(c, 1, "7.005")};
    PurchaseCosting::recalculate(d.lines, d.charges);
    ASSERT_TRUE(post(d).posted());
    const data::Row p = db().query("select * from Tbl_App_Productos where Id = ?", {c}).first();
    EXPECT_EQ(p.money("Precio1"), pesos("11.00"));
    EXPECT_EQ(p.money("Costo"), pesos("7.01"));
}

TEST_F(PurchasePostingTest, ACreditPurchaseLeavesAPayableAndACashOneAFinanceMovement)
{
    const purchasing::PostingOutcome credit = post(example(true));
    ASSERT_TRUE(credit.posted());
    // Only one payable exists at this point, so first() reads the credit purchase's row.
    const data::Row p = db().query("select * from TblCtrl_CuentasxPagar").first();
    EXPECT_EQ(p.toInt("Proveedor"), proveedor);
    EXPECT_EQ(p.money("Cantidad"), pesos("417.60"));
    EXPECT_EQ(p.money("Saldo"), pesos("417.60"));
    // The document text "4512" is stored on the payable as an integer.
    EXPECT_EQ(p.integer("Documento"), 4512);
    EXPECT_EQ(p.dateTime("Fecha"), opened);
    // The due date is the draft date plus the supplier's 15 credit days.
    EXPECT_EQ(p.dateTime("FechaVencimiento"), opened.addDays(15));
    EXPECT_FALSE(p.boolean("Pagado"));
    EXPECT_EQ(p.text("Status"), "Nota sin pago");
    EXPECT_EQ(p.toInt("Compra"), credit.compra);
    EXPECT_EQ(count("Tbl_App_MovimientosFinanzas"), 0);
    const data::Row h =
        db().query("select * from Tbl_App_SaldosCompras where Id = ?", {credit.compra}).first();
    EXPECT_EQ(h.text("TipoPago"), "Crédito");
    EXPECT_EQ(h.dateTime("Fecha"), opened);

    const purchasing::PostingOutcome cash = post(example(false));
    ASSERT_TRUE(cash.posted());
    // The cash purchase writes a finance movement of minus the total and adds no second payable.
    const data::Row m = db().query("select * from Tbl_App_MovimientosFinanzas").first();
    EXPECT_EQ(m.text("Titulo"), "Compra de Mercancía");
    EXPECT_EQ(m.toInt("Categoria"), 999);
    EXPECT_EQ(m.toInt("Tipo"), 1);
    EXPECT_EQ(m.money("Cantidad"), -pesos("417.60"));
    EXPECT_EQ(m.text("Descripcion"), "La Costeña - Documento: 4512");
    EXPECT_EQ(m.dateTime("Fecha"), opened);
    EXPECT_EQ(count("TblCtrl_CuentasxPagar"), 1);
}

TEST_F(PurchasePostingTest, RefusalsComeBeforeAnythingIsWritten)
{
    struct Case
    {
        const char* what;
        bool noSupplier;
        const char* documento;
        bool credito;
        bool toWarehouse;
        QString refusal;
        bool noLines = false;
    };
    // Each case starts from the example draft and breaks one rule. When several rules fail, their
    // refusals are joined with newlines, supplier first, then document. The header and payable
    // tables must stay empty after every case.
    const Case cases[] = {
        {"no warehouse", false, "1", false, true, PurchasePosting::ChooseWarehouse},
        {"no supplier nor document", true, "", false, false,
         PurchasePosting::ChooseSupplier + '\n' + PurchasePosting::TypeDocument},
        {"decimal document on credit", false, "12.5", true, false,
         PurchasePosting::DocumentNotWhole},
        {"document past 32 bits on credit", false, "2147483648", true, false,
         PurchasePosting::DocumentNotWhole},
        // Freight and IVA alone would make a payable for nothing bought.
        {"no lines, on credit with freight", false, "88", true, false, PurchasePosting::NoLines,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PurchaseDraft d = example(c.credito);
        if (c.noSupplier)
            d.proveedor.reset();
        d.documento = QString::fromUtf8(c.documento);
        // In the first case a warehouse is asked for without setting almacen, which is refused.
        d.toWarehouse = c.toWarehouse;
        if (c.noLines)
            d.lines.clear();
        EXPECT_EQ(post(d).refusal, c.refusal);
        EXPECT_EQ(count("Tbl_App_SaldosCompras"), 0);
        EXPECT_EQ(count("TblCtrl_CuentasxPagar"), 0);
    }
    // A cash purchase may carry any description.
    PurchaseDraft cash = example();
    // The decimal document that is refused on credit posts as cash, and no payable is written.
    cash.documento = "12.5";
    EXPECT_TRUE(post(cash).posted());
    EXPECT_EQ(count("Tbl_App_SaldosCompras"), 1);
    EXPECT_EQ(count("TblCtrl_CuentasxPagar"), 0);

    // The user row is inserted here without any permission rows. Switching the workstation to it
    // makes posting and cancelling both refuse with SinPermiso, and no header is added.
    const int cashier = int(db().insertRow(
        "Tbl_App_Usuarios", {{"Nombre", "Caja"}, {"Usuario", "caja"}, {"Activo", true}}));
    ws().setIdUsuario(cashier);
    EXPECT_EQ(post(example()).refusal, data::Workstation::SinPermiso);
    EXPECT_EQ(purchasing::PurchaseCancellation(ws()).cancel(1), data::Workstation::SinPermiso);
    EXPECT_EQ(count("Tbl_App_SaldosCompras"), 1);
}

TEST_F(PurchasePostingTest, LowPricesAreAskedExceptForSupplies)
{
    // Harina is made with product kind 4 and a sale price of 1, below its suggestion, yet
    // lowPricedLines leaves it out.
    const int insumo = product("Harina", mark50, "10", "1", 0, 4);
    PurchaseDraft d = example();
    d.lines << line(insumo, 1, "50");
    PurchaseCosting::recalculate(d.lines, d.charges);
    // After recalculation the lines stay in order, Arroz at 0 and Jabon at 1. A price equal to the
    // suggested one is not low.
    d.lines[0].precioVenta = pesos("100");    // below 171.60
    d.lines[1].precioVenta = pesos("274.56"); // exactly the suggested price
    EXPECT_EQ(PurchasePosting(ws()).lowPricedLines(d), QStringList{"Arroz"});
}

TEST_F(PurchasePostingTest, AFailureMidwayLeavesNothing)
{
    db().exec("drop table TblCtrl_CuentasxPagar"); // the last statement of a credit purchase
    // The throw escapes post, and every earlier write of the same posting is undone: there is no
    // header and no line row, and stock and cost stay at the fixture values 5 and 90.
    EXPECT_THROW(post(example(true)), data::DbError);
    EXPECT_EQ(count("Tbl_App_SaldosCompras"), 0);
    EXPECT_EQ(count("Tbl_App_KardexCompras"), 0);
    EXPECT_DOUBLE_EQ(stockOf(a), 5);
    EXPECT_EQ(moneyOf("select Costo from Tbl_App_Productos where Id = ?", {a}), pesos("90"));
}

TEST_F(PurchasePostingTest, AWarehousePurchaseAndItsCancellationUseTheWarehouse)
{
    const int bodega = warehouse("Bodega Norte");
    // Jabon already holds 4 in the warehouse, while Arroz has no warehouse row yet.
    db().insertRow("tbl_app_existencias",
                   {{"Producto", b}, {"Almacen", bodega}, {"Existencia", 4}});
    PurchaseDraft d = example(true);
    d.toWarehouse = true;
    d.almacen = bodega;
    const purchasing::PostingOutcome out = post(d);
    ASSERT_TRUE(out.posted()) << out.refusal.toStdString();
    EXPECT_DOUBLE_EQ(warehouseStock(a, bodega), 2); // a new row
    // 4 + 1 = 5 in the existing row.
    EXPECT_DOUBLE_EQ(warehouseStock(b, bodega), 5);
    EXPECT_EQ(count("tbl_app_existencias"), 2);
    // A warehouse purchase leaves the main store's stock, cost and price untouched.
    const data::Row pa = db().query("select * from Tbl_App_Productos where Id = ?", {a}).first();
    EXPECT_DOUBLE_EQ(pa.real("Existencia"), 5);
    EXPECT_EQ(pa.money("Costo"), pesos("90"));
    EXPECT_EQ(pa.money("Precio1"), pesos("150"));

    purchasing::PurchaseCancellation cancel(ws());
    // An empty string means the cancellation went through. It subtracts the bought quantities from
    // the warehouse rows and removes the header, lines and payable.
    EXPECT_EQ(cancel.cancel(out.compra), QString());
    EXPECT_DOUBLE_EQ(warehouseStock(a, bodega), 0);
    EXPECT_DOUBLE_EQ(warehouseStock(b, bodega), 4);
    EXPECT_DOUBLE_EQ(stockOf(a), 5);
    EXPECT_DOUBLE_EQ(stockOf(b), 3);
    EXPECT_EQ(count("Tbl_App_SaldosCompras"), 0);
    EXPECT_EQ(count("Tbl_App_KardexCompras"), 0);
    EXPECT_EQ(count("TblCtrl_CuentasxPagar"), 0);
    // A second cancel of the same Id is refused, and nothing is subtracted again.
    EXPECT_EQ(cancel.cancel(out.compra), purchasing::PurchaseCancellation::AlreadyCancelled);
    EXPECT_DOUBLE_EQ(warehouseStock(b, bodega), 4);
}

TEST_F(PurchasePostingTest, CancellingAMainStorePurchaseKeepsCostsAndTheFinanceMovement)
{
    const purchasing::PostingOutcome out = post(example());
    ASSERT_TRUE(out.posted());
    EXPECT_EQ(purchasing::PurchaseCancellation(ws()).cancel(out.compra), QString());
    EXPECT_DOUBLE_EQ(stockOf(a), 5);
    EXPECT_DOUBLE_EQ(stockOf(b), 3);
    // Cancelling restores stock but keeps the landed cost 114.40 written by the posting, along
    // with its finance movement.
    EXPECT_EQ(moneyOf("select Costo from Tbl_App_Productos where Id = ?", {a}), pesos("114.40"));
    EXPECT_EQ(count("Tbl_App_MovimientosFinanzas"), 1);
    EXPECT_EQ(purchasing::PurchaseCancellation::question(out.compra),
              QString("De verdad quieres cencelar la compra No. %1").arg(out.compra));
}

TEST_F(PurchasePostingTest, TheLookupRefusesUnknownAndCompositeProducts)
{
    // Made with kind 3, which byCode refuses as Composite when the kit is looked up by its Id. The
    // fixture's supplier code "P-Jabon" finds the other product.
    const int kit = product("Despensa", mark50, "1", "2", 0, 3);
    purchasing::PurchaseProducts lookup(db());
    EXPECT_EQ(lookup.byCode("999999").refusal, purchasing::PurchaseProducts::NotFound);
    EXPECT_EQ(lookup.byCode(QString::number(kit)).refusal, purchasing::PurchaseProducts::Composite);
    const purchasing::ProductLookup found = lookup.byCode("P-Jabon");
    ASSERT_TRUE(found.product);
    EXPECT_EQ(found.product->id, b);
    EXPECT_EQ(found.product->costo, pesos("180"));
    EXPECT_EQ(found.product->porcentaje, Rate::percent(20));
}

// A line's total is the typed cost times the quantity rounded once; the
// landed cost and the suggested price follow from that total.
TEST_F(PurchasePostingTest, LineTotalsRoundTheTypedCostTimesTheQuantityOnce)
{
    const struct
    {
        const char* costo;
        const char* cantidad;
        const char* flete;
        const char* total;     // "Total Factura" of the line
        const char* costoReal; // landed unit cost
        const char* sugerido;  // with the family's 50 % mark-up
    } cases[] = {
        // 27.97 x 0.5 would be 13.985, shown 13.99: more than the invoice.
        {"27.969", "0.5", "54.20", "13.98", "136.37", "204.56"},
        {"13.675", "3", "0", "41.03", "13.68", "20.52"},
        {"0.3333", "7", "10", "2.33", "1.76", "2.64"},
        {"12.345", "0.125", "1", "1.54", "20.35", "30.53"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.costo);
        // Quantities are parsed from text so that fractional amounts such as 0.5 and 0.125 can be
        // tested; each text is assumed to parse.
        QList<PurchaseLine> lines{
            PurchaseLine::added(a, "Arroz", *Quantity::fromText(QString::fromLatin1(c.cantidad)),
                                pesos(c.costo), pesos("150"), Rate::percent(50), 1)};
        // Only freight is charged, and the single line bears all of it. For the first case, 136.37
        // × 1.5 = 204.555, shown as 204.56.
        const auto f =
            PurchaseCosting::recalculate(lines, {pesos(c.flete), Money(), Rate(), Rate()});
        EXPECT_EQ(lines[0].totalFactura, pesos(c.total));
        EXPECT_EQ(f.subtotal, pesos(c.total));
        EXPECT_EQ(lines[0].costoReal, pesos(c.costoReal));
        EXPECT_EQ(lines[0].precioSugerido, pesos(c.sugerido));
    }
}

} // namespace
