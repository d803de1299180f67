/*
 * Checks that the dialect's yearMonthKey, monthDayKey and hourKey SQL fragments, applied to a
 * stored Fecha, read as zero-padded "YYYY-MM", zero-padded "MM-DD" and an integer hour on
 * whichever engine TestDatabase opens.
 */
#include "TestDatabase.h"

#include "data/Connection.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace nopalia;

namespace {

// The grouping keys of a date-time read the same on both engines, at the
// edges of a day and of a year.
TEST(DialectKeys, YearMonthMonthDayAndHourOfStoredDateTimes)
{
    test::TestDatabase t;
    data::Connection& db = t.db();
    const data::Dialect& d = db.dialect();
    // The cases are a leap-day midnight, the last second of a year, and a one-digit month, day and
    // hour that must come back padded ("03-05") or as 9.
    const struct
    {
        QDateTime at;
        const char* yearMonth;
        const char* monthDay;
        int hour;
    } cases[] = {
        {QDateTime(QDate(2012, 2, 29), QTime(0, 0, 0)), "2012-02", "02-29", 0},
        {QDateTime(QDate(2011, 12, 31), QTime(23, 59, 59)), "2011-12", "12-31", 23},
        {QDateTime(QDate(2026, 3, 5), QTime(9, 5, 7)), "2026-03", "03-05", 9},
    };
    for (const auto& c : cases) {
        const qint64 id = db.insertRow("Tbl_App_Saldos", {{"Fecha", c.at}, {"Tipo", "Venta"}});
        // The key fragments are spliced in as SQL text, while the row id is bound as a parameter.
        const data::Rows r = db.query(QStringLiteral("select ") + d.yearMonthKey("Fecha") +
                                          QStringLiteral(" as ym, ") + d.monthDayKey("Fecha") +
                                          QStringLiteral(" as md, ") + d.hourKey("Fecha") +
                                          QStringLiteral(" as h from Tbl_App_Saldos where Id = ?"),
                                      {id});
        ASSERT_EQ(r.size(), 1);
        EXPECT_EQ(r.first().text("ym"), QString::fromLatin1(c.yearMonth));
        EXPECT_EQ(r.first().text("md"), QString::fromLatin1(c.monthDay));
        EXPECT_EQ(r.first().integer("h"), c.hour);
    }
}

} // namespace
