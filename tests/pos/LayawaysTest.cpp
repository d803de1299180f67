/*
 * Tests Layaways through opening a layaway with a deposit, making later deposits, paying off and
 * cancelling. Each money movement is posted as a sale of one line coded 999999 named "Apartados".
 * The layaway row keeps the cash received in Efectivo and the negative remainder in Cambio. Other
 * tests cover refusals, kits moving stock through their components, leaving no trace after a
 * database failure, paged and filtered listing, user rights, and two registers racing on one
 * layaway. Every Layaways object works on the workstation of a register that holds its own
 * connection.
 */
#include "PostingFixture.h"
#include "Register.h"

#include "data/DbError.h"
#include "pos/Layaways.h"

#include <QStringList>

#include <mutex>
#include <thread>

using namespace nopalia;
using namespace nopalia::test;
using pos::Layaways;

namespace {

class LayawaysTest : public PostingFixture
{
protected:
    // The register opens a second connection, and each test starts with one customer.
    LayawaysTest() : reg(t.openAnother()) { cliente = addCustomer("Lupe Ramírez"); }

    // A fresh Layaways is built for each call, so no state is carried from one call to the next.
    Layaways layaways() { return Layaways(reg.ws()); }

    pos::Payment cash(double amount)
    {
        pos::Payment p;
        p.cash = pesos(amount);
        return p;
    }
    // A ticket of one generic line of `total` pesos.
    pos::SaleDraft ticketOf(double total)
    {
        return draft({line(0, "Recamara", 1, total, total)}, cliente);
    }
    data::Row layaway(int id)
    {
        return db.query("select * from Tbl_App_SaldosApartados where Id = ?", {id}).first();
    }
    data::Row moneySale(int saleId)
    {
        // Joins the sale header to its kardex line. Only the first row is taken, which is enough
        // because the sales checked here have one line each.
        return db
            .query("select s.Total, s.Efectivo, s.EfectivoPagado, s.Cambio, s.Cliente, s.Tipo, "
                   "s.Credito, s.Usuario, k.Codigo, k.Nombre, k.Cantidad, k.Subtotal, k.Costo "
                   "from Tbl_App_Saldos s join Tbl_App_Kardex k on k.Saldo = s.Id "
                   "where s.Id = ?",
                   {saleId})
            .first();
    }
    // The newest layaway is the one with the highest Id.
    int lastLayaway() { return db.scalar("select max(Id) from Tbl_App_SaldosApartados").toInt(); }

