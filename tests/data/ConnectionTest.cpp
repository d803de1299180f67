/*
 * Exercises data::Connection on whichever engine TestDatabase opens. It covers name case, boolean
 * and money binding, and day ranges including a day with no midnight. It also covers case- and
 * accent-blind matching, transactions with nesting and rollback on error, and concurrent writers
 * on separate connections. The addSale helper writes one Tbl_App_Saldos row with the given time,
 * total and cut flag. The thread tests collect errors under a mutex and report them once both
 * threads are joined.
 */
#include "LocalZone.h"
#include "TestDatabase.h"

#include "core/DayRange.h"
#include "core/Money.h"
#include "data/DbError.h"
#include "data/Transaction.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

using namespace nopalia;
using nopalia::test::TestDatabase;

namespace {

class ConnectionTest : public ::testing::Test
{
protected:
    TestDatabase t;
    data::Connection& db = t.db();

    // Money goes through QVariant::fromValue so the connection binds it as Money; Tipo is fixed at
    // "Venta" and Usuario at 1.
    qint64 addSale(data::Connection& c, const QDateTime& when, core::Money total,
                   bool corte = false)
    {
        return c.insertRow("Tbl_App_Saldos", {{"Total", QVariant::fromValue(total)},
                                              {"Fecha", when},
                                              {"Tipo", QStringLiteral("Venta")},
                                              {"Corte", corte},
                                              {"Usuario", 1}});
    }
};

// The insert names the table and columns in lower case and the select in other cases, yet both
// reach the same row. Row lookups by column name ignore case too. An unknown column throws DbError
// instead of returning an empty value.
TEST_F(ConnectionTest, TableAndColumnNamesMatchWithoutRegardToCase)
{
    db.exec("insert into tbl_app_saldos (total, tipo) values (?, ?)",
            {QVariant::fromValue(core::Money::fromPesos(5)), QStringLiteral("Venta")});
    const auto rows = db.query("SELECT TOTAL, Tipo FROM Tbl_App_Saldos");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().money("Total"), core::Money::fromPesos(5));
    EXPECT_EQ(rows.first().text("tipo"), "Venta");
    EXPECT_THROW(rows.first().value("NoSuchColumn"), data::DbError);
}

// A bound false and the dialect's true literal each match exactly one of the two rows, and the
// value read back has Bool type, not an integer.
TEST_F(ConnectionTest, BooleansBindAndCompareOnBothEngines)
{
    addSale(db, QDateTime::currentDateTime(), core::Money::fromPesos(1), false);
    addSale(db, QDateTime::currentDateTime(), core::Money::fromPesos(2), true);
    EXPECT_EQ(db.scalar("select count(*) from tbl_app_saldos where corte = ?", {false}).toInt(), 1);
    EXPECT_EQ(
        db.scalar("select count(*) from tbl_app_saldos where corte = " + db.dialect().trueLiteral())
            .toInt(),
        1);
    const auto rows = db.query("select Corte from tbl_app_saldos order by Total");
    EXPECT_FALSE(rows[0].boolean("Corte"));
    EXPECT_TRUE(rows[1].boolean("Corte"));
    EXPECT_EQ(rows[1].value("Corte").typeId(), QMetaType::Bool);
}

TEST_F(ConnectionTest, ADayWithoutMidnightSelectsOnlyItsOwnRows)
{
    // Havana moved its clocks from 00:00 to 01:00 on 2024-03-10: the range
    // starts at 01:00, never at an empty bound that takes every earlier row.
    const test::LocalZone zone("America/Havana");
    const QDate day(2024, 3, 10);
    addSale(db, QDateTime(day.addDays(-1), QTime(12, 0)), core::Money::fromPesos(1));
    addSale(db, QDateTime(day, QTime(12, 0)), core::Money::fromPesos(2));
    addSale(db, QDateTime(day.addDays(1), QTime(0, 0)), core::Money::fromPesos(4));
    // Of 1 on the day before, 2 at noon and 4 at the next midnight, only the 2 lies inside the
    // day's range.
    const auto range = core::DayRange::day(day);
    EXPECT_EQ(db.query("select sum(Total) as t from Tbl_App_Saldos where Fecha between ? and ?",
                       {range.from(), range.to()})
                  .first()
                  .money("t"),
              core::Money::fromPesos(2));
}

