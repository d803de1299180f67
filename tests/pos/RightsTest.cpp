/*
 * Checks that sale posting, cancellation, exchange and customer saving each refuse with
 * Workstation::SinPermiso and change nothing when the cashier lacks one of the rights they need.
 * Each then succeeds once that right is granted while the register stays open. The fixture creates
 * a cashier user, two products, a one-line sale and a credit customer. Each operation runs on a
 * Register opened on a second connection, so rights must be read from the database at call time.
 */
#include "CashCutFixture.h"
#include "Register.h"

#include "customers/Customer.h"
#include "pos/Cancellation.h"
#include "pos/Exchange.h"
#include "pos/SalePosting.h"

#include <functional>

using namespace nopalia;
using data::Workstation;

namespace {

// Every operation asks for its right itself, at the moment it runs: a
// screen left open, or code that reaches the operation some other way,
// cannot act without it.
class RightsTest : public test::CounterFixture
{
protected:
    RightsTest()
    {
        cajero = user(QStringLiteral("cajero"));
        item = product("Martillo", 100, 10);
        other = product("Pinza", 80, 10);
        note = sale({.total = 100});
        noteLine = line(note, item, "Martillo", 1, 100, 100);
        cliente = int(db().insertRow("Tbl_App_Clientes", {{"Nombre", "Ana"}, {"Credito", true}}));
    }

    // Inserts one permission row per module number for the cashier, always with Opcion 0.
    void grant(const QList<int>& modulos)
    {
        for (const int m : modulos)
            db().insertRow("tbl_app_permisos", {{"Usuario", cajero}, {"Modulo", m}, {"Opcion", 0}});
    }

    // One hammer at 100 for the credit customer; lookUpProducts fills the product data from the
    // database.
    pos::SaleDraft draft()
    {
        pos::SaleDraft d;
        pos::SaleLine l;
        l.productId = item;
        l.name = QStringLiteral("Martillo");
        l.quantity = core::Quantity::fromWhole(1);
        l.basePrice = l.shownPrice = l.lineTotal = core::Money::fromPesos(100);
        d.lines = {l};
        d.totalTicket = core::Money::fromPesos(100);
        d.idCliente = cliente;
        d.lookUpProducts(db());
        return d;
    }

    int cajero = 0, item = 0, other = 0, note = 0, noteLine = 0, cliente = 0;
};

TEST_F(RightsTest, EachOperationRefusesWithoutItsRightAndWritesNothing)
{
    using Op = std::function<QString(Workstation&)>; // the refusal, empty when done
    // Builds an Op that posts a new draft on each run, so the refused and the granted attempts
    // start from the same ticket.
    const auto postWith = [this](pos::Payment pay, pos::SaleKind kind) {
        return [this, pay, kind](Workstation& station) {
            return pos::SalePosting(station).post(draft(), pay, kind).refusal;
        };
    };
    pos::Payment cash;
    cash.cash = core::Money::fromPesos(100);
    pos::Payment partCredit;
    partCredit.cash = core::Money::fromPesos(40);
    partCredit.credit = true;
    customers::Customer newCustomer;
    newCustomer.nombre = QStringLiteral("Beto");
    newCustomer.estado = QStringLiteral("Jalisco");

    // Customer creation appears twice with rights 20 and 21, and each entry removes a different
    // one, so either right alone is shown to be insufficient. "Crédito del cobro" keeps 91 and
    // removes 8, so it checks the credit part of a cash sale.
    const struct
    {
        const char* name;
        QList<int> enough; // rights that let it through
        int missing;       // one of them, taken away again
        Op op;
    } cases[] = {
        {"Cobrar", {91}, 91, postWith(cash, pos::SaleKind::Efectivo)},
        {"Crédito del cobro", {91, 8}, 8, postWith(partCredit, pos::SaleKind::Efectivo)},
        {"C&rédito", {8}, 8, postWith({}, pos::SaleKind::Credito)},
        {"Cancelar línea",
         {3},
         3,
         [this](Workstation& station) {
             return pos::Cancellation(station).cancelLine(noteLine).refusal;
         }},
        {"Cancelar venta",
         {3},
         3,
         [this](Workstation& station) {
             return pos::Cancellation(station).cancelSale(note).refusal;
         }},
        {"Cambio",
         {79},
         79,
         [this](Workstation& station) {
             pos::Exchange exchange(station);
             return exchange
                 .perform(*exchange.find(QString::number(item)),
                          *exchange.find(QString::number(other)))
                 .refusal;
         }},
        {"Alta Cliente",
         {20, 21},
         20,
         [&](Workstation& station) {
             return customers::CustomerStore(station.cnn()).save(station, newCustomer).refusal;
         }},
        {"Agregar",
         {20, 21},
         21,
         [&](Workstation& station) {
             return customers::CustomerStore(station.cnn()).save(station, newCustomer).refusal;
         }},
    };
    // Register on another connection acting as the cashier.
    test::Register counter(t.openAnother(), cajero);
    // Folds the sale, line and customer counts and the hammer's stock into one number, so any
    // write shifts it. For example, 1 sale, 1 line, 1 customer and stock 10 give 1000 + 100 + 10 +
    // 10 = 1120.
    const auto written = [this] {
        return count("select count(*) from tbl_app_saldos") * 1000 +
               count("select count(*) from tbl_app_kardex") * 100 +
               count("select count(*) from tbl_app_clientes") * 10 + int(stock(item));
    };
    for (const auto& c : cases) {
        // Clears the cashier's permissions first so rights granted for a previous case do not leak
        // into this one.
        db().exec("delete from tbl_app_permisos where Usuario = ?", {cajero});
        grant(c.enough);
        db().exec("delete from tbl_app_permisos where Usuario = ? and Modulo = ?",
                  {cajero, c.missing});
        const int before = written();
        EXPECT_EQ(c.op(counter), Workstation::SinPermiso) << c.name;
        EXPECT_EQ(written(), before) << c.name;

        // Granted on another register while this one keeps its workstation.
        grant({c.missing});
        EXPECT_EQ(c.op(counter), QString()) << c.name;
        EXPECT_NE(written(), before) << c.name;
    }
}

} // namespace