    Register reg;
    int cliente = 0;
};

TEST_F(LayawaysTest, DepositsMoveTheRemainderAndEachIsASaleOfApartados)
{
    // A ticket of 500 with a cash deposit of 100.
    const auto opened = layaways().open(ticketOf(500), cash(100), cliente);
    ASSERT_TRUE(opened) << opened.refusal.toStdString();
    const int id = lastLayaway();
    EXPECT_EQ(layaway(id).money("Efectivo"), pesos(100));
    // The remainder is stored as a negative amount: 100 - 500 = -400.
    EXPECT_EQ(layaway(id).money("Cambio"), pesos(-400));
    EXPECT_EQ(layaway(id).money("Total"), pesos(500));
    EXPECT_EQ(layaway(id).text("Tipo"), "Apartado");
    data::Row first = moneySale(opened.saleId);
    EXPECT_EQ(first.money("Total"), pesos(100));
    // The sale of the deposit also carries the remainder left after it.
    EXPECT_EQ(first.money("Cambio"), pesos(-400));
    EXPECT_EQ(first.integer("Codigo"), 999999);
    EXPECT_EQ(first.text("Nombre"), "Apartados");
    EXPECT_EQ(first.integer("Cliente"), cliente);
    EXPECT_FALSE(first.boolean("Credito"));

    const auto deposit = layaways().deposit(id, pesos(150));
    ASSERT_TRUE(deposit);
    EXPECT_EQ(layaway(id).money("Efectivo"), pesos(250));
    // After 150 more, the cash is 250 and the remainder is -250.
    EXPECT_EQ(layaway(id).money("Cambio"), pesos(-250));
    const data::Row second = moneySale(deposit.saleId);
    EXPECT_EQ(second.money("Total"), pesos(150));
    EXPECT_EQ(second.money("EfectivoPagado"), pesos(150));
    EXPECT_EQ(second.money("Cambio"), pesos(-250));
    EXPECT_EQ(second.money("Subtotal"), pesos(150));

    // The exact remainder is refused here; paying off takes it.
    EXPECT_EQ(layaways().deposit(id, pesos(250)).refusal, Layaways::MoreThanRemainder);
    // An amount above the remainder is refused as well.
    EXPECT_EQ(layaways().deposit(id, pesos(300)).refusal, Layaways::MoreThanRemainder);
    // Nothing typed (or nothing to pay) asks for the amount.
    EXPECT_EQ(layaways().deposit(id, pesos(0)).refusal, Layaways::NeedAmount);
    EXPECT_EQ(layaway(id).money("Cambio"), pesos(-250));
    const auto paid = layaways().payOff(id);
    ASSERT_TRUE(paid);
    EXPECT_EQ(moneySale(paid.saleId).money("Total"), pesos(250));
    EXPECT_EQ(count("Tbl_App_SaldosApartados"), 0);
    EXPECT_EQ(count("Tbl_App_KardexApartados"), 1); // the lines stay
    // Once paid off, the layaway row is gone.
    EXPECT_EQ(layaways().payOff(id).refusal, Layaways::Gone);
    // A deposit on a removed layaway answers MoreThanRemainder rather than Gone.
    EXPECT_EQ(layaways().deposit(id, pesos(1)).refusal, Layaways::MoreThanRemainder);
    // Three sales: the opening deposit, the second deposit and the payoff.
    EXPECT_EQ(count("Tbl_App_Saldos"), 3);
}

TEST_F(LayawaysTest, OpeningNeedsCustomerCashAndSomethingLeftToPay)
{
    const struct
    {
        int customer;
        std::optional<double> cash;
        double card;
        QString refusal;
    } cases[] = {
        {0, 100, 0, Layaways::NeedCashAndCustomer},
        {1, std::nullopt, 0, Layaways::NeedCashAndCustomer},
        {1, 0, 0, Layaways::NeedCashAndCustomer},
        {1, 400, 100, Layaways::CoveredBySale},
        {1, 100, 50, QString()},
    };
    // In order: no customer, no cash, zero cash, and 400 cash plus 100 card covering the whole 500
    // are refused. Only 100 cash plus 50 card opens a layaway.
    for (const auto& c : cases) {
        pos::Payment p;
        if (c.cash)
            p.cash = pesos(*c.cash);
        p.card = pesos(c.card);
        const auto outcome = layaways().open(ticketOf(500), p, c.customer ? cliente : 0);
        EXPECT_EQ(outcome.refusal, c.refusal);
    }
    // Only the last case created a layaway.
    EXPECT_EQ(count("Tbl_App_SaldosApartados"), 1);
    // Card counts towards the remainder; Efectivo keeps the cash.
    EXPECT_EQ(layaway(lastLayaway()).money("Cambio"), pesos(-350));
    EXPECT_EQ(layaway(lastLayaway()).money("Efectivo"), pesos(100));
}

TEST_F(LayawaysTest, KitsLeaveAndComeBackThroughTheirComponentsWithStockFlooredAtZero)
{
    const int tornillo = addProduct("Tornillo", 1, 10);
    const int tuerca = addProduct("Tuerca", 1, 1);
    const int kit = addProduct("Juego", 30, 5, false, 3);
    const int silla = addProduct("Silla", 200, 1);
    db.insertRow("Tbl_App_Componentes",
                 {{"Producto", kit}, {"Componente", tornillo}, {"Cantidad", 4.0}});
    db.insertRow("Tbl_App_Componentes",
                 {{"Producto", kit}, {"Componente", tuerca}, {"Cantidad", 2.0}});
    const pos::SaleDraft d =
        draft({line(kit, "Juego", 2, 30, 30), line(silla, "Silla", 3, 200, 200)}, cliente);
    ASSERT_TRUE(layaways().open(d, cash(100), cliente));
    // Two kits of four screws take Tornillo from 10 to 2.
    EXPECT_DOUBLE_EQ(stock(tornillo), 2);
    EXPECT_DOUBLE_EQ(stock(tuerca), 0); // 1 - 4, floored
    EXPECT_DOUBLE_EQ(stock(silla), 0);  // 1 - 3, floored
    EXPECT_DOUBLE_EQ(stock(kit), 5);    // the kit itself does not move
    const data::Row line =
        db.query("select * from Tbl_App_KardexApartados where Codigo = ?", {silla}).first();
    EXPECT_EQ(line.money("Subtotal"), pesos(600));
    EXPECT_EQ(line.money("Total"), pesos(660));
    EXPECT_EQ(line.integer("Proveedor"), 7);

    // Cancelling gives back the full quantities, not just what was taken before the floor: Tuerca
    // gets 0 + 4 = 4, Silla gets 0 + 3 = 3, and Tornillo gets 2 + 8 = 10.
    ASSERT_TRUE(layaways().cancel(lastLayaway()));
    EXPECT_DOUBLE_EQ(stock(tornillo), 10);
    EXPECT_DOUBLE_EQ(stock(tuerca), 4);
    EXPECT_DOUBLE_EQ(stock(silla), 3);
    EXPECT_DOUBLE_EQ(stock(kit), 5);
    EXPECT_EQ(count("Tbl_App_SaldosApartados"), 0);
    EXPECT_EQ(count("Tbl_App_Saldos"), 1); // the money received stays a sale
    // A second cancel finds the layaway gone.
    EXPECT_EQ(layaways().cancel(lastLayaway()).refusal, Layaways::Gone);
}

TEST_F(LayawaysTest, FailureWhileOpeningLeavesNothing)
{
    const int silla = addProduct("Silla", 200, 4);
    // Renaming a column that the kardex write uses makes opening throw DbError partway through.
    // Afterwards stock must still be 4 and no row may remain.
    db.execScript("ALTER TABLE Tbl_App_Kardex RENAME COLUMN Vendedor TO VendedorViejo");
    EXPECT_THROW(
        layaways().open(draft({line(silla, "Silla", 1, 200, 200)}, cliente), cash(50), cliente),
        data::DbError);
    EXPECT_DOUBLE_EQ(stock(silla), 4);
    EXPECT_EQ(count("Tbl_App_SaldosApartados"), 0);
    EXPECT_EQ(count("Tbl_App_KardexApartados"), 0);
    EXPECT_EQ(count("Tbl_App_Saldos"), 0);
}

TEST_F(LayawaysTest, ListReadInPagesGivesTheWholeListInItsOrder)
{
    const int otro = addCustomer("Pedro Núñez");
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(layaways().open(ticketOf(50), cash(10), cliente));
        ASSERT_TRUE(layaways().open(draft({line(0, "Mesa", 1, 90, 90)}, otro), cash(10), otro));
    }
    for (const QString& filter : {QString(), QStringLiteral("ramirez")}) {
        const data::Rows whole = layaways().list(filter).all();
        QList<qint64> expected, paged;
        for (const data::Row& r : whole)
            expected << r.integer("Id");
        // Reads the same list three rows at a time until an empty page, and the Ids must come out
        // in the same order as reading it whole.
        data::PagedQuery pages = layaways().list(filter, 3);
        for (data::Rows page = pages.next(); !page.isEmpty(); page = pages.next())
            for (const data::Row& r : page)
                paged << r.integer("Id");
        // Five layaways for each of two customers: ten in all, five for Lupe Ramírez, whom
        // "ramirez" finds without the accent.
        EXPECT_EQ(expected.size(), filter.isEmpty() ? 10 : 5);
        EXPECT_EQ(paged, expected) << filter.toStdString();
    }
}

