/*
 * Tests SalePosting::post against real tables. It covers how cash, card, cheque and credit
 * payments land in the Tbl_App_Saldos header and Tbl_App_Credito rows, how instalment plans split
 * what is owed, and what prices, taxes and commission each Tbl_App_Kardex line carries. It also
 * checks how stock moves for units, returns, kits and warehouses, how a bank deposit is recorded,
 * that a failure rolls everything back, and that two registers can post at once. Posting runs on a
 * Register opened on another connection with its clock fixed to Now, while the helpers read rows
 * back through `db` by note number.
 */
#include "PostingFixture.h"
#include "Register.h"

#include "data/DbError.h"
#include "pos/SalePosting.h"

#include <QLocale>

#include <atomic>
#include <thread>

using namespace nopalia;
using namespace nopalia::test;
using pos::Payment;
using pos::SaleKind;
using pos::SalePosting;

namespace {

const QDateTime Now(QDate(2024, 1, 10), QTime(10, 30, 0));

class SalePostingTest : public PostingFixture
{
protected:
    // Posting goes through this separate connection; the assertions read through the fixture's own
    // one.
    Register counter{t.openAnother()};
    pos::PostingOutcome post(const pos::SaleDraft& d, const Payment& p,
                             SaleKind kind = SaleKind::Efectivo)
    {
        SalePosting posting(counter);
        // Fixing the clock makes Fecha and every FechaVencimiento a known offset from Now.
        posting.setClock(Now);
        return posting.post(d, p, kind);
    }
    data::Row header(int note)
    {
        return db.query("select * from Tbl_App_Saldos where Id = ?", {note}).first();
    }
    data::Rows credits(int note)
    {
        return db.query("select * from Tbl_App_Credito where Documento = ? order by Id", {note});
    }
    data::Rows lines(int note)
    {
        return db.query("select * from Tbl_App_Kardex where Saldo = ? order by Id", {note});
    }
    // A negative amount stands for a payment box left empty (nullopt), which differs from a box
    // holding 0.
    static std::optional<core::Money> amount(double a)
    {
        return a < 0 ? std::nullopt : std::optional(pesos(a));
    }
};

TEST_F(SalePostingTest, CashCardAndChequeAmountsAsStored)
{
    // A negative amount means the box was left empty. A card or cheque alongside more cash than is
    // needed is refused, because no change can be given. Otherwise Efectivo keeps the cash handed
    // over and EfectivoPagado the part applied, so 200 on 150.50 stores 200, 150.50 and a Cambio
    // of 49.50.
    const struct
    {
        const char* what;
        double due, cash, card, cheque; // -1: box left empty
        const char* refusal;
        double efectivo, efectivoPagado, cambio;
    } cases[] = {
        {"cash with change", 150.50, 200, 0, 0, nullptr, 200, 150.50, 49.50},
        {"card and cash with change", 150, 60, 100, -1, "card", 0, 0, 0},
        {"cheque and cash with change", 150, 60, -1, 100, "card", 0, 0, 0},
        {"exact split", 150, 50, 100, 0, nullptr, 50, 50, 0},
        {"card only, cash box empty", 150, -1, 150, -1, nullptr, 0, 0, 0},
        {"cash short of the due", 150, 10, 0, 0, "short", 0, 0, 0},
        {"nothing paid", 150, -1, -1, -1, "short", 0, 0, 0},
    };
    const int p = addProduct("Arroz", 1, 100);
    for (const auto& c : cases) {
        const auto d = draft({line(p, "Arroz", 1, c.due, c.due)});
        Payment pay;
        pay.cash = amount(c.cash);
        pay.card = amount(c.card);
        pay.cheque = amount(c.cheque);
        const auto out = post(d, pay);
        if (c.refusal) {
            EXPECT_FALSE(out.posted()) << c.what;
            // The short-payment text names what is still due after cash, with an empty box counted
            // as 0: 150 − 10 = 140, or 150 when nothing is paid.
            EXPECT_EQ(out.refusal, c.refusal == std::string("short")
                                       ? SalePosting::shortPayment(pesos(c.due - qMax(c.cash, 0.0)),
                                                                   counter.ws().locale())
                                       : SalePosting::NoChangeWithCardOrCheque)
                << c.what;
            continue;
        }
        ASSERT_TRUE(out.posted()) << c.what << ": " << out.refusal.toStdString();
        const auto h = header(out.sale->noteNumber);
        EXPECT_EQ(h.money("Total"), pesos(c.due)) << c.what;
        EXPECT_EQ(h.money("Efectivo"), pesos(c.efectivo)) << c.what;
        EXPECT_EQ(h.money("EfectivoPagado"), pesos(c.efectivoPagado)) << c.what;
        EXPECT_EQ(h.money("Cambio"), pesos(c.cambio)) << c.what;
        // An empty card or cheque box is stored as 0.
        EXPECT_EQ(h.money("Tarjeta"), pesos(std::max(c.card, 0.0))) << c.what;
        EXPECT_EQ(h.money("Cheque"), pesos(std::max(c.cheque, 0.0))) << c.what;
        EXPECT_FALSE(h.boolean("Credito"));
        EXPECT_FALSE(h.boolean("Corte"));
        EXPECT_EQ(h.text("Tipo"), "Venta");
        EXPECT_EQ(h.text("Factura"), "0");
        EXPECT_EQ(h.toInt("Usuario"), 1);
        EXPECT_TRUE(h.isNull("Vendedor"));
        EXPECT_TRUE(h.isNull("InfoDescuento"));
        EXPECT_FALSE(out.sale->creditNote);
    }
    EXPECT_EQ(count("Tbl_App_Credito"), 0);
}

// Cash 300 with credit on a 1000 ticket: Cambio holds the 700 still owed, and a single credit row
// of 1000 carries a balance of 700, due 30 days from Now.
TEST_F(SalePostingTest, OneSinglePaymentCreditOwesTheUnpaidPart)
{
    const int c = addCustomer("Juan", true, 5000, 30);
    const int p = addProduct("Sala", 1000, 5);
    const auto d = draft({line(p, "Sala", 1, 1000, 1000)}, c);
    Payment pay;
    pay.cash = pesos(300);
    pay.credit = true;
    const auto out = post(d, pay);
    ASSERT_TRUE(out.posted()) << out.refusal.toStdString();
    EXPECT_TRUE(out.sale->creditNote);
    const auto h = header(out.sale->noteNumber);
    EXPECT_TRUE(h.boolean("Credito"));
    EXPECT_EQ(h.money("EfectivoPagado"), pesos(300));
    EXPECT_EQ(h.money("Cambio"), pesos(700));
    const auto rows = credits(out.sale->noteNumber);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].money("Cantidad"), pesos(1000));
    EXPECT_EQ(rows[0].money("Saldo"), pesos(700));
    EXPECT_EQ(rows[0].text("Status"), "Nota Parcialmente Pagada, Adeudo: $700.00");
    EXPECT_EQ(rows[0].toInt("Cliente"), c);
    EXPECT_FALSE(rows[0].boolean("Pagado"));
    EXPECT_FALSE(rows[0].boolean("Corte"));
    EXPECT_EQ(rows[0].toInt("Usuario"), 1);
    EXPECT_EQ(rows[0].dateTime("FechaVencimiento"), Now.addDays(30));
}