// Rows at 00:00:00 and 23:59:59 of the day count (1 + 2 = 3), while the next midnight (4) and the
// previous 23:59:59 (8) do not. Bounds given as text and as QDateTime must give the same sum.
TEST_F(ConnectionTest, DayRangeTakesTheWholeLastDayAndNothingOfTheNext)
{
    const QDate day(2026, 3, 14);
    addSale(db, QDateTime(day, QTime(0, 0, 0)), core::Money::fromPesos(1));
    addSale(db, QDateTime(day, QTime(23, 59, 59)), core::Money::fromPesos(2));
    addSale(db, QDateTime(day.addDays(1), QTime(0, 0, 0)), core::Money::fromPesos(4));
    addSale(db, QDateTime(day.addDays(-1), QTime(23, 59, 59)), core::Money::fromPesos(8));
    const auto range = core::DayRange::day(day);
    for (const QVariantList& bounds :
         {QVariantList{range.fromText(), range.toText()}, QVariantList{range.from(), range.to()}}) {
        const auto total =
            db.query("select sum(Total) as t from Tbl_App_Saldos where Fecha between ? and ?",
                     bounds)
                .first()
                .money("t");
        EXPECT_EQ(total, core::Money::fromPesos(3));
    }
    // The earliest row reads back as exactly the stored previous-day 23:59:59, and the dialect's
    // year, month and day expressions pick out the same two rows as the range.
    const auto rows = db.query("select Fecha from Tbl_App_Saldos order by Fecha");
    EXPECT_EQ(rows.first().dateTime("Fecha"), QDateTime(day.addDays(-1), QTime(23, 59, 59)));
    EXPECT_EQ(db.scalar("select count(*) from Tbl_App_Saldos where " + db.dialect().year("Fecha") +
                            " = ? and " + db.dialect().month("Fecha") + " = ? and " +
                            db.dialect().day("Fecha") + " = ?",
                        {2026, 3, 14})
                  .toInt(),
              2);
}

// A thousand sales of 0.1 must sum to exactly 100, which binary floating point would not give, so
// the engine's sum is converted back to Money for an exact compare.
TEST_F(ConnectionTest, MoneySumsAreExact)
{
    for (int i = 0; i < 1000; ++i)
        addSale(db, QDateTime::currentDateTime(), *core::Money::fromText(u"0.1"));
    const QVariant sum = db.scalar("select sum(total) from tbl_app_saldos");
    EXPECT_EQ(data::convert::money(sum), core::Money::fromPesos(100));
}

// Quotes, a semicolon and SQL keywords in the name come back unchanged because the value goes in
// as a bound parameter, not as part of the statement text.
TEST_F(ConnectionTest, TextIsStoredExactlyAsTyped)
{
    const QString name = QStringLiteral("O'Brien \"El Güero\"; DROP TABLE Tbl_App_Clientes; --");
    const qint64 id = db.insertRow("Tbl_App_Clientes", {{"Nombre", name}});
    EXPECT_EQ(db.scalar("select Nombre from Tbl_App_Clientes where Id = ?", {id}).toString(), name);
}

// "jamon" and "JAMÓN" both find the two ham names. containsPattern makes % and _ match only
// themselves, so each finds one name.
TEST_F(ConnectionTest, ContainsIgnoresCaseAndAccents)
{
    for (const char* n : {"Jamón Serrano", "JAMON de pavo", "Queso", "100% natural", "a_b"})
        db.insertRow("Tbl_App_Productos", {{"Nombre", QString::fromUtf8(n)}});
    auto count = [&](const QString& typed) {
        return db
            .scalar("select count(*) from Tbl_App_Productos where " +
                        db.dialect().contains("Nombre"),
                    {data::Dialect::containsPattern(typed)})
            .toInt();
    };
    EXPECT_EQ(count(QStringLiteral("jamon")), 2);
    EXPECT_EQ(count(QStringLiteral("JAMÓN")), 2);
    EXPECT_EQ(count(QStringLiteral("queso")), 1);
    EXPECT_EQ(count(QStringLiteral("%")), 1); // a literal percent sign, not a wildcard
    EXPECT_EQ(count(QStringLiteral("_")), 1);
}

TEST_F(ConnectionTest, SqliteFoldsStoredTextAsDialectFoldDoes)
{
    if (db.engine() != data::Engine::Sqlite)
        GTEST_SKIP() << "nopalia_fold is SQLite's";
    // Plain ASCII, every Latin-1 letter, and text past Latin-1 (Greek,
    // Turkish dotted I, a euro sign): the engine's folding of a stored name
    // must equal Dialect::fold, which in-memory filters use.
    QString latin;
    for (char16_t c = 0xC0; c <= 0xFF; ++c)
        latin += QChar(c);
    const QString names[] = {QStringLiteral("AZÚCAR Morena ñandú"), latin,
                             QString::fromUtf8("ΣΟΦΊΑ İstanbul 5 € Çajón")};
    for (const QString& name : names)
        EXPECT_EQ(db.scalar("select nopalia_fold(?)", {name}).toString(), data::Dialect::fold(name))
            << name.toStdString();
}

// Leaving the scope without commit() undoes the insert. In the second block, the failing statement
// throws before commit(), the destructor rolls back the earlier insert, and the connection ends
// outside any transaction.
TEST_F(ConnectionTest, UncommittedTransactionLeavesNothing)
{
    {
        data::Transaction tx(db);
        addSale(db, QDateTime::currentDateTime(), core::Money::fromPesos(1));
    }
    EXPECT_EQ(db.scalar("select count(*) from Tbl_App_Saldos").toInt(), 0);

    try {
        data::Transaction tx(db);
        addSale(db, QDateTime::currentDateTime(), core::Money::fromPesos(1));
        db.exec("insert into no_such_table (x) values (1)");
        tx.commit();
    } catch (const data::DbError&) {
    }
    EXPECT_EQ(db.scalar("select count(*) from Tbl_App_Saldos").toInt(), 0);
    EXPECT_FALSE(db.inTransaction());
}

