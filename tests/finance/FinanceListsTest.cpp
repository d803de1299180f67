/*
 * Tests FinanceLists over movements stored through the fixture's ledger. The first test sorts
 * money movements by every column name, and by an unknown one, in both directions. The second
 * checks the account and liability names joined onto bank and liability movements, including
 * movements whose account was removed.
 */
#include "FinanceFixture.h"

#include "finance/FinanceLists.h"

#include <algorithm>

using namespace nopalia;
using finance::Direction;
using test::pesos;

namespace {

class FinanceListsTest : public test::FinanceFixture
{};

// Every column title of the money movements sorts both ways on both
// engines, with the rows a missing category or a cash purchase leaves.
TEST_F(FinanceListsTest, MoneyMovementsSortByEachColumnBothWays)
{
    const qint64 agua = category("Agua");
    const qint64 renta = category("Renta");
    // Day offsets put the dates in the order Garrafones, Compra, Pago renta, Abono. Insertion
    // order fixes the ids in the order listed here.
    const struct
    {
        const char* titulo;
        qint64 categoria;
        int amount;
        Direction tipo;
        const char* descripcion;
        int day;
    } rows[] = {
        {"Pago renta", renta, 900, Direction::Retiro, "abril", 3},
        {"Garrafones", agua, 40, Direction::Retiro, "", 1},
        {"Compra de Mercancía", finance::Ledger::CategoriaCompras, 300, Direction::Retiro, "z", 2},
        {"Abono", renta, 50, Direction::Deposito, "b", 4},
    };
    for (const auto& r : rows)
        ledger.storeMovement({.titulo = QString::fromUtf8(r.titulo),
                              .categoria = r.categoria,
                              .amount = pesos(r.amount),
                              .tipo = r.tipo,
                              .descripcion = QString::fromUtf8(r.descripcion),
                              .fecha = when.addDays(r.day)});
    const finance::FinanceLists lists(db());
    const struct
    {
        const char* column;
        QStringList descending;
    } cases[] = {
        {"fecha", {"Abono", "Pago renta", "Compra de Mercancía", "Garrafones"}},
        {"titulo", {"Pago renta", "Garrafones", "Compra de Mercancía", "Abono"}},
        {"categoria", {"Abono", "Pago renta", "Garrafones", "Compra de Mercancía"}},
        {"cantidad", {"Abono", "Garrafones", "Compra de Mercancía", "Pago renta"}},
        {"descripcion", {"Compra de Mercancía", "Abono", "Pago renta", "Garrafones"}},
        {"id", {"Abono", "Compra de Mercancía", "Garrafones", "Pago renta"}},
        {"anything else", {"Abono", "Pago renta", "Compra de Mercancía", "Garrafones"}},
    };
    for (const auto& c : cases) {
        for (const bool descending : {true, false}) {
            QStringList titles;
            const data::Rows page =
                lists.movements(QString::fromLatin1(c.column), descending)->next();
            for (const data::Row& r : page)
                titles << r.text("titulo");
            QStringList expected = c.descending;
            if (!descending)
                std::reverse(expected.begin(), expected.end());
            // The failure text names the column and direction.
            EXPECT_EQ(titles, expected) << c.column << (descending ? " desc" : " asc");
        }
    }
    const data::Rows page = lists.movements("categoria", false)->next();
    // Ascending by category puts the purchase, whose category name is empty, first.
    EXPECT_EQ(page.first().text("categoria"), ""); // category 999 does not exist
    // The category join found no row, so its id comes back null.
    EXPECT_TRUE(page.first().isNull("cateid"));
}

TEST_F(FinanceListsTest, BankAndLiabilityMovementsNameTheirAccountAndLiability)
{
    const qint64 a = account("Banorte", "0012");
    const qint64 b = account("HSBC", "77");
    ledger.storeBankMovement(
        {.cuenta = a, .tipo = Direction::Deposito, .amount = pesos(10), .fecha = when});
    ledger.storeBankMovement(
        {.cuenta = b, .tipo = Direction::Retiro, .amount = pesos(5), .fecha = when.addDays(1)});
    // The account is removed after its movement was stored, so the movement stays without an
    // account.
    ledger.removeAccount(b);
    const finance::FinanceLists lists(db());
    const data::Rows bank = lists.bankMovements()->next();
    ASSERT_EQ(bank.size(), 2);
    // The withdrawal from b, dated a day later, comes first.
    EXPECT_EQ(bank[0].text("cuenta"), ""); // its account is gone
    // An account is shown as "bank - number".
    EXPECT_EQ(bank[1].text("cuenta"), "Banorte - 0012");
    EXPECT_EQ(bank[1].money("cantidad"), pesos(10));
    EXPECT_EQ(lists.accountChoices().first().text("NombreCuenta"), "Banorte - 0012");

    const qint64 p =
        ledger.storeLiability({.nombre = "Préstamo", .cantidad = pesos(100), .fecha = when}).id;
    ledger.storeLiabilityMovement(
        {.pasivo = p, .amount = pesos(30), .tipo = finance::LiabilityChange::Pago, .fecha = when});
    const data::Rows mov = lists.liabilityMovements()->next();
    ASSERT_EQ(mov.size(), 1);
    EXPECT_EQ(mov.first().text("pasivo"), "Préstamo");
    EXPECT_EQ(mov.first().text("tipo"), "Pago");
    // The liability id is returned alongside its name.
    EXPECT_EQ(mov.first().integer("idpasivo"), p);
}

} // namespace