TEST_F(LayawaysTest, ListFiltersByCustomerNameAndRightIsAsked)
{
    const int otro = addCustomer("Pedro Núñez");
    ASSERT_TRUE(layaways().open(ticketOf(500), cash(100), cliente));
    ASSERT_TRUE(layaways().open(draft({line(0, "Mesa", 1, 90, 90)}, otro), cash(10), otro));
    EXPECT_EQ(layaways().list({}).all().size(), 2);
    // Customer names are matched without case or accents, so "nunez" finds Núñez.
    const data::Rows found = layaways().list("nunez").all();
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().text("Nombre"), "Pedro Núñez");
    EXPECT_EQ(layaways().lines(found.first().toInt("Id")).first().text("Nombre"), "Mesa");

    // A new active user with no rights granted is made the workstation's user.
    const int cajero = int(db.insertRow(
        "Tbl_App_Usuarios", {{"Nombre", "Caja"}, {"Usuario", "caja"}, {"Activo", true}}));
    reg.ws().setIdUsuario(cajero);
    const int id = found.first().toInt("Id");
    // All four operations are refused with SinPermiso, and both layaways remain.
    for (const auto& refusal : {layaways().open(ticketOf(5), cash(1), cliente).refusal,
                                layaways().deposit(id, pesos(1)).refusal,
                                layaways().payOff(id).refusal, layaways().cancel(id).refusal})
        EXPECT_EQ(refusal, data::Workstation::SinPermiso);
    EXPECT_EQ(count("Tbl_App_SaldosApartados"), 2);
}