// A plan raises the ticket by its interest, takes off the cash and splits the rest. Fortnightly
// over 3 months is 6 instalments: 800 × 1.25 = 1000, minus 100 leaves 900; 900 / 6 = 150, plus 1
// gives 151, and the last takes the remainder, 900 − 755 = 145. Monthly works the same way: 1100 −
// 110 = 990, 330 + 1 = 331 twice, then 328.
TEST_F(SalePostingTest, PlanSplitsWhatIsOwedIntoInstalments)
{
    const struct
    {
        const char* frecuencia;
        int meses;
        double interes, ticket, cash;
        QList<double> amounts;
        int days; // 0: monthly
    } cases[] = {
        {"Quincenal", 3, 25, 800, 100, {151, 151, 151, 151, 151, 145}, 15},
        {"Mensual", 3, 10, 1000, 110, {331, 331, 328}, 0},
        {"Semanal", 1, 0, 100, 0, {26, 26, 26, 22}, 7},
    };
    for (const auto& k : cases) {
        const int c = addCustomer("Ana", true, 100000, 30, k.frecuencia);
        const int plan = addPlan("Plan", k.meses, k.interes, 10);
        const int p = addProduct("Refri", k.ticket, 5);
        const auto d = draft({line(p, "Refri", 1, k.ticket, k.ticket)}, c);
        Payment pay;
        pay.cash = pesos(k.cash);
        pay.credit = true;
        pay.planId = plan;
        const auto out = post(d, pay);
        ASSERT_TRUE(out.posted()) << k.frecuencia << out.refusal.toStdString();
        const double withInterest = k.ticket * (1 + k.interes / 100);
        EXPECT_EQ(header(out.sale->noteNumber).money("Total"), pesos(withInterest));
        const auto rows = credits(out.sale->noteNumber);
        ASSERT_EQ(rows.size(), k.amounts.size()) << k.frecuencia;
        for (int i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].money("Cantidad"), pesos(k.amounts[i])) << k.frecuencia << i;
            EXPECT_EQ(rows[i].money("Saldo"), pesos(k.amounts[i]));
            EXPECT_EQ(rows[i].text("Status"), "Sin Pago");
            // Zero days means monthly, so due dates step by calendar months rather than fixed
            // days.
            const QDateTime due = k.days ? Now.addDays(k.days * (i + 1)) : Now.addMonths(i + 1);
            EXPECT_EQ(rows[i].dateTime("FechaVencimiento"), due) << k.frecuencia << i;
        }
        // The line carries the plan's interest in its price.
        EXPECT_EQ(lines(out.sale->noteNumber).first().money("PrecioSIVA"), pesos(withInterest));
    }
}

