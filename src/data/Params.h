#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace nopalia::data {

// Values bound to the `?` placeholders of a statement, in order. Accepted:
// null QVariant, integers, double, bool, QString, QDate, QDateTime,
// QByteArray and core::Money.
using Params = QList<QVariant>;
// Column name (fixed by the code, never typed by a user) and its value.
using Fields = QList<QPair<QString, QVariant>>;

} // namespace nopalia::data
