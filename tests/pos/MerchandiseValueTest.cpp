/*
 * Checks that recording merchandise value per family after each change yields the same totals as a
 * full recomputation from View_App_Mercancias. The fixture adds products with a family, cost and
 * stock, and places stock in warehouse rows. It reads three maps keyed by family, all in raw
 * ten-thousandths: the view, the kept table named by data::MerchandiseValue::Table, and the
 * history rows in Tbl_Hist_Mercancias. Each step clears the history, applies one change, calls
 * RegistraMercancias on the second register's workstation, and compares the three maps.
 */
#include "data/MerchandiseValue.h"
#include "PostingFixture.h"
#include "Register.h"
#include "data/Workstation.h"
#include "pos/BranchTransfer.h"
#include "pos/Cancellation.h"
#include "pos/SalePosting.h"

#include <QMap>

#include <functional>

using namespace nopalia;
using nopalia::test::money;
using nopalia::test::pesos;

namespace {

using Values = QMap<qint64, qint64>; // family -> ten-thousandths

// A shop whose products fall in three families, with fractional stock,
// awkward costs, a kit and warehouse rows, run through every kind of change
// that moves stock or cost.
class MerchandiseValueTest : public test::PostingFixture
{
protected:
    // A second register from t.openAnother(). Every sale, cancellation and recording here runs
    // through it, while setup and direct SQL edits use db.
    test::Register counter{t.openAnother()};