TEST_F(SalePostingTest, DownPaymentIsTheExactShareRoundedOnceToWholePesos)
{
    using core::Rate;
    // Parses the total from text so the exact decimal reaches the rule, with no double rounding on
    // the way in.
    const auto downPayment = [](const char* total, Rate enganche) {
        return pos::instalments::downPayment(*core::Money::fromText(QString::fromLatin1(total)),
                                             enganche);
    };
    // The share is total × rate, rounded once to whole pesos with ties going to the even peso, as
    // the two .5 cases below show.
    EXPECT_EQ(downPayment("1100", Rate::percent(10)), pesos(110));
    EXPECT_EQ(downPayment("125", Rate::percent(10)), pesos(12));   // 12.5 -> 12
    EXPECT_EQ(downPayment("135", Rate::percent(10)), pesos(14));   // 13.5 -> 14
    EXPECT_EQ(downPayment("1001", Rate::percent(15)), pesos(150)); // 150.15
    // Exactly 6,434.50005: past the half, so 6,435 (never 6,434.5 first).
    EXPECT_EQ(downPayment("12869.0001", Rate::percent(50)), pesos(6435));
    // The interest-raised total is one rounding too: 1851.85065 -> 1851.8506.
    EXPECT_EQ(pos::instalments::totalWithInterest(*core::Money::fromText(u"1234.5671"),
                                                  Rate::percent(50)),
              *core::Money::fromText(u"1851.8506"));
}

// The amount owed is divided by the count, rounded to whole pesos once and raised by one peso. The
// last instalment absorbs the difference: 11,789.9995 − 19 × 590 = 579.9995, so the instalments
// add up exactly to what was owed.
TEST_F(SalePostingTest, InstalmentIsTheExactQuotientRoundedOncePlusOnePeso)
{
    // 11,789.9995 over 20 is 589.499975: 589 + 1, never 589.5 -> 590 + 1.
    const auto rows = pos::instalments::split(*core::Money::fromText(u"11789.9995"), 20,
                                              QStringLiteral("Mensual"), Now);
    ASSERT_EQ(rows.size(), 20);
    EXPECT_EQ(rows.first().amount, pesos(590));
    EXPECT_EQ(rows.last().amount, *core::Money::fromText(u"579.9995"));
    core::Money sum;
    for (const auto& r : rows)
        sum += r.amount;
    EXPECT_EQ(sum, *core::Money::fromText(u"11789.9995"));
}

// SaleKind::Credito ignores the payment boxes. The whole ticket, 2 × 500 = 1000, is owed in one
// credit row due 15 days from Now, and the header records no cash.
TEST_F(SalePostingTest, CreditButtonOwesTheWholeTicket)
{
    const int c = addCustomer("Luis", true, 5000, 15);
    const int p = addProduct("Mesa", 500, 5);
    Payment pay;
    pay.cash = pesos(999); // a payment box left from before plays no part
    const auto out = post(draft({line(p, "Mesa", 2, 500, 500)}, c), pay, SaleKind::Credito);
    ASSERT_TRUE(out.posted());
    EXPECT_TRUE(out.sale->creditNote);
    const auto h = header(out.sale->noteNumber);
    // The header's Credito flag stays false on this path, unlike the cash-plus-credit payment.
    EXPECT_FALSE(h.boolean("Credito"));
    EXPECT_EQ(h.money("Efectivo"), pesos(0));
    EXPECT_TRUE(h.isNull("EfectivoPagado"));
    EXPECT_EQ(h.money("Cambio"), pesos(0));
    EXPECT_EQ(h.toInt("Cliente"), c);
    const auto rows = credits(out.sale->noteNumber);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].money("Cantidad"), pesos(1000));
    EXPECT_EQ(rows[0].money("Saldo"), pesos(1000));
    EXPECT_EQ(rows[0].text("Status"), "Sin Pago");
    EXPECT_EQ(rows[0].dateTime("FechaVencimiento"), Now.addDays(15));
}

