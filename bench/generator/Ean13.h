#pragma once

#include <QString>

namespace nopalia::bench {

// EAN-13 bar codes: twelve data digits and the check digit of the standard
// (weights 1 and 3 from the left, modulo 10).
namespace Ean13 {
// Check digit (0-9) of twelve digits; -1 when the text is not twelve digits.
int checkDigit(QStringView twelveDigits);
// True for thirteen digits whose last one is the check digit of the rest.
bool isValid(QStringView code);
// The code with `prefix` (three digits, e.g. "750" for Mexico) followed by
// `number` zero-padded to nine digits and the check digit.
QString make(const char* prefix, qint64 number);
} // namespace Ean13

} // namespace nopalia::bench
