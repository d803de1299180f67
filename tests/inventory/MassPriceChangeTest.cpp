/*
 * Tests MassPriceChange::apply on a StockFixture database. It covers how a percentage and then a
 * fixed amount combine, which products and price columns move, how a failing statement rolls the
 * whole run back, and the need for the CambioMasivoDePrecios right. priced creates a product in a
 * family and writes its price columns from text, null for nullopt. price reads one column back as
 * optional Money. apply runs the request through a Register workstation signed in as the given
 * user on its own connection.
 */
#include "StockFixture.h"

#include "data/DbError.h"
#include "data/Workstation.h"
#include "inventory/MassPriceChange.h"

using namespace nopalia;
using core::Money;
using inventory::MassPriceChange;
using inventory::MassPriceRequest;

namespace {

class MassPriceChangeTest : public test::StockFixture
{
protected:
    MassPriceChangeTest()
    {
        // A second family, so the tests can check that products outside the ticked family are left
        // alone.
        otra = db().insertRow("Tbl_App_Familias", {{"Nombre", QStringLiteral("Pinturas")}});
    }

    qint64 priced(qint64 fam, std::initializer_list<std::optional<const char*>> prices)
    {
        const qint64 id = product("p", 0, fam);
        // Columns are numbered from Precio1, so the first listed price goes to Precio1 and each
        // later one to the next column.
        int i = 1;
        for (const auto& p : prices) {
            db().exec(
                QStringLiteral("update Tbl_App_Productos set Precio%1 = ? where Id = ?").arg(i++),
                {p ? QVariant::fromValue(*Money::fromText(QString::fromLatin1(*p))) : QVariant(),
                 id});
        }
        return id;
    }
    // Null when the price is empty.
    std::optional<Money> price(qint64 id, int i)
    {
        const auto r = db().query(QStringLiteral("select Precio%1 as P from Tbl_App_Productos "
                                                 "where Id = ?")
                                      .arg(i),
                                  {id});
        if (r.first().isNull("P"))
            return std::nullopt;
        return r.first().money("P");
    }
    MassPriceChange::Outcome apply(const MassPriceRequest& r, int user = 1)
    {
        // Each call builds a fresh workstation for the given user, so a right granted between
        // calls is seen by the next one.
        test::Register station(database.openAnother(), user);
        return MassPriceChange(station.ws()).apply(r);
    }
    static std::optional<Money> m(const char* text)
    {
        return Money::fromText(QString::fromLatin1(text));
    }