// Credit is refused when nothing is owed or no customer is set, and a bank deposit is refused
// without a customer. None of these store a sale or move stock.
TEST_F(SalePostingTest, CreditNeedsACustomerAndSomethingOwed)
{
    const int c = addCustomer("Eva", true, 5000);
    const int p = addProduct("Silla", 100, 5);
    Payment paidInFull;
    paidInFull.cash = pesos(100);
    paidInFull.credit = true;
    Payment noCustomer;
    noCustomer.credit = true;
    for (const auto& [d, pay] : {std::pair{draft({line(p, "Silla", 1, 100, 100)}, c), paidInFull},
                                 std::pair{draft({line(p, "Silla", 1, 100, 100)}), noCustomer}}) {
        const auto out = post(d, pay);
        EXPECT_FALSE(out.posted());
        EXPECT_EQ(out.refusal, SalePosting::NoCustomerOrNothingOwed);
    }
    Payment bank;
    bank.cash = pesos(100);
    bank.bankAccountId = 1;
    EXPECT_EQ(post(draft({line(p, "Silla", 1, 100, 100)}), bank).refusal,
              SalePosting::ChooseCustomerForBank);
    EXPECT_EQ(count("Tbl_App_Saldos"), 0);
    EXPECT_EQ(stock(p), 5);
}

// With a 10 % discount, the taxed line's base 100 becomes PrecioSIVA 90 and Precio 90 × 1.16 =
// 104.40. Its TotalIVA is 2 × 14.40 = 28.80, its Subtotal 2 × 104.40 = 208.80 and its commission 5
// % of that, 10.44. The untaxed line earns 0.50 a unit, and the generic line keeps its
// undiscounted 50 and earns nothing.
TEST_F(SalePostingTest, LineRowsCarryPricesTaxesAndCommission)
{
    const int taxed = addProduct("Licuadora", 100, 10, true, 1, 60, 1, 5);
    const int plain = addProduct("Tortilla", 20, 10, false, 1, 12, 2, 0.5);
    auto d = draft({line(taxed, "Licuadora", 2, 100, 104.40), line(plain, "Tortilla", 3, 20, 18),
                    line(0, "Servicio", 1, 50, 50)});
    d.discountPercent = 10;
    // Stored as the text given, not recomputed.
    d.infoDescuento = "-$23.20";
    pos::Payment pay;
    pay.cash = d.totalTicket;
    // The seller lands on the header and on every line.
    pay.vendedorId = 4;
    const auto out = post(d, pay);
    ASSERT_TRUE(out.posted()) << out.refusal.toStdString();
    const auto h = header(out.sale->noteNumber);
    EXPECT_EQ(h.toInt("Descuento"), 10);
    EXPECT_EQ(h.text("InfoDescuento"), "-$23.20");
    EXPECT_EQ(h.toInt("Vendedor"), 4);

    const auto rows = lines(out.sale->noteNumber);
    ASSERT_EQ(rows.size(), 3);
    const auto& a = rows[0];
    EXPECT_EQ(a.toInt("Codigo"), taxed);
    EXPECT_EQ(a.text("Nombre"), "Licuadora");
    EXPECT_DOUBLE_EQ(a.real("Cantidad"), 2);
    EXPECT_EQ(a.money("PrecioSIVA"), pesos(90));
    EXPECT_DOUBLE_EQ(a.real("Iva"), 16);
    EXPECT_EQ(a.money("TotalIVA"), pesos(28.80));
    EXPECT_EQ(a.money("Precio"), pesos(104.40));
    EXPECT_EQ(a.money("Subtotal"), pesos(208.80));
    EXPECT_EQ(a.money("PrecioEspecial"), pesos(100));
    EXPECT_EQ(a.money("Total"), d.totalTicket);
    EXPECT_EQ(a.money("Costo"), pesos(60));
    EXPECT_EQ(a.toInt("Proveedor"), 7);
    EXPECT_EQ(a.toInt("Vendedor"), 4);
    EXPECT_EQ(a.money("Comision"), pesos(10.44)); // 5 % of 208.80
    EXPECT_EQ(a.text("Tipo"), "Venta");
    EXPECT_EQ(a.dateTime("Fecha"), Now);

    const auto& b = rows[1];
    EXPECT_EQ(b.money("PrecioSIVA"), pesos(18));
    EXPECT_DOUBLE_EQ(b.real("Iva"), 0);
    EXPECT_EQ(b.money("TotalIVA"), pesos(0));
    EXPECT_EQ(b.money("Precio"), pesos(18));
    EXPECT_EQ(b.money("Comision"), pesos(1.50)); // 3 x 0.50

    const auto& g = rows[2];
    EXPECT_EQ(g.toInt("Codigo"), 0);
    EXPECT_EQ(g.money("Precio"), pesos(50)); // charged undiscounted on the ticket
    EXPECT_TRUE(g.isNull("PrecioEspecial"));
    EXPECT_EQ(g.money("Comision"), pesos(0));
}

