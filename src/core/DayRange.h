#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace nopalia::core {

// The whole days from `first` to `last`, as every list and report selects
// them: "yyyy-MM-dd 00:00:00" to "yyyy-MM-dd 23:59:59", compared with
// `between` on `Fecha`.
struct DayRange
{
public:
    QDate first;
    QDate last;

    static DayRange of(QDate first, QDate last) { return {first, last}; }
    static DayRange day(QDate d) { return {d, d}; }

    QString fromText() const { return first.toString(QStringLiteral("yyyy-MM-dd")) + " 00:00:00"; }
    QString toText() const { return last.toString(QStringLiteral("yyyy-MM-dd")) + " 23:59:59"; }
    // The first valid moment of the first day: where local midnight does not
    // exist (a clock moved forward at 00:00) the day starts after the gap,
    // never at an invalid time that would bind as an empty bound.
    QDateTime from() const
    {
        const QDateTime midnight(first, QTime(0, 0, 0));
        return midnight.isValid() ? midnight : wholeSeconds(first.startOfDay());
    }
    QDateTime to() const
    {
        const QDateTime last59(last, QTime(23, 59, 59));
        return last59.isValid() ? last59 : wholeSeconds(last.endOfDay());
    }

private:
    static QDateTime wholeSeconds(QDateTime t) { return t.addMSecs(-t.time().msec()); }
};

} // namespace nopalia::core
