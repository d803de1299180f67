#pragma once

#include "core/Money.h"
#include "reports/Template.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>

namespace nopalia::reports {

// Conversions and text forms of the values expressions work with: null,
// bool, whole numbers, doubles, text, dates and times, and core::Money.
namespace value {

bool isMoney(const QVariant& v);
bool isNumber(const QVariant& v); // whole, double, money or bool
bool isWhole(const QVariant& v);
core::Money toMoney(const QVariant& v);
double toDouble(const QVariant& v);
QDateTime toDateTime(const QVariant& v);
bool toBool(const QVariant& v);
QString toText(const QVariant& v, const QLocale& locale);

// "#,##0.00", "0.###", "$#,##0.00;($#,##0.00)"; also "%2.2n" / "%2.2f" / "%2.2m".
QString formatFloat(const QString& pattern, double number, const QLocale& locale);
// The same for an amount, from its exact value (halves rounded away from zero).
QString formatFloat(const QString& pattern, core::Money number, const QLocale& locale);
// "dd/mm/yyyy hh:nn:ss", "dddd d 'de' mmmm", "hh:nn am/pm".
QString formatDateTime(const QString& pattern, const QDateTime& when, const QLocale& locale);
// The text of one [expression] of a memo with that display format.
QString display(const QVariant& v, const DisplayFormat& format, const QLocale& locale);

} // namespace value

} // namespace nopalia::reports
