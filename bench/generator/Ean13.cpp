/*
 * Computes and checks EAN-13 check digits, with weights 1 and 3 alternating from the left. make
 * appends the digit to a prefix and a nine-digit number, e.g. "750" and 1 give 750000000001; the
 * sum 7+15+3 is 25, so the code is 7500000000015.
 */
#include "Ean13.h"

namespace nopalia::bench::Ean13 {

int checkDigit(QStringView twelveDigits)
{
    if (twelveDigits.size() != 12)
        return -1;
    int sum = 0;
    for (qsizetype i = 0; i < 12; ++i) {
        const QChar c = twelveDigits[i];
        if (c < u'0' || c > u'9')
            return -1;
        sum += (c.unicode() - u'0') * (i % 2 == 0 ? 1 : 3);
    }
    // The outer modulo turns a sum ending in 0 into check digit 0 rather than 10.
    return (10 - sum % 10) % 10;
}

bool isValid(QStringView code)
{
    if (code.size() != 13)
        return false;
    const int check = checkDigit(code.first(12));
    return check >= 0 && code[12] == QChar(u'0' + check);
}

QString make(const char* prefix, qint64 number)
{
    QString code =
        QString::fromLatin1(prefix) + QStringLiteral("%1").arg(number, 9, 10, QChar(u'0'));
    code += QChar(u'0' + checkDigit(code));
    return code;
}

} // namespace nopalia::bench::Ean13
