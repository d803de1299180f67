#include "LocalZone.h"

#include "core/DayRange.h"

#include <gtest/gtest.h>

using nopalia::core::DayRange;
using nopalia::test::LocalZone;

namespace {

TEST(DayRange, ADayWithoutMidnightStartsAtItsFirstValidMoment)
{
    // Clocks went from 23:59:59 straight to 01:00 on these days.
    const struct
    {
        const char* zone;
        QDate day;
    } cases[] = {
        {"America/Havana", QDate(2024, 3, 10)},
        {"America/Mexico_City", QDate(1939, 2, 5)},
        {"America/Mexico_City", QDate(1950, 2, 12)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.day.toString(Qt::ISODate).toStdString());
        const LocalZone zone(c.zone);
        ASSERT_FALSE(QDateTime(c.day, QTime(0, 0)).isValid() &&
                     QDateTime(c.day, QTime(0, 0)).time() == QTime(0, 0))
            << "the zone data no longer skips this midnight";
        const DayRange range = DayRange::day(c.day);
        ASSERT_TRUE(range.from().isValid());
        EXPECT_EQ(range.from().date(), c.day);
        EXPECT_EQ(range.from().time(), QTime(1, 0));
        EXPECT_EQ(range.to(), QDateTime(c.day, QTime(23, 59, 59)));
    }
}

TEST(DayRange, AnOrdinaryDayRunsFromMidnightToTheLastSecond)
{
    const LocalZone zone("America/Mexico_City");
    const DayRange range = DayRange::of(QDate(2026, 3, 14), QDate(2026, 3, 15));
    EXPECT_EQ(range.from(), QDateTime(QDate(2026, 3, 14), QTime(0, 0)));
    EXPECT_EQ(range.to(), QDateTime(QDate(2026, 3, 15), QTime(23, 59, 59)));
}

} // namespace