// Each figure is rounded once to four decimals. The first row traces as 12.35 × 0.9 = 11.1150,
// then × 1.16 = 12.8934. Its TotalIVA is (12.8934 − 11.1150) × 1.005 = 1.787292, stored as 1.7873,
// and its Subtotal is 12.8934 × 1.005 = 12.957867, stored as 12.9579.
TEST_F(SalePostingTest, AwkwardAmountsAreStoredAsExactDecimalArithmeticGivesThem)
{
    // One sale, 10 % discount, IVA 16 %. Expected figures from
    // tests/core/price_cases.py (Python's decimal, one rounding per column,
    // ties to even; Subtotal from the stored Precio).
    const struct
    {
        const char* base;
        const char* quantity;
        bool bearsIva;
        const char* precioSIVA;
        const char* precio;
        const char* totalIva;
        const char* subtotal;
    } cases[] = {
        {"12.35", "1.005", true, "11.1150", "12.8934", "1.7873", "12.9579"},
        {"13.67", "0.48", true, "12.3030", "14.2715", "0.9449", "6.8503"},
        {"0.0006", "0.48", false, "0.0005", "0.0005", "0.0000", "0.0002"},
        {"7.8125", "2.155", true, "7.0312", "8.1562", "2.4244", "17.5766"},
        {"99.99", "3", false, "89.9910", "89.9910", "0.0000", "269.9730"},
        {"1234.5678", "1.005", true, "1111.1110", "1288.8888", "178.6667", "1295.3332"},
    };
    const auto exact = [](const char* text) {
        return *core::Money::fromText(QString::fromLatin1(text));
    };
    QVector<pos::SaleLine> saleLines;
    for (const auto& c : cases) {
        pos::SaleLine l;
        l.productId = addProduct(QString::fromLatin1(c.base), 1, 100, c.bearsIva);
        l.name = QString::fromLatin1(c.base);
        l.quantity = *core::Quantity::fromText(QString::fromLatin1(c.quantity));
        l.basePrice = exact(c.base);
        saleLines.append(l);
    }
    auto d = draft(saleLines);
    d.discountPercent = 10;
    pos::Payment pay;
    // Cash far above any total, so the payment can never be refused and only line arithmetic is
    // tested.
    pay.cash = pesos(100000);
    const auto out = post(d, pay);
    ASSERT_TRUE(out.posted()) << out.refusal.toStdString();
    const auto rows = lines(out.sale->noteNumber);
    ASSERT_EQ(rows.size(), int(std::size(cases)));
    for (int i = 0; i < rows.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(std::string(c.base) + " x " + c.quantity);
        EXPECT_EQ(rows[i].money("PrecioSIVA"), exact(c.precioSIVA));
        EXPECT_EQ(rows[i].money("Precio"), exact(c.precio));
        EXPECT_EQ(rows[i].money("TotalIVA"), exact(c.totalIva));
        EXPECT_EQ(rows[i].money("Subtotal"), exact(c.subtotal));
        // Cantidad is stored as a real; converting it back must give the exact typed quantity, so
        // 1.005 survives the round trip.
        EXPECT_EQ(core::Quantity::fromDouble(rows[i].real("Cantidad")),
                  *core::Quantity::fromText(QString::fromLatin1(c.quantity)));
    }
}

// Sold at 25 before tax (29 shown), which equals the product's Precio1, so PrecioEspecial stays
// null.
TEST_F(SalePostingTest, NoSpecialPriceWhenSoldAtPrecio1)
{
    const int p = addProduct("Jabón", 25, 10, true);
    const auto d = draft({line(p, "Jabón", 1, 25, 29)});
    Payment pay;
    pay.cash = pesos(29);
    const auto out = post(d, pay);
    ASSERT_TRUE(out.posted());
    EXPECT_TRUE(lines(out.sale->noteNumber).first().isNull("PrecioEspecial"));
}

