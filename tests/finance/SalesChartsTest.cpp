/*
 * Checks SalesCharts' chart queries against rows written straight into the sales table
 * Tbl_App_Saldos and the credit-payment table Tbl_App_SaldosCredito. Each test gets a fresh
 * fixture, inserts rows through sale() and payment(), and reads back points grouped by calendar
 * day, by month, by hour of day, or as monthly sales against collections. The expectations fix
 * which rows count: zero and negative totals stay out of the daily points, and Cancelacion rows
 * stay out of the daily points and the monthly sales, while the hourly bars add every row in
 * range. Month labels are checked on their own, with no database.
 */
#include "TestDatabase.h"

#include "finance/SalesCharts.h"

#include <gtest/gtest.h>

using namespace nopalia;
using finance::SalesCharts;

namespace {

core::Money pesos(qint64 p)
{
    return core::Money::fromPesos(p);
}

class SalesChartsTest : public ::testing::Test
{
protected:
    // Inserts one row into Tbl_App_Saldos; fecha must match yyyy-MM-dd HH:mm:ss, since
    // QDateTime::fromString gives an invalid value for any other text, and tipo defaults to Venta,
    // a kind the charts count.
    void sale(const char* fecha, qint64 total, const char* tipo = "Venta")
    {
        t.db().insertRow("Tbl_App_Saldos",
                         {{"Total", QVariant::fromValue(pesos(total))},
                          {"Fecha", QDateTime::fromString(QString::fromLatin1(fecha),
                                                          QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                          {"Tipo", QString::fromLatin1(tipo)}});
    }
    // Inserts a collection into Tbl_App_SaldosCredito with the same date format; every payment is
    // booked to Cliente 1, which no test here reads back.
    void payment(const char* fecha, qint64 cantidad)
    {
        t.db().insertRow("Tbl_App_SaldosCredito",
                         {{"Cantidad", QVariant::fromValue(pesos(cantidad))},
                          {"Fecha", QDateTime::fromString(QString::fromLatin1(fecha),
                                                          QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                          {"Cliente", 1}});
    }
    // Parses the same format as the inserts, so expected timestamps compare equal to stored ones
    // to the second.
    static QDateTime at(const char* text)
    {
        return QDateTime::fromString(QString::fromLatin1(text),
                                     QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }

    test::TestDatabase t;
    // Declared after t because members are built in declaration order and charts is built from
    // t.db().
    SalesCharts charts{t.db()};
};

TEST_F(SalesChartsTest, TheSameDayOfTwoYearsIsOnePointByDayAndTwoByMonth)
{
    sale("2011-03-05 10:00:00", 100);
    sale("2012-03-05 18:30:00", 250);
    sale("2012-03-20 09:00:00", 40);
    sale("2012-02-29 12:00:00", 7); // a leap day shifts the later days of the year
    // The test relies on these bounds being wide enough to take in both years' rows, since the
    // earlier year's sale must show up by month.
    const QDate from = SalesCharts::firstDay(), to = SalesCharts::lastDay();

    // ByDay keys on month and day without the year: the two sales that share month and day across
    // years (100 and 250) merge into one point of 350, stamped with the later sale's time, and the
    // points run in month-day order with the leap day first.
    const auto byDay = charts.sales(from, to, SalesCharts::Grouping::ByDay);
    ASSERT_EQ(byDay.size(), 3);
    EXPECT_EQ(byDay[0].at, at("2012-02-29 12:00:00"));
    EXPECT_EQ(byDay[1].at, at("2012-03-05 18:30:00")); // the latest sale of the day
    EXPECT_EQ(byDay[1].total, pesos(350));
    EXPECT_EQ(byDay[2].total, pesos(40));

    // ByMonth keeps the year, so the earlier year's March (100), the later year's February (7) and
    // its March (250 + 40 = 290) are three points, each stamped with its month's latest sale.
    const auto byMonth = charts.sales(from, to, SalesCharts::Grouping::ByMonth);
    ASSERT_EQ(byMonth.size(), 3);
    EXPECT_EQ(byMonth[0].at, at("2011-03-05 10:00:00"));
    EXPECT_EQ(byMonth[0].total, pesos(100));
    EXPECT_EQ(byMonth[1].total, pesos(7));
    EXPECT_EQ(byMonth[2].at, at("2012-03-20 09:00:00"));
    EXPECT_EQ(byMonth[2].total, pesos(290));
}

TEST_F(SalesChartsTest, EmptyHeadersAndOtherKindsCountOnlyInTheHourlyBars)
{
    sale("2026-05-01 00:00:00", 10);
    sale("2026-05-01 13:15:00", 0);
    sale("2026-05-01 13:45:00", -5);
    sale("2026-05-02 13:05:00", 20);
    sale("2026-05-02 23:59:59", 30, "Cancelacion");
    sale("2026-05-03 00:00:00", 1000); // after the range
    sale("2026-04-30 23:59:59", 1000); // before it
    // Both bounds are whole days: rows from 00:00:00 of from through 23:59:59 of to count, and the
    // 1000-peso rows one second outside stay out.
    const QDate from(2026, 5, 1), to(2026, 5, 2);

    // The first day holds 10, 0 and -5 but its point is 10, and the second day's point is 20
    // without the 30 of Cancelacion.
    const auto points = charts.sales(from, to, SalesCharts::Grouping::ByDay);
    ASSERT_EQ(points.size(), 2);
    EXPECT_EQ(points[0].total, pesos(10));
    EXPECT_EQ(points[1].total, pesos(20));

    // byHour is indexed by hour 0 to 23 and adds every row in range whatever its sign or kind; an
    // hour with no rows reads 0, as hours[12] shows.
    const auto hours = charts.byHour(from, to);
    EXPECT_EQ(hours[0], pesos(10));
    EXPECT_EQ(hours[13], pesos(15)); // 0 - 5 + 20
    EXPECT_EQ(hours[23], pesos(30));
    EXPECT_EQ(hours[12], pesos(0));
}

TEST_F(SalesChartsTest, SalesAgainstCollectionsPerMonthInOrder)
{
    sale("2025-09-10 10:00:00", 100);
    sale("2025-09-11 10:00:00", 50);
    sale("2025-10-01 10:00:00", 80);
    sale("2025-10-01 11:00:00", 999, "Cancelacion");
    payment("2025-09-20 10:00:00", 30);
    payment("2025-11-02 10:00:00", 60); // payments without sales
    payment("2024-12-31 23:00:00", 5);

    // Months come sorted by year, then month, taking each month that has sales or payments or
    // both; the 999-peso Cancelacion in October does not count as a sale.
    const auto months = charts.salesVsCollections();
    ASSERT_EQ(months.size(), 4);
    EXPECT_EQ(months[0].year, 2024);
    // A month with only payments has a ventas that tests false; cobranza does the same in a month
    // with only sales.
    EXPECT_FALSE(months[0].ventas);
    EXPECT_EQ(months[0].cobranza, pesos(5));
    EXPECT_EQ(months[1].month, 9);
    EXPECT_EQ(months[1].ventas, pesos(150));
    EXPECT_EQ(months[1].cobranza, pesos(30));
    EXPECT_EQ(months[2].ventas, pesos(80)); // a month without payments
    EXPECT_FALSE(months[2].cobranza);
    EXPECT_EQ(months[3].cobranza, pesos(60));
}

TEST(SalesChartLabels, MonthAbbreviationsAndTheCollectionsSeptember)
{
    const struct
    {
        int month;
        bool cobranza;
        const char* label;
    } cases[] = {{1, false, "Ene./2025"}, {5, false, "May."},      {8, false, "Ago."},
                 {9, false, "Sep./2025"}, {9, true, "Sept./2025"}, {10, true, "Oct."},
                 {12, false, "Dic."}};
    // Only the label's start is checked, so any text after the prefix is free; January and
    // September carry the year, and September reads Sept. only when cobranza is true.
    for (const auto& c : cases)
        EXPECT_TRUE(SalesCharts::monthLabel(2025, c.month, c.cobranza)
                        .startsWith(QString::fromLatin1(c.label)))
            << c.label;
}

} // namespace
