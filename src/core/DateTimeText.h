#pragma once

#include <QDateTime>
#include <QString>

namespace nopalia::core {

// The one text form of a date-time the databases store and compare:
// "yyyy-MM-dd HH:mm:ss", local time, whole seconds.
inline QString dateTimeText(const QDateTime& value)
{
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

namespace detail {

template <typename Char> bool readNumber(const Char* p, int count, int& out)
{
    out = 0;
    for (int i = 0; i < count; ++i) {
        const auto c = p[i];
        if (c < '0' || c > '9')
            return false;
        out = out * 10 + int(c - '0');
    }
    return true;
}

// Reads "yyyy-MM-dd HH:mm:ss" (a 'T' between date and time, fractions and a
// zone suffix are passed over) or "yyyy-MM-dd" digit by digit: lists read
// thousands of dates, and a format-driven parse costs many times the
// engine's own reading of the row.
template <typename Char> QDateTime dateTimeFromChars(const Char* p, qsizetype n)
{
    int y = 0, mo = 0, d = 0;
    if (n < 10 || p[4] != '-' || p[7] != '-' || !readNumber(p, 4, y) || !readNumber(p + 5, 2, mo) ||
        !readNumber(p + 8, 2, d))
        return {};
    const QDate date(y, mo, d);
    if (!date.isValid())
        return {};
    int h = 0, mi = 0, s = 0;
    if (n >= 19 && (p[10] == ' ' || p[10] == 'T') && p[13] == ':' && p[16] == ':' &&
        readNumber(p + 11, 2, h) && readNumber(p + 14, 2, mi) && readNumber(p + 17, 2, s) &&
        QTime::isValid(h, mi, s))
        return QDateTime(date, QTime(h, mi, s));
    return QDateTime(date, QTime(0, 0));
}

} // namespace detail

inline QDateTime dateTimeFromText(const QString& text)
{
    return detail::dateTimeFromChars(text.utf16(), text.size());
}

inline QDateTime dateTimeFromText(const char* text, qsizetype size)
{
    return detail::dateTimeFromChars(text, size);
}

} // namespace nopalia::core