// A unit line lowers stock by its quantity (100 − 3 = 97), and a line with a negative price raises
// it (10 + 2 = 12). A kit sold 1.5 times draws its components (4 × 1.5 = 6 and 2 × 1.5 = 3) and
// leaves its own stock at 0. The generic line touches no stock.
TEST_F(SalePostingTest, StockMovesByKindOfLine)
{
    const int unit = addProduct("Lápiz", 5, 100);
    const int returned = addProduct("Devuelto", 5, 10);
    const int partA = addProduct("Tornillo", 1, 50);
    const int partB = addProduct("Tuerca", 1, 50);
    const int kit = addProduct("Juego", 30, 0, false, 3);
    db.insertRow("Tbl_App_Componentes",
                 {{"Producto", kit}, {"Componente", partA}, {"Cantidad", 4}});
    db.insertRow("Tbl_App_Componentes",
                 {{"Producto", kit}, {"Componente", partB}, {"Cantidad", 2}});
    auto back = line(returned, "Devuelto", 2, -5, -5);
    const auto d = draft({line(unit, "Lápiz", 3, 5, 5), back, line(kit, "Juego", 1.5, 30, 30),
                          line(0, "Varios", 1, 10, 10)});
    Payment pay;
    pay.cash = d.totalTicket;
    ASSERT_TRUE(post(d, pay).posted());
    EXPECT_DOUBLE_EQ(stock(unit), 97);
    EXPECT_DOUBLE_EQ(stock(returned), 12);
    EXPECT_DOUBLE_EQ(stock(partA), 44);
    EXPECT_DOUBLE_EQ(stock(partB), 47);
    EXPECT_DOUBLE_EQ(stock(kit), 0);
}

// With a warehouse chosen, a product that has a stock row there loses 4 from that row only (10 →
// 6). The other warehouse and the main stock stay unchanged. A product without a row there changes
// nowhere and gets no new row, while kit components still come off main stock: 20 − 2 × 3 = 14.
TEST_F(SalePostingTest, WarehouseSaleLowersOnlyTheWarehouseRow)
{
    const int stored = addProduct("Cemento", 100, 40);
    const int absent = addProduct("Cal", 50, 30);
    const int partA = addProduct("Arena", 1, 20);
    const int kit = addProduct("Mezcla", 80, 0, false, 3);
    db.insertRow("Tbl_App_Componentes",
                 {{"Producto", kit}, {"Componente", partA}, {"Cantidad", 3}});
    const int almacen = int(db.insertRow("tbl_app_almacenes", {{"Almacen", "Bodega"}}));
    const int other = int(db.insertRow("tbl_app_almacenes", {{"Almacen", "Otra"}}));
    db.insertRow("tbl_app_existencias",
                 {{"Producto", stored}, {"Almacen", almacen}, {"Existencia", 10.0}});
    db.insertRow("tbl_app_existencias",
                 {{"Producto", stored}, {"Almacen", other}, {"Existencia", 10.0}});
    auto d = draft({line(stored, "Cemento", 4, 100, 100), line(absent, "Cal", 1, 50, 50),
                    line(kit, "Mezcla", 2, 80, 80)});
    d.warehouseId = almacen;
    Payment pay;
    pay.cash = d.totalTicket;
    ASSERT_TRUE(post(d, pay).posted());
    const auto inStore = [&](int product, int warehouse) {
        return db
            .scalar("select Existencia from tbl_app_existencias where Producto = ? and "
                    "Almacen = ?",
                    {product, warehouse})
            .toDouble();
    };
    EXPECT_DOUBLE_EQ(inStore(stored, almacen), 6);
    EXPECT_DOUBLE_EQ(inStore(stored, other), 10);
    EXPECT_DOUBLE_EQ(stock(stored), 40);
    EXPECT_DOUBLE_EQ(stock(absent), 30);
    EXPECT_EQ(
        db.scalar("select count(*) from tbl_app_existencias where Producto = ?", {absent}).toInt(),
        0);
    EXPECT_DOUBLE_EQ(stock(partA), 14); // kits always draw on the main store
}

