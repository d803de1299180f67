/*
 * Checks DayRange::day under time zones where the local day was unusual; each case sets its zone
 * through the LocalZone guard. The bounds must read as 00:00:00 and 23:59:59 of the date, and they
 * must cover Qt's startOfDay and endOfDay even when midnight did not exist. The second test stores
 * six timestamps as text in SQLite and requires BETWEEN over the range to select exactly the four
 * that fall inside the date.
 */
#include "LocalZone.h"

#include "core/DateTimeText.h"
#include "core/DayRange.h"
#include "data/SqliteConnection.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using nopalia::core::DayRange;
using nopalia::test::LocalZone;

namespace {

// Days whose local time is odd, by the zone data the program runs with.
struct OddDay
{
    const char* zone;
    QDate day;
    const char* why;
};

const OddDay OddDays[] = {
    {"America/Mexico_City", QDate(1939, 2, 5), "clocks went from 23:59:59 to 01:00"},
    {"America/Mexico_City", QDate(1950, 2, 12), "clocks went from 23:59:59 to 01:00"},
    {"America/Tijuana", QDate(1942, 4, 24), "clocks went from 23:59:59 to 01:00"},
    {"America/Havana", QDate(2024, 3, 10), "clocks went from 23:59:59 to 01:00"},
    {"America/Chihuahua", QDate(1921, 12, 31), "local mean time ended at 23:54:59"},
    {"America/Mexico_City", QDate(2026, 3, 14), "an ordinary day"},
};

TEST(DayRange, ADayIsEveryTextOfItsDateWhateverTheZoneDidThatDay)
{
    for (const OddDay& c : OddDays) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.day.toString(Qt::ISODate).toStdString() + ": " +
                     c.why);
        const LocalZone zone(c.zone);
        const DayRange range = DayRange::day(c.day);
        const QString date = c.day.toString(Qt::ISODate);
        EXPECT_EQ(nopalia::core::dateTimeText(range.from()), date + " 00:00:00");
        EXPECT_EQ(nopalia::core::dateTimeText(range.to()), date + " 23:59:59");
        // The first and the last instant of the day, as a register stores them.
        EXPECT_LE(range.fromText(), nopalia::core::dateTimeText(c.day.startOfDay()));
        EXPECT_GE(range.toText(), nopalia::core::dateTimeText(c.day.endOfDay()));
    }
}

TEST(DayRange, TheFirstAndLastMinutesOfAnOddDayAreSelectedAndTheNeighboursAreNot)
{
    QTemporaryDir dir;
    nopalia::data::SqliteConnection db(dir.filePath("d.db"),
                                       nopalia::data::SqliteConnection::Mode::Create);
    db.exec("create table t (Fecha datetime)");
    for (const OddDay& c : OddDays) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.day.toString(Qt::ISODate).toStdString());
        const LocalZone zone(c.zone);
        db.exec("delete from t");
        const QString date = c.day.toString(Qt::ISODate);
        // The previous day's last second and the next day's midnight fall outside the range; the
        // other four values lie within the date.
        for (const QString& text :
             {c.day.addDays(-1).toString(Qt::ISODate) + " 23:59:59", date + " 00:30:00",
              nopalia::core::dateTimeText(c.day.startOfDay()), date + " 23:57:00",
              nopalia::core::dateTimeText(c.day.endOfDay()),
              c.day.addDays(1).toString(Qt::ISODate) + " 00:00:00"})
            db.exec("insert into t values (?)", {text});
        const DayRange range = DayRange::day(c.day);
        EXPECT_EQ(db.scalar("select count(*) from t where Fecha between ? and ?",
                            {range.from(), range.to()})
                      .toInt(),
                  4);
    }
}

} // namespace
