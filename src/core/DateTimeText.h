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

// Lists read thousands of these: the fixed form is taken apart by hand,
// anything else goes through Qt's general parser.
inline QDateTime dateTimeFromText(const QString& text)
{
    const auto digits = [&text](int from, int count) {
        int n = 0;
        for (int i = from; i < from + count; ++i) {
            const QChar c = text.at(i);
            if (c < u'0' || c > u'9')
                return -1;
            n = n * 10 + (c.unicode() - u'0');
        }
        return n;
    };
    if (text.size() >= 19 && text.at(4) == u'-' && text.at(7) == u'-' && text.at(10) == u' ' &&
        text.at(13) == u':' && text.at(16) == u':') {
        const QDate date(digits(0, 4), digits(5, 2), digits(8, 2));
        const QTime time(digits(11, 2), digits(14, 2), digits(17, 2));
        if (date.isValid() && time.isValid())
            return QDateTime(date, time);
    }
    QDateTime dt = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    return dt;
}

} // namespace nopalia::core
