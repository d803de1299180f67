/*
 * Checks three things against a fresh TestDatabase per test: date-times written to Tbl_App_Saldos
 * come back unchanged and compare equal in SQL, date text is parsed field by field with impossible
 * dates rejected, and a PagedQuery read page by page gives exactly the rows of its whole result in
 * the same order. addSale inserts one balance row with a default Money total and returns its new
 * id. The tests use that id to read a row back or to compare orders.
 */
#include "TestDatabase.h"

#include "core/DateTimeText.h"
#include "core/Money.h"
#include "data/PagedQuery.h"
#include "data/Transaction.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace nopalia;
using nopalia::test::TestDatabase;

namespace {

class DateAndPagingTest : public ::testing::Test
{
protected:
    TestDatabase t;
    // Members are initialised in declaration order, so t must stay declared above db; otherwise db
    // would bind to a TestDatabase not yet built.
    data::Connection& db = t.db();

    // The type defaults to "Venta". The paging test passes "Compra" for rows its filter must leave
    // out.
    qint64 addSale(const QDateTime& when, const char* tipo = "Venta")
    {
        return db.insertRow("Tbl_App_Saldos", {{"Total", QVariant::fromValue(core::Money())},
                                               {"Fecha", when},
                                               {"Tipo", QString::fromLatin1(tipo)},
                                               {"Usuario", 1}});
    }
};

TEST_F(DateAndPagingTest, DatesComeBackAsWrittenAtTheEdgesOfTheDay)
{
    const QList<QDateTime> cases = {
        QDateTime(QDate(2024, 2, 29), QTime(0, 0, 0)),    // leap day, midnight
        QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)), // leap day, last second
        QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59)),
        QDateTime(QDate(2024, 1, 1), QTime(0, 0, 0)),
        QDateTime(QDate(2026, 7, 4), QTime(12, 5, 9)),
    };
    // The cases cover midnight and the last second of a leap day, and both sides of a change of
    // year.
    for (const QDateTime& when : cases) {
        const qint64 id = addSale(when);
        const data::Rows rows = db.query("select Fecha from Tbl_App_Saldos where Id = ?", {id});
        ASSERT_EQ(rows.size(), 1);
        // Streams the written date as text, so a failure names the case that broke.
        EXPECT_EQ(rows.first().dateTime("Fecha"), when) << core::dateTimeText(when).toStdString();
        // The value must come back typed as a date-time, not as text that merely converts to an
        // equal value.
        EXPECT_EQ(rows.first().value("Fecha").typeId(), QMetaType::QDateTime);
        // The engine compares the stored value as the same instant.
        EXPECT_EQ(
            db.scalar("select count(*) from Tbl_App_Saldos where Id = ? and Fecha = ?", {id, when})
                .toInt(),
            1);
    }
}

TEST_F(DateAndPagingTest, DateTextIsReadFieldByField)
{
    struct Case
    {
        const char* text;
        QDateTime expected;
    };
    // Fractional seconds are dropped (".250" reads as exactly 10:20:30), and a date alone means
    // midnight. A month not written with two digits, a day the calendar lacks, letters and empty
    // text each give a null QDateTime.
    const Case cases[] = {
        {"2024-02-29 23:59:59", QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59))},
        {"2024-02-29T00:00:00", QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
        {"2024-03-01 10:20:30.250", QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30))},
        {"2024-03-01", QDateTime(QDate(2024, 3, 1), QTime(0, 0))},
        {"2023-02-29 10:00:00", QDateTime()}, // no such day
        {"2024-13-01", QDateTime()},
        {"2024-1-01 10:00:00", QDateTime()},
        {"abcd-ef-gh", QDateTime()},
        {"", QDateTime()},
    };
    for (const Case& c : cases) {
        const QByteArray text(c.text);
        // The pointer-and-length form and the QString form must agree on every case.
        EXPECT_EQ(core::dateTimeFromText(text.constData(), text.size()), c.expected) << c.text;
        EXPECT_EQ(core::dateTimeFromText(QString::fromLatin1(text)), c.expected) << c.text;
    }
}

// Sales several to a second, out of order of number, with other kinds mixed
// in: the pages joined are the whole list, row for row.
TEST_F(DateAndPagingTest, PagesJoinedAreTheWholeQueryInItsOrder)
{
    const QDateTime start(QDate(2024, 2, 28), QTime(23, 59, 50));
    {
        // All 53 inserts go in one transaction, committed before any query reads them.
        data::Transaction tx(db);
        for (int i = 0; i < 53; ++i)
            addSale(start.addSecs((i * 7) % 23), i % 5 == 0 ? "Compra" : "Venta");
        tx.commit();
    }
    for (const auto direction :
         {data::PagedQuery::Direction::Descending, data::PagedQuery::Direction::Ascending}) {
        // The page sizes are one row per page, exactly six pages of 7, one page holding all 42,
        // and a page larger than the result.
        for (const int pageSize : {1, 7, 42, 500}) {
            // Id is listed after Fecha among the keys given, so rows sharing a second still have a
            // single order for the pages to follow.
            data::PagedQuery q(
                db, "select Id, Fecha, Tipo from tbl_app_saldos where lower(tipo) = ?",
                {QStringLiteral("venta")}, {{"fecha", "Fecha"}, {"id", "Id"}}, direction, pageSize);
            // The whole result is taken from the same query object, and paging is still expected
            // to start from the first row after it.
            const data::Rows whole = q.all();
            QList<qint64> paged;
            // Paging stops at the first empty page, and atEnd must then report the end.
            for (data::Rows page = q.next(); !page.isEmpty(); page = q.next()) {
                EXPECT_LE(page.size(), pageSize);
                for (const data::Row& r : page)
                    paged << r.integer("Id");
            }
            EXPECT_TRUE(q.atEnd());
            QList<qint64> expected;
            for (const data::Row& r : whole)
                expected << r.integer("Id");
            EXPECT_EQ(expected.size(), 42);
            // Comparing ids in order catches a page boundary that skips or repeats a row inside a
            // shared second.
            EXPECT_EQ(paged, expected) << "page size " << pageSize;
        }
    }
}

} // namespace