    qint64 otra = 0;
};

TEST_F(MassPriceChangeTest, PercentThenAmountInEitherDirection)
{
    struct Case
    {
        const char* percent;
        bool percentUp;
        const char* amount;
        bool amountUp;
        const char* before;
        const char* after;
    };
    // Percentage first, then the amount: 100 + 10 % = 110, + 5 = 115, and 100 - 10 % = 90, - 5 =
    // 85. 13.67 x 1.1 = 15.037 needs no rounding.
    const Case cases[] = {
        {"10", true, "5", true, "100", "115"},
        {"10", false, "5", false, "100", "85"},
        {"10", true, nullptr, true, "13.67", "15.037"},
        // 12.35 x 0.5% = 0.06175 exactly: no rounding needed at four decimals.
        {"0.5", true, nullptr, true, "12.35", "12.41175"},
        // 0.00005 and 0.00015: ties at the last decimal go to the even one.
        {"50", true, nullptr, true, "0.0001", "0.0001"},
        {"50", true, nullptr, true, "0.0003", "0.0005"},
        {nullptr, true, "3.25", false, "2", "-1.25"}, // nothing stops a negative price
        {"10", false, nullptr, true, "-10", "-9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " -> " + c.after);
        const qint64 p = priced(familia, {c.before});
        MassPriceRequest r;
        r.families = {familia};
        r.prices = {true, false, false, false, false};
        if (c.percent)
            r.percent = core::Rate::fromText(QString::fromLatin1(c.percent));
        r.percentUp = c.percentUp;
        if (c.amount)
            r.amount = m(c.amount);
        r.amountUp = c.amountUp;
        EXPECT_TRUE(apply(r).refusal.isEmpty());
        EXPECT_EQ(price(p, 1), m(c.after));
        // Each case starts from an empty product table, so the next priced product is the only one
        // in the family.
        db().exec("delete from Tbl_App_Productos");
    }
}

TEST_F(MassPriceChangeTest, OnlyTickedPricesOfTickedFamiliesOutsideTheExceptionsMove)
{
    const qint64 a = priced(familia, {"100", "100", std::nullopt, "100", "100"});
    const qint64 exception = priced(familia, {"100", "100", "100", "100", "100"});
    const qint64 other = priced(otra, {"100", "100", "100", "100", "100"});
    const Money costBefore =
        db().query("select Costo from Tbl_App_Productos where Id = ?", {a}).first().money("Costo");
    MassPriceRequest r;
    r.families = {familia};
    r.prices = {false, true, true, false, false};
    r.percent = core::Rate::percent(20);
    r.exceptions = {exception};
    // One statement per ticked price column: Precio2 and Precio3.
    EXPECT_EQ(apply(r).statements, 2);

    EXPECT_EQ(price(a, 1), m("100"));
    EXPECT_EQ(price(a, 2), m("120"));
    // Precio3 was null and stays null after a 20 % raise.
    EXPECT_EQ(price(a, 3), std::nullopt); // an empty price stays empty
    EXPECT_EQ(price(a, 4), m("100"));
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(price(exception, i), m("100"));
        EXPECT_EQ(price(other, i), m("100"));
    }
    // The cost is never touched, even though Precio2 rose from 100 to 120.
    EXPECT_EQ(
        db().query("select Costo from Tbl_App_Productos where Id = ?", {a}).first().money("Costo"),
        costBefore);

    // No price ticked, or no family ticked: nothing changes.
    r.prices = {};
    // With the ticks cleared, no statement runs at all.
    EXPECT_EQ(apply(r).statements, 0);
    r.prices = {true, true, true, true, true};
    r.families.clear();
    EXPECT_EQ(apply(r).statements, 0);
    EXPECT_EQ(price(a, 1), m("100"));
}

TEST_F(MassPriceChangeTest, AFailingStatementLeavesEveryPriceAsItWas)
{
    const qint64 p = priced(familia, {"100", "100", "100"});
    // The third statement of the run (Precio3's) is refused by the database.
    if (test::TestDatabase::onPostgres()) {
        db().exec("create function nopalia_refuse() returns trigger as $$ begin raise "
                  "exception 'precio3 rechazado'; end $$ language plpgsql");
        db().exec("create trigger t_refuse before update of Precio3 on Tbl_App_Productos "
                  "for each row execute function nopalia_refuse()");
    } else {
        db().exec("create trigger t_refuse before update of Precio3 on Tbl_App_Productos "
                  "begin select raise(abort, 'precio3 rechazado'); end");
    }
    MassPriceRequest r;
    r.families = {familia};
    r.prices = {true, true, true, false, false};
    r.percent = core::Rate::percent(10);
    EXPECT_THROW(apply(r), data::DbError);
    // Precio1 and Precio2 were changed by statements that ran before the refused one, yet they
    // read back at 100, so the whole run was undone.
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(price(p, i), m("100"));
}

TEST_F(MassPriceChangeTest, WithoutTheRightNothingChanges)
{
    const qint64 p = priced(familia, {"100"});
    // A fresh user with no rights, so the first apply is refused with SinPermiso and leaves the
    // price at 100.
    const int cajero = user("cajero");
    MassPriceRequest r;
    r.families = {familia};
    r.prices = {true, false, false, false, false};
    r.amount = m("1");
    EXPECT_EQ(apply(r, cajero).refusal, data::Workstation::SinPermiso);
    EXPECT_EQ(price(p, 1), m("100"));
    // Granting the right lets the same request through: 100 + 1 = 101.
    db().insertRow(
        "tbl_app_permisos",
        {{"Usuario", cajero}, {"Modulo", int(data::Right::CambioMasivoDePrecios)}, {"Opcion", 0}});
    EXPECT_TRUE(apply(r, cajero).refusal.isEmpty());
    EXPECT_EQ(price(p, 1), m("101"));
}

} // namespace
