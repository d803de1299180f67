/*
 * Tests salesperson commissions. sell() posts a one-line cash sale through pos::SalePosting at a
 * fixed clock, with or without a salesperson. comision() reads the Comision stored on that sale's
 * kardex line. The first test checks how a product's commission type and amount become a line's
 * commission. The second checks sales with no salesperson, and the commissions report after a
 * salesperson is removed.
 */
#include "PostingFixture.h"
#include "Register.h"

#include "customers/Salespeople.h"
#include "pos/SalePosting.h"

using namespace nopalia;
using namespace nopalia::test;

namespace {

// A fixed clock puts every sale on one day, which the report range can then name exactly.
const QDateTime Now(QDate(2026, 3, 14), QTime(12, 0, 0));

class CommissionTest : public PostingFixture
{
protected:
    Register counter{t.openAnother()};
    // Built from counter's workstation, so counter must be declared first.
    customers::Salespeople salespeople{counter.ws()};

    int sell(int product, double quantity, double price, std::optional<int> vendedor)
    {
        pos::Payment pay;
        const auto d = draft({line(product, "x", quantity, price, price)});
        // Pays exactly the ticket total in cash, so posting is not refused for a short payment.
        pay.cash = d.totalTicket;
        pay.vendedorId = vendedor;
        pos::SalePosting posting(counter);
        posting.setClock(Now);
        const auto out = posting.post(d, pay, pos::SaleKind::Efectivo);
        EXPECT_TRUE(out.posted()) << out.refusal.toStdString();
        // 0 when posting was refused; the expectation above has then already failed.
        return out.sale ? out.sale->noteNumber : 0;
    }
    core::Money comision(int note)
    {
        // A kardex line is tied to its sale by Saldo holding the note number.
        return db.query("select Comision from Tbl_App_Kardex where Saldo = ?", {note})
            .first()
            .money("Comision");
    }
};

TEST_F(CommissionTest, PercentageOfTheLineOrAnAmountPerUnit)
{
    const int vendor = salespeople.store({.nombre = "Beto"});
    const struct
    {
        int tipo;
        double cant, price;
        const char* comision;
    } cases[] = {
        {1, 5, 20, "3.00"},   // "Por Porcentaje": 5 % of 3 x 20.00
        {2, 1.5, 20, "4.50"}, // "Por Cantidad": 1.50 per unit, whatever the price
        {2, 1.5, 999, "4.50"},
        {0, 1.5, 20, "4.50"}, // any value other than 1 is per unit
    };
    for (const auto& c : cases) {
        // A new product for each case, with the case's commission type and amount. Every sale is
        // of 3 units.
        const int p = addProduct("Lapiz", c.price, 100, false, 1, 0, c.tipo, c.cant);
        const int note = sell(p, 3, c.price, vendor);
        EXPECT_EQ(comision(note), *core::Money::fromText(QString::fromLatin1(c.comision)))
            << c.tipo << " " << c.cant << " at " << c.price;
    }
}

TEST_F(CommissionTest, LinesWithoutSalespersonCountForNobodyAndADeletedOneKeepsItsNumber)
{
    const int beto = salespeople.store({.nombre = "Beto"});
    const int pepe = salespeople.store({.nombre = "Pepe"});
    // Type 1 with 5 is a percentage, as in the cases above.
    const int p = addProduct("Lapiz", 20, 100, false, 1, 0, 1, 5);
    const int nobody = sell(p, 3, 20, std::nullopt);
    const int forBeto = sell(p, 3, 20, beto);
    const int forPepe = sell(p, 1, 20, pepe);
    // 5 % of 3 x 20.00 = 3.00, stored even without a salesperson.
    EXPECT_EQ(comision(nobody),
              pesos(3.0)); // earned, but counted for nobody

    // Removing Pepe does not touch his sales. Vendedor still holds his id.
    salespeople.remove(pepe);
    EXPECT_EQ(db.scalar("select Vendedor from Tbl_App_Saldos where Id = ?", {forPepe}).toInt(),
              pepe);
    // The report for the sale day has two rows; the sale without a salesperson is left out. Pepe's
    // row keeps his number, with an empty Nombre and 5 % of 20.00 = 1.00.
    const data::Rows rows = salespeople.commissions(Now.date(), Now.date());
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toInt("Vendedor"), beto);
    EXPECT_EQ(rows[0].text("Nombre"), "Beto");
    EXPECT_EQ(rows[0].toInt("Saldo"), forBeto);
    EXPECT_EQ(rows[0].money("Comision"), pesos(3.0));
    EXPECT_EQ(rows[1].toInt("Vendedor"), pepe);
    EXPECT_EQ(rows[1].text("Nombre"), "");
    EXPECT_EQ(rows[1].money("Comision"), pesos(1.0));
    // A range after the sale day finds nothing, so rows are chosen by sale date.
    EXPECT_TRUE(salespeople.commissions(Now.date().addDays(1), Now.date().addDays(2)).isEmpty());
}

} // namespace