// Depositing 1200 into an account holding 500 adds one movement of type 2 and raises the balance
// to 1700. The movement's concept names the note and the customer. The second account exists so
// that the history count of 2 is checked with more accounts present than the one paid into.
TEST_F(SalePostingTest, BankDepositRecordsMovementBalanceAndSnapshot)
{
    const int c = addCustomer("Ferretería López");
    const int p = addProduct("Taladro", 1200, 3);
    const int account = int(db.insertRow(
        "Tbl_App_CuentasBancos", {{"Banco", "BBVA"}, {"Cuenta", "0123"}, {"Saldo", money(500)}}));
    db.insertRow("Tbl_App_CuentasBancos",
                 {{"Banco", "Banamex"}, {"Cuenta", "999"}, {"Saldo", money(10)}});
    Payment pay;
    pay.cash = pesos(1200);
    pay.bankAccountId = account;
    const auto out = post(draft({line(p, "Taladro", 1, 1200, 1200)}, c), pay);
    ASSERT_TRUE(out.posted()) << out.refusal.toStdString();
    const auto moves = db.query("select * from Tbl_App_Bancos");
    ASSERT_EQ(moves.size(), 1);
    EXPECT_EQ(moves[0].toInt("Cuenta"), account);
    EXPECT_EQ(moves[0].toInt("Tipo"), 2);
    EXPECT_EQ(moves[0].money("Cantidad"), pesos(1200));
    EXPECT_EQ(moves[0].text("Concepto"),
              QString("Pago Nota No. %1 Cliente: Ferretería López").arg(out.sale->noteNumber));
    EXPECT_EQ(
        db.scalar("select Saldo from Tbl_App_CuentasBancos where Id = ?", {account}).toLongLong(),
        pesos(1700).raw());
    EXPECT_EQ(count("Tbl_Hist_Bancos"), 2);
}

// Each table taken away makes a later step of the sale fail; whatever was
// written before it must vanish with it.
TEST_F(SalePostingTest, AFailureAnywhereLeavesNoTrace)
{
    // Each pass builds a fresh database and renames one table, so a later step of the sale throws
    // DbError. Everything written before that step must be rolled back: no header, lines, credit
    // or bank movement, stock still 10 and the bank balance still 0.
    for (const char* table : {"Tbl_App_Credito", "Tbl_App_Kardex", "Tbl_Hist_Bancos"}) {
        TestDatabase fresh;
        data::Connection& c = fresh.db();
        const int cliente = int(c.insertRow(
            "Tbl_App_Clientes", {{"Nombre", "Ana"}, {"Credito", true}, {"DiasCredito", 30}}));
        const int product = int(c.insertRow("Tbl_App_Productos", {{"Nombre", "Vaso"},
                                                                  {"Precio1", money(100)},
                                                                  {"Existencia", 10.0},
                                                                  {"TipoProducto", 1}}));
        const int account =
            int(c.insertRow("Tbl_App_CuentasBancos", {{"Banco", "BBVA"}, {"Saldo", money(0)}}));
        c.execScript(QString("alter table %1 rename to gone").arg(table));

        pos::SaleDraft d;
        d.lines = {line(product, "Vaso", 2, 100, 100)};
        d.totalTicket = pesos(200);
        d.idCliente = cliente;
        d.lookUpProducts(c);
        Payment pay;
        pay.cash = pesos(50);
        // Only the credit case writes to Tbl_App_Credito; the other cases pay 200 into the bank
        // account instead, so the bank history table is reached.
        pay.credit = std::string(table) == "Tbl_App_Credito";
        if (!pay.credit) {
            pay.cash = pesos(200);
            pay.bankAccountId = account;
        }
        Register station(fresh.openAnother());
        SalePosting posting(station);
        EXPECT_THROW(posting.post(d, pay, SaleKind::Efectivo), data::DbError) << table;
        EXPECT_EQ(c.scalar("select count(*) from Tbl_App_Saldos").toInt(), 0) << table;
        // The renamed table can no longer be queried under its name, so its own count is skipped.
        if (std::string(table) != "Tbl_App_Kardex") {
            EXPECT_EQ(c.scalar("select count(*) from Tbl_App_Kardex").toInt(), 0) << table;
        }
        if (std::string(table) != "Tbl_App_Credito") {
            EXPECT_EQ(c.scalar("select count(*) from Tbl_App_Credito").toInt(), 0) << table;
        }
        EXPECT_EQ(c.scalar("select count(*) from Tbl_App_Bancos").toInt(), 0) << table;
        EXPECT_DOUBLE_EQ(
            c.scalar("select Existencia from Tbl_App_Productos where Id = ?", {product}).toDouble(),
            10)
            << table;
        EXPECT_EQ(c.scalar("select Saldo from Tbl_App_CuentasBancos").toLongLong(), 0) << table;
    }
}

