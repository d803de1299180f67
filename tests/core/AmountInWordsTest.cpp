/*
 * Checks amountInWords and totalInWords on Money values read from text. amountInWords spells only
 * the whole pesos, in uppercase Spanish, and drops the cents. It returns "ERROR EN ARGUMENTOS" for
 * negative amounts and for amounts of 10^12 pesos or more. totalInWords rounds to the cent first,
 * then adds the peso word, singular for exactly one, and the cents written as a fraction of 100.
 */
#include "core/AmountInWords.h"

#include <gtest/gtest.h>

using nopalia::core::amountInWords;
using nopalia::core::Money;
using nopalia::core::totalInWords;

namespace {

TEST(AmountInWords, SpellsTheWholePesosInSpanish)
{
    const struct
    {
        const char* amount;
        const char* words;
    } cases[] = {
        {"1234.56", "MIL DOSCIENTOS TREINTA Y CUATRO"},
        {"21", "VEINTIUN"},
        {"22", "VEINTIDOS"},
        {"100", "CIEN"},
        {"101", "CIENTO UN"},
        {"110", "CIENTO DIEZ"},
        {"200", "DOSCIENTOS"},
        {"15", "QUINCE"},
        {"10", "DIEZ"},
        {"16", "DIECISEIS"},
        {"30", "TREINTA"},
        {"99", "NOVENTA Y NUEVE"},
        {"1000", "MIL"},
        {"1001", "MIL UN"},
        {"2000", "DOS MIL"},
        {"21000", "VEINTIUN MIL"},
        {"100000", "CIEN MIL"},
        {"1000000", "UN MILLON"},
        {"1000001", "UN MILLON UN"},
        {"1001000", "UN MILLON MIL"},
        {"2500000", "DOS MILLONES QUINIENTOS MIL"},
        {"1000000000", "MIL MILLONES"},
        {"1000000000000", "ERROR EN ARGUMENTOS"},
        {"999999999999.99", "NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE MILLONES "
                            "NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE"},
        {"0.50", "CERO"},
        {"0", "CERO"},
        {"0.99", "CERO"},
        {"-0.01", "ERROR EN ARGUMENTOS"},
        {"-5", "ERROR EN ARGUMENTOS"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(amountInWords(*Money::fromText(QString::fromLatin1(c.amount))),
                  QString::fromLatin1(c.words))
            << c.amount;
}

TEST(AmountInWords, RejectsJustAboveTheLargestAmount)
{
    // Raw Money counts ten-thousandths of a peso, so 9'999'999'999'999'900 is 999,999,999,999.99
    // pesos. One raw unit more is rejected, even though its whole pesos are the same.
    EXPECT_EQ(amountInWords(Money::fromRaw(9'999'999'999'999'900LL)).left(10), "NOVECIENTO");
    EXPECT_EQ(amountInWords(Money::fromRaw(9'999'999'999'999'901LL)), "ERROR EN ARGUMENTOS");
}

TEST(AmountInWords, InvoiceTotalSaysOnePesoInTheSingular)
{
    const struct
    {
        const char* amount;
        const char* words;
    } cases[] = {
        {"1234.56", "MIL DOSCIENTOS TREINTA Y CUATRO PESOS 56/100 M.N."},
        {"1", "UN PESO 00/100 M.N."},
        {"1.5", "UN PESO 50/100 M.N."},
        {"1.99", "UN PESO 99/100 M.N."},
        {"1.995", "DOS PESOS 00/100 M.N."}, // to the cent first, as the total is shown
        {"0.99", "CERO PESOS 99/100 M.N."},
        {"21", "VEINTIUN PESOS 00/100 M.N."},
        {"101", "CIENTO UN PESOS 00/100 M.N."},
        {"1000001", "UN MILLON UN PESOS 00/100 M.N."},
        {"-1", "ERROR EN ARGUMENTOS"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(totalInWords(*Money::fromText(QString::fromLatin1(c.amount))),
                  QString::fromUtf8(c.words))
            << c.amount;
}

} // namespace