TEST_F(LayawaysTest, TwoRegistersPayingOffOneLayawayRecordItOnce)
{
    const int silla = addProduct("Silla", 200, 10);
    for (int round = 0; round < 6; ++round) {
        ASSERT_TRUE(layaways().open(draft({line(silla, "Silla", 1, 200, 200)}, cliente), cash(50),
                                    cliente));
        const int id = lastLayaway();
        const int salesBefore = count("Tbl_App_Saldos");
        const double stockBefore = stock(silla);
        // Two more registers, each on its own connection, act on the same layaway from separate
        // threads.
        Register one(t.openAnother()), two(t.openAnother());
        Layaways::Outcome outcomes[2];
        QStringList failures;
        std::mutex mutex;
        const auto run = [&](data::Workstation* ws, int k) {
            try {
                Layaways l(*ws);
                // Round by round: both pay off, or one pays off while the
                // other cancels.
                outcomes[k] = k == 1 && round % 2 ? l.cancel(id) : l.payOff(id);
            } catch (const data::DbError& e) {
                // Both threads may fail at once, so adding to the shared list is serialised.
                const std::lock_guard lock(mutex);
                failures << e.message() + u' ' + e.detail();
            }
        };
        std::thread a(run, &one.ws(), 0);
        std::thread b(run, &two.ws(), 1);
        a.join();
        b.join();
        ASSERT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
        // Exactly one of the two operations succeeds.
        EXPECT_NE(bool(outcomes[0]), bool(outcomes[1])) << round;
        // A cancel can win only in odd rounds, where the second thread cancels.
        const bool cancelled = round % 2 && outcomes[1];
        // A payoff adds one sale, while a cancel adds none and puts the chair back in stock.
        EXPECT_EQ(count("Tbl_App_Saldos"), salesBefore + (cancelled ? 0 : 1));
        EXPECT_DOUBLE_EQ(stock(silla), stockBefore + (cancelled ? 1 : 0));
    }
}

} // namespace
