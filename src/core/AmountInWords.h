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

// An invoice total in words: the amount to the cent (half away from zero, as
// the currency format shows it), its words, " PESOS ", the two cents digits
// and "/100 M.N." ("MIL DOSCIENTOS TREINTA Y CUATRO PESOS 56/100 M.N.").
// One peso takes the singular: "UN PESO 50/100 M.N.". Out of range:
// AmountInWordsError.
QString totalInWords(Money total);

inline const QString AmountInWordsError = QStringLiteral("ERROR EN ARGUMENTOS");

} // namespace nopalia::core
