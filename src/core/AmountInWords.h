#pragma once

#include "core/Money.h"

#include <QString>

namespace nopalia::core {

// Upper-case Spanish words for the whole pesos of an amount, as printed on
// invoices and payment receipts ("MIL DOSCIENTOS TREINTA Y CUATRO"). The
// cents are never put into words: callers add " PESOS ", the two cents digits
// and "/100 M.N.". Amounts below zero or above 999,999,999,999.99 give
// AmountInWordsError.
QString amountInWords(Money amount);

inline const QString AmountInWordsError = QStringLiteral("ERROR EN ARGUMENTOS");

} // namespace nopalia::core