// Two registers post 25 sales each at once. Odd sales take the unit from the warehouse, so each
// register draws 13 from main stock and 12 from the warehouse, and every sale takes 2 components
// per kit. Note numbers must all differ, and the two lines per sale must give 4 × Sales line rows
// in total.
TEST_F(SalePostingTest, TwoRegistersSellingAtOnceLoseNoStockAndShareNoNumber)
{
    const int unit = addProduct("Refresco", 15, 1000);
    const int part = addProduct("Botella", 1, 1000);
    const int kit = addProduct("Paquete", 40, 0, false, 3);
    db.insertRow("Tbl_App_Componentes", {{"Producto", kit}, {"Componente", part}, {"Cantidad", 2}});
    const int almacen = int(db.insertRow("tbl_app_almacenes", {{"Almacen", "Bodega"}}));
    db.insertRow("tbl_app_existencias",
                 {{"Producto", unit}, {"Almacen", almacen}, {"Existencia", 500.0}});
    constexpr int Sales = 25;
    Register registerA(t.openAnother());
    Register registerB(t.openAnother());
    // A refusal or an error inside a thread is recorded, never dereferenced
    // or thrown there: either would end the whole test program.
    const auto sell = [&](Register* r, QList<int>* notes, QStringList* failures) {
        // Each thread works only through its own register's connection.
        data::Connection* c = &r->db();
        SalePosting posting(*r);
        for (int i = 0; i < Sales; ++i) {
            pos::SaleDraft d;
            d.lines = {line(unit, "Refresco", 1, 15, 15), line(kit, "Paquete", 1, 40, 40)};
            d.totalTicket = pesos(55);
            d.lookUpProducts(*c);
            if (i % 2)
                d.warehouseId = almacen;
            Payment pay;
            pay.cash = pesos(55);
            try {
                const auto out = posting.post(d, pay, SaleKind::Efectivo);
                if (out.sale)
                    notes->append(out.sale->noteNumber);
                else
                    failures->append(out.refusal);
            } catch (const data::DbError& e) {
                // A database error is recorded as text and the loop continues; throwing out of the
                // thread would end the test program.
                failures->append(e.message());
            }
        }
    };
    QList<int> notesA, notesB;
    QStringList failuresA, failuresB;
    std::thread a(sell, &registerA, &notesA, &failuresA);
    std::thread b(sell, &registerB, &notesB, &failuresB);
    a.join();
    b.join();
    // The failures from both threads are joined into the message so any refusal shows up here, on
    // the main thread.
    ASSERT_TRUE(failuresA.isEmpty() && failuresB.isEmpty())
        << (failuresA + failuresB).join(u'|').toStdString();
    EXPECT_DOUBLE_EQ(stock(unit), 1000 - 2 * 13);
    EXPECT_DOUBLE_EQ(db.scalar("select Existencia from tbl_app_existencias").toDouble(),
                     500 - 2 * 12);
    EXPECT_DOUBLE_EQ(stock(part), 1000 - 2 * Sales * 2);
    QSet<int> all(notesA.begin(), notesA.end());
    all.unite(QSet<int>(notesB.begin(), notesB.end()));
    EXPECT_EQ(all.size(), 2 * Sales);
    EXPECT_EQ(count("Tbl_App_Kardex"), 4 * Sales);
}

TEST_F(SalePostingTest, RegistersSellingTheSameGoodsInOppositeOrderNeverDeadlock)
{
    // One register rings up A then B, the other B then A: were stock rows
    // locked in ticket order, the two would wait for each other for good.
    const int a = addProduct("Azucar", 20, 1000);
    const int b = addProduct("Cafe", 50, 1000);
    constexpr int Sales = 30;
    Register registerA(t.openAnother());
    Register registerB(t.openAnother());
    // Atomic because both threads increment it.
    std::atomic<int> refused{0};
    const auto sell = [&](Register* r, int first, int second) {
        data::Connection* c = &r->db();
        SalePosting posting(*r);
        for (int i = 0; i < Sales; ++i) {
            pos::SaleDraft d;
            d.lines = {line(first, "x", 1, 10, 10), line(second, "y", 1, 10, 10)};
            d.totalTicket = pesos(20);
            d.lookUpProducts(*c);
            Payment pay;
            pay.cash = pesos(20);
            try {
                if (!posting.post(d, pay, SaleKind::Efectivo).sale)
                    ++refused;
            } catch (const data::DbError&) {
                ++refused;
            }
        }
    };
    std::thread one(sell, &registerA, a, b);
    std::thread two(sell, &registerB, b, a);
    one.join();
    two.join();
    EXPECT_EQ(refused.load(), 0);
    // Each register sells each product once per sale, so stock falls by 2 × Sales.
    EXPECT_DOUBLE_EQ(stock(a), 1000 - 2 * Sales);
    EXPECT_DOUBLE_EQ(stock(b), 1000 - 2 * Sales);
}

} // namespace
