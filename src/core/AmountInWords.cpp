/*
 * Spells out the whole-peso part of a Money amount in upper-case Spanish words. amountInWords()
 * turns it into twelve digits and speaks each one by its place in a group of three, adding MIL or
 * MILLON(ES) after groups, and returns AmountInWordsError when the amount is out of range.
 * totalInWords() rounds to cents, spells the pesos and appends the cents in the form "NN/100
 * M.N.".
 */
#include "core/AmountInWords.h"

#include <array>

namespace nopalia::core {

namespace {

// Index 1 is empty because 1 in the hundreds place becomes CIEN or CIENTO in the code.
const std::array<const char*, 10> Hundreds = {"",
                                              "",
                                              "DOSCIENTOS ",
                                              "TRESCIENTOS ",
                                              "CUATROCIENTOS ",
                                              "QUINIENTOS ",
                                              "SEISCIENTOS ",
                                              "SETECIENTOS ",
                                              "OCHOCIENTOS ",
                                              "NOVECIENTOS "};
// DIEZ is used only when the units digit is 0; 11 to 19 come from Teens.
const std::array<const char*, 10> Tens = {"",          "DIEZ ",      "VEINTE ",  "TREINTA ",
                                          "CUARENTA ", "CINCUENTA ", "SESENTA ", "SETENTA ",
                                          "OCHENTA ",  "NOVENTA "};
const std::array<const char*, 10> Teens = {"",           "ONCE ",      "DOCE ",      "TRECE ",
                                           "CATORCE ",   "QUINCE ",    "DIECISEIS ", "DIECISIETE ",
                                           "DIECIOCHO ", "DIECINUEVE "};
const std::array<const char*, 10> Units = {"",       "UN ",   "DOS ",   "TRES ", "CUATRO ",
                                           "CINCO ", "SEIS ", "SIETE ", "OCHO ", "NUEVE "};

} // namespace

QString amountInWords(Money amount)
{
    const std::int64_t a = amount.raw();
    if (a < 0 || a > 9'999'999'999'999'900LL)
        return AmountInWordsError;

    // Twelve digits with leading zeros, scanned left to right; each position
    // speaks according to its place in its group of three.
    const QString d = QString::number(a / Money::Scale).rightJustified(12, u'0');
    auto digit = [&](int i) {
        return d[i - 1].unicode() - u'0';
    }; // i is 1-based
    auto digitsAre = [&](int from, int to, const char* text) {
        return d.mid(from - 1, to - from + 1) == QLatin1String(text);
    };

    QString words;
    bool started = false;
    for (int i = 1; i <= 12; ++i) {
        const int di = digit(i);
        // Leading zeros are skipped, so nothing is spoken until the first non-zero digit.
        if (!started && di == 0)
            continue;
        started = true;
        switch ((i - 1) % 3) {
        case 0: // hundreds
            // Example: 100 gives "CIEN" and 101 gives "CIENTO UN".
            if (di == 1)
                words += (digit(i + 1) == 0 && digit(i + 2) == 0) ? "CIEN " : "CIENTO ";
            else
                words += Hundreds[di];
            break;
        case 1: { // tens
            const int next = digit(i + 1);
            if (di == 0)
                break;
            // A units digit of 0 takes the bare tens word. 1x comes from Teens, and VEINTI has no
            // space, so the unit joins it (VEINTITRES). Tens from 30 up get "Y ", as in "TREINTA Y
            // UN".
            if (next == 0)
                words += Tens[di];
            else if (di == 1)
                words += Teens[next];
            else if (di == 2)
                words += "VEINTI";
            else
                words += QString::fromLatin1(Tens[di]) + "Y ";
            break;
        }
        default: { // units, then the group's name
            const int previous = digit(i - 1);
            const bool loneOneOfThousands = (i == 3 || i == 9) && digitsAre(i - 2, i, "001");
            // The unit is skipped after a 1 in the tens place, because DIEZ or the teen word
            // already covers it. It is also skipped for a lone 1 in a thousands group, so 1000
            // reads "MIL" rather than "UN MIL".
            if (di != 0 && previous != 1 && !loneOneOfThousands)
                words += Units[di];
            // Example: 1000000000 pads to "001000000000". Position 3 adds "MIL", and at position 6
            // the first six digits are "001000", not "000001", so the result is "MIL MILLONES".
            if ((i == 3 || i == 9) && !digitsAre(i - 2, i, "000"))
                words += "MIL ";
            else if (i == 6)
                words += digitsAre(1, 6, "000001") ? "MILLON " : "MILLONES ";
            break;
        }
        }
    }
    // An amount of zero never starts speaking, so it reads CERO.
    if (words.isEmpty())
        words = QStringLiteral("CERO ");
    // Every word ends with a space, and trimming removes the last one.
    return words.trimmed();
}

QString totalInWords(Money total)
{
    // Rounding first lets the words and the cents come from the same value. Example: 2.50 gives
    // "DOS PESOS 50/100 M.N.".
    const Money toTheCent = total.roundedHalfUp(2);
    const QString words = amountInWords(toTheCent);
    if (words == AmountInWordsError)
        return words;
    // The cents are the last two characters of the amount written with two decimals.
    const QString cents = toTheCent.toPlainString(2).right(2);
    // "UN PESOS" is not Spanish: one peso (1.00 to 1.99) is singular.
    const char* currency = words == u"UN" ? " PESO " : " PESOS ";
    return words + QLatin1String(currency) + cents + QStringLiteral("/100 M.N.");
}

} // namespace nopalia::core