    // Cost goes through money(), so a fractional cost such as 0.3333 is kept to four decimals.
    // tipo defaults to 1, and only the kit passes another value.
    int product(int familia, double costo, double existencia, int tipo = 1)
    {
        return int(db.insertRow("Tbl_App_Productos", {{"Nombre", QStringLiteral("P")},
                                                      {"Familia", familia},
                                                      {"Precio1", money(50)},
                                                      {"Costo", money(costo)},
                                                      {"Existencia", existencia},
                                                      {"TipoProducto", tipo}}));
    }
    // Adds a per-warehouse stock row in tbl_app_existencias, apart from the product's own
    // Existencia.
    void place(int productId, int almacen, double existencia)
    {
        db.insertRow("tbl_app_existencias",
                     {{"Producto", productId}, {"Almacen", almacen}, {"Existencia", existencia}});
    }
    // The reference totals, computed by the view from the current rows.
    Values full()
    {
        Values v;
        for (const data::Row& r : db.query("select familia, total from View_App_Mercancias"))
            v[r.integer("familia")] = r.money("total").raw();
        return v;
    }
    // A zero total is counted only while the view still has that family. A family whose products
    // are all gone can therefore stay as a zero row without failing the comparison, but any
    // non-zero leftover would show up as a mismatch.
    Values kept()
    {
        Values v;
        for (const data::Row& r :
             db.query("select Familia, Total from " + data::MerchandiseValue::Table))
            if (r.money("Total").raw() != 0 || full().contains(r.integer("Familia")))
                v[r.integer("Familia")] = r.money("Total").raw();
        return v;
    }
    // If a family has several history rows, the last one read overwrites the others in the map.
    Values recorded()
    {
        Values v;
        for (const data::Row& r : db.query("select familia, total from Tbl_Hist_Mercancias"))
            v[r.integer("familia")] = r.money("total").raw();
        return v;
    }
    // Pays exactly the ticket total in cash. Returns the sale's note number, or 0 when posting
    // failed; that failure has already been reported by EXPECT_TRUE.
    int sell(QVector<pos::SaleLine> lines, std::optional<int> warehouse = {})
    {
        pos::SaleDraft d = draft(std::move(lines));
        d.warehouseId = warehouse;
        pos::SalePosting posting(counter);
        pos::Payment payment;
        payment.cash = d.totalTicket;
        const pos::PostingOutcome out = posting.post(d, payment, pos::SaleKind::Efectivo);
        EXPECT_TRUE(out.posted());
        return out.posted() ? out.sale->noteNumber : 0;
    }
};

TEST_F(MerchandiseValueTest, RecordingOnlyTouchedFamiliesEqualsAFullRecomputationAfterAMixedRun)
{
    const int a = product(1, 13.67, 7.5);
    const int b = product(1, 12.35, 3);
    const int c = product(2, 0.3333, 11.125);
    const int d = product(3, 99.99, 2);
    // The kit lies in family 2, and its components lie in families 1 (a, two units) and 2 (c, half
    // a unit).
    const int kit = product(2, 0, 4, 3);
    db.insertRow("Tbl_App_Componentes", {{"Producto", kit}, {"Componente", a}, {"Cantidad", 2.0}});
    db.insertRow("Tbl_App_Componentes", {{"Producto", kit}, {"Componente", c}, {"Cantidad", 0.5}});
    // b has 5.25 in warehouse 1, and c is split 1 and 8 across warehouses 1 and 2. The warehouse
    // sale, transfer and row-removal steps act on these rows.
    place(b, 1, 5.25);
    place(c, 1, 1);
    place(c, 2, 8);
    // A full recording first, so the history starts equal to the view before the incremental
    // steps.
    counter.ws().recordAllMerchandise();
    EXPECT_EQ(recorded(), full());

    int lastSale = 0;
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"cash sale with a kit",
         [&] {
             // Kept for the two cancellation steps. The third line uses product id 0, which
             // matches no product row.
             lastSale = sell({line(a, "A", 1.5, 20, 20), line(kit, "K", 1, 30, 30),
                              line(0, "genérico", 1, 5, 5)});
         }},
        {"sale from a warehouse",
         [&] {
             // Sells 2.5 of c from warehouse 2, which holds 8 at this point.
             sell({line(c, "C", 2.5, 10, 10)}, 2);
         }},
        {"line cancelled",
         [&] {
             // Cancels one line of the last sale. The next step then cancels that whole sale, so
             // cancelling a sale that is already partly cancelled is covered as well.
             const int lineId =
                 db.scalar("select min(Id) from tbl_app_kardex where saldo = ?", {lastSale})
                     .toInt();
             EXPECT_TRUE(pos::Cancellation(counter).cancelLine(lineId));
         }},
        {"sale cancelled",
         [&] {
             EXPECT_TRUE(pos::Cancellation(counter).cancelSale(lastSale));
         }},
        {"purchase raising stock and cost",
         [&] {
             // A purchase simulated by plain SQL rather than a posting class, so the recording
             // must catch changes that reach the tables by other routes.
             db.exec(
                 "update Tbl_App_Productos set Existencia = Existencia + ?, Costo = ? where Id = ?",
                 {4.0, money(14.01), a});
         }},
        {"transfer between warehouses",
         [&] {
             // Moves 3 of c from warehouse 2 to warehouse 1 in two updates. If the family total is
             // unchanged, the checks only require that any row written carries the current value.
             db.exec("update tbl_app_existencias set Existencia = Existencia - 3 where Producto = "
                     "? and Almacen = 2",
                     {c});
             db.exec("update tbl_app_existencias set Existencia = Existencia + 3 where Producto = "
                     "? and Almacen = 1",
                     {c});
         }},
        {"transfer to a branch",
         [&] {
             EXPECT_TRUE(
                 pos::BranchTransfer(counter.db()).post(draft({line(d, "D", 1, 150, 150)}), 1));
         }},
        {"cost change of a product held in warehouses",
         [&] {
             db.exec("update Tbl_App_Productos set Costo = ? where Id = ?", {money(0.7777), c});
         }},
        {"product moved to another family",
         [&] {
             // One update changes two families: family 1 loses b's value and family 3 gains it.
             // Both must appear in the history.
             db.exec("update Tbl_App_Productos set Familia = 3 where Id = ?", {b});
         }},
        {"warehouse row added and another removed",
         [&] {
             place(d, 1, 6);
             db.exec("delete from tbl_app_existencias where Producto = ? and Almacen = 2", {c});
         }},
        {"last product of a family deleted",
         [&] {
             // Removes every product of family 1, so the family vanishes from the view. The check
             // at the end of the loop then demands a zero row for it.
             db.exec("delete from Tbl_App_Productos where Familia = 1");
         }},
    };
    for (const auto& [what, run] : steps) {
        SCOPED_TRACE(what);
        // Taken before the history is cleared and the change runs, so changed and vanished
        // families can be found afterwards.
        const Values before = full();
        db.exec("delete from Tbl_Hist_Mercancias");
        run();
        counter.ws().RegistraMercancias();
        const Values now = full();
        // The kept table must end equal to the view, with no missing or extra non-zero family.
        EXPECT_EQ(kept(), now);
        const Values rows = recorded();
        // Every history row written must hold the family's new total, or 0 when the family is no
        // longer in the view.
        for (auto it = rows.begin(); it != rows.end(); ++it)
            EXPECT_EQ(it.value(), now.value(it.key(), 0)) << "family " << it.key();
        // A family that appears for the first time counts as changed, because before.value
        // defaults to 0.
        for (auto it = now.begin(); it != now.end(); ++it) {
            if (before.value(it.key(), 0) != it.value()) {
                EXPECT_TRUE(rows.contains(it.key())) << "family " << it.key() << " not recorded";
            }
        }
        for (auto it = before.begin(); it != before.end(); ++it) {
            // A vanished family with a non-zero old value must be written as 0. The -1 default
            // makes a missing row fail.
            if (!now.contains(it.key()) && it.value() != 0) {
                EXPECT_EQ(rows.value(it.key(), -1), 0) << "family " << it.key() << " left stale";
            }
        }
    }
    // Families nothing touched are not written again.
    db.exec("delete from Tbl_Hist_Mercancias");
    counter.ws().RegistraMercancias();
    EXPECT_TRUE(recorded().isEmpty());
}

TEST_F(MerchandiseValueTest, ASaleRecordsOnlyTheFamiliesItsLinesTouch)
{
    // Each family starts worth 10 × 5 = 50 pesos.
    const int a = product(1, 10, 5);
    product(2, 10, 5);
    product(3, 10, 5);
    // A first recording pass; the history is then cleared so only what the sale writes remains.
    counter.ws().RegistraMercancias();
    db.exec("delete from Tbl_Hist_Mercancias");
    sell({line(a, "A", 1, 20, 20)});
    // Recorded with the sale itself, in its transaction.
    EXPECT_EQ(recorded(), (Values{{1, pesos(40).raw()}}));
    counter.ws().RegistraMercancias();
    // The recording after the sale finds nothing more to write, so the count stays at 1.
    EXPECT_EQ(db.scalar("select count(*) from Tbl_Hist_Mercancias").toInt(), 1);
}

} // namespace
