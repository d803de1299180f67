/*
 * Checks settleLocalTimeZone. When TZ already names a zone, the function leaves it alone. When TZ
 * is unset, it points TZ at /etc/localtime if that file exists, while the local offsets and
 * wall-clock times stay the same. At the end TZ is restored and tzset is called again, so later
 * tests run in the zone they started with.
 */
#include "LocalZone.h"

#include "core/LocalTime.h"

#include <QDateTime>
#include <QFileInfo>

#include <gtest/gtest.h>

using nopalia::core::settleLocalTimeZone;
using nopalia::test::LocalZone;

namespace {

TEST(LocalTime, SettlingNamesTheSystemZoneKeepsItsOffsetsAndLeavesAChosenZoneAlone)
{
    {
        const LocalZone chosen("America/Mexico_City");
        settleLocalTimeZone();
        EXPECT_EQ(qgetenv("TZ"), QByteArray("America/Mexico_City"));
    }
    const QByteArray old = qgetenv("TZ");
    const bool had = qEnvironmentVariableIsSet("TZ");
    // TZ is unset and tzset is called so that the reference offsets are measured under the system
    // default.
    qunsetenv("TZ");
    tzset();
    // A January moment and a July moment are used so that both halves of a year with daylight
    // saving are compared.
    const QList<QDateTime> moments = {QDateTime(QDate(2026, 1, 15), QTime(9, 30)),
                                      QDateTime(QDate(2026, 7, 15), QTime(23, 59, 59))};
    QList<int> offsets;
    for (const QDateTime& m : moments)
        offsets << m.offsetFromUtc();

    settleLocalTimeZone();
    tzset();
    if (QFileInfo::exists(QStringLiteral("/etc/localtime"))) {
        EXPECT_EQ(qgetenv("TZ"), QByteArray(":/etc/localtime"));
    }
    for (qsizetype i = 0; i < moments.size(); ++i) {
        const QDateTime again(moments[i].date(), moments[i].time());
        EXPECT_EQ(again.offsetFromUtc(), offsets[i]) << i;
        EXPECT_EQ(again.time(), moments[i].time()) << i;
    }

    if (had)
        qputenv("TZ", old);
    else
        qunsetenv("TZ");
    tzset();
}

} // namespace