// The inner transaction ends without commit(), so only its sale of 2 is undone; the outer commit
// keeps the sale of 1.
TEST_F(ConnectionTest, NestedTransactionRollsBackOnlyItsOwnWork)
{
    data::Transaction outer(db);
    addSale(db, QDateTime::currentDateTime(), core::Money::fromPesos(1));
    {
        data::Transaction inner(db);
        addSale(db, QDateTime::currentDateTime(), core::Money::fromPesos(2));
    }
    outer.commit();
    EXPECT_EQ(db.scalar("select count(*) from Tbl_App_Saldos").toInt(), 1);
}

// A separate connection sees the row right after commit(), so the commit reached the database
// itself.
TEST_F(ConnectionTest, CommittedWorkIsSeenByAnotherConnection)
{
    auto other = t.openAnother();
    data::Transaction tx(db);
    addSale(db, QDateTime::currentDateTime(), core::Money::fromPesos(1));
    tx.commit();
    EXPECT_EQ(other->scalar("select count(*) from Tbl_App_Saldos").toInt(), 1);
}

TEST_F(ConnectionTest, EachRegisterReadsBackItsOwnDocumentNumber)
{
    // Two registers insert headers at the same moment; each number read back
    // must be the row that register wrote.
    constexpr int perRegister = 60;
    auto registerA = t.openAnother();
    auto registerB = t.openAnother();
    QList<QPair<qint64, int>> seenA;
    QList<QPair<qint64, int>> seenB;
    // An error inside a thread is kept for the test to report, not thrown
    // there, where it would end the whole test program.
    QStringList errors;
    std::mutex errorsLock;
    // Each thread tags its rows through Descuento and keeps the id insertRow returned; seenA and
    // seenB each belong to one thread, so only errors needs the lock.
    auto work = [&](data::Connection* c, int marker, QList<QPair<qint64, int>>* seen) {
        try {
            for (int i = 0; i < perRegister; ++i) {
                const qint64 id =
                    c->insertRow("Tbl_App_Saldos", {{"Descuento", marker}, {"Tipo", "Venta"}});
                seen->append({id, marker});
            }
        } catch (const data::DbError& e) {
            const std::lock_guard lock(errorsLock);
            errors << e.message();
        }
    };
    std::thread a(work, registerA.get(), 1, &seenA);
    std::thread b(work, registerB.get(), 2, &seenB);
    a.join();
    b.join();
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
    // Each id must hold its own thread's marker, and the 2 × 60 = 120 ids must all be distinct.
    for (const auto& [id, marker] : seenA + seenB)
        EXPECT_EQ(db.scalar("select Descuento from Tbl_App_Saldos where Id = ?", {id}).toInt(),
                  marker);
    EXPECT_EQ(db.scalar("select count(distinct Id) from Tbl_App_Saldos").toInt(), 2 * perRegister);
}

// Two connections each make 100 decrements of 1.5, each in its own transaction, and every one must
// land: 1000 − 200 × 1.5 = 700. The update subtracts from the stored value, so neither register
// overwrites the other's result.
TEST_F(ConnectionTest, RelativeStockUpdatesFromTwoRegistersLoseNothing)
{
    const qint64 id =
        db.insertRow("Tbl_App_Productos", {{"Nombre", "Refresco"}, {"Existencia", 1000.0}});
    auto registerA = t.openAnother();
    auto registerB = t.openAnother();
    QStringList errors;
    std::mutex errorsLock;
    auto sell = [&](data::Connection* c) {
        try {
            for (int i = 0; i < 100; ++i) {
                data::Transaction tx(*c);
                c->exec("update Tbl_App_Productos set Existencia = Existencia - ? where Id = ?",
                        {1.5, id});
                tx.commit();
            }
        } catch (const data::DbError& e) {
            const std::lock_guard lock(errorsLock);
            errors << e.message();
        }
    };
    std::thread a(sell, registerA.get());
    std::thread b(sell, registerB.get());
    a.join();
    b.join();
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
    EXPECT_DOUBLE_EQ(
        db.scalar("select Existencia from Tbl_App_Productos where Id = ?", {id}).toDouble(), 700.0);
}

// The engine's message must name the missing table, and the count that follows shows the same
// connection still answers queries.
TEST_F(ConnectionTest, EngineErrorsArriveAsDbErrorWithTheEngineMessage)
{
    try {
        db.query("select * from tbl_no_existe");
        FAIL() << "no error";
    } catch (const data::DbError& e) {
        EXPECT_TRUE(e.message().contains("tbl_no_existe", Qt::CaseInsensitive))
            << e.message().toStdString();
    }
    // The connection stays usable after an error.
    EXPECT_EQ(db.scalar("select count(*) from Tbl_App_Saldos").toInt(), 0);
}

} // namespace
