#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace nopalia::core {

// The whole days from `first` to `last`, as every list and report selects
// them: "yyyy-MM-dd 00:00:00" to "yyyy-MM-dd 23:59:59", compared with
// `between` on `Fecha`.
//
// Dates are stored as local wall-clock text and both engines compare a bound
// as that text, so a day is every text of its dates, whatever the zone did
// that day: where it skipped midnight (clocks went from 23:59:59 to 01:00)
// or ended the day early (a change from local mean time at 23:54:59), the
// first and last instants of the day still lie inside, and so does a row a
// register wrote with other zone data. from() and to() carry those texts as
// date-times whose fields no zone moves (UTC); they are bounds to bind, not
// instants to compare with a local date-time.
struct DayRange
{
public:
    QDate first;
    QDate last;

    static DayRange of(QDate first, QDate last) { return {first, last}; }
    static DayRange day(QDate d) { return {d, d}; }

    QString fromText() const { return first.toString(QStringLiteral("yyyy-MM-dd")) + " 00:00:00"; }
    QString toText() const { return last.toString(QStringLiteral("yyyy-MM-dd")) + " 23:59:59"; }
    QDateTime from() const { return QDateTime(first, QTime(0, 0, 0), Qt::UTC); }
    QDateTime to() const { return QDateTime(last, QTime(23, 59, 59), Qt::UTC); }
};

} // namespace nopalia::core
