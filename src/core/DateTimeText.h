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

inline QDateTime dateTimeFromText(const QString& text)
{
    QDateTime dt = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    return dt;
}

} // namespace nopalia::core
