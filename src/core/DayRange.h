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
    QDate first;
    QDate last;

    static DayRange of(QDate first, QDate last) { return {first, last}; }
    static DayRange day(QDate d) { return {d, d}; }

    QString fromText() const { return first.toString(QStringLiteral("yyyy-MM-dd")) + " 00:00:00"; }
    QString toText() const { return last.toString(QStringLiteral("yyyy-MM-dd")) + " 23:59:59"; }
    QDateTime from() const { return QDateTime(first, QTime(0, 0, 0)); }
    QDateTime to() const { return QDateTime(last, QTime(23, 59, 59)); }
};

} // namespace nopalia::core
