/*
 * Tests the fixed-point types Money, Quantity and Rate. Money's raw value counts ten-thousandths
 * of a peso (1234.56 is 12345600), Quantity counts thousandths and Rate counts millionths of a
 * percent (10.5 % is 10,500,000). Products and quotients round once, half to even, unless a
 * half-up method is named. Text is read without a locale unless a QLocale is passed, and format
 * shows the locale's currency to the cent.
 */
#include "core/Money.h"

#include <gtest/gtest.h>

using nopalia::core::Money;
using nopalia::core::Quantity;
using nopalia::core::Rate;

namespace {

struct TextCase
{
    const char* text;
    // A nullopt raw value means the text must be rejected.
    std::optional<std::int64_t> raw;
};

TEST(Money, FromTextRoundsToNearestTenThousandthTiesToEven)
{
    const TextCase cases[] = {
        {"10.12345", 101234},     // tie: 4 is even, stays
        {"10.12355", 101236},     // tie: 5 is odd, goes up
        {"10.123450001", 101235}, // past the tie: up
        {"10.12344999", 101234},
        {"-10.12355", -101236}, // ties to even on the negative side too
        {"-10.12345", -101234},
        {"0.00005", 0}, // tie between 0 and 0.0001: 0 is even
        {"0.00015", 2},
        {"1234.56", 12345600},
        {"1234", 12340000},
        {".5", 5000},
        {"7.", 70000},
        {"+3.25", 32500},
        {" 42.1 ", 421000},
        {"", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"1.2.3", std::nullopt},
        {"12a", std::nullopt},
        {"1,234.56", std::nullopt}, // grouping only through the locale form
        {"9999999999999999999", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto m = Money::fromText(QString::fromLatin1(c.text));
        ASSERT_EQ(m.has_value(), c.raw.has_value()) << c.text;
        if (m) {
            EXPECT_EQ(m->raw(), *c.raw) << c.text;
        }
    }
}

TEST(Money, SumsStayExact)
{
    // A tenth of a peso added ten thousand times: a double drifts, we do not.
    Money total;
    const Money dime = *Money::fromText(u"0.1");
    for (int i = 0; i < 10000; ++i)
        total += dime;
    EXPECT_EQ(total, Money::fromPesos(1000));
    // 5 pesos is 50000 raw and one cent is 100 raw, leaving 49900.
    EXPECT_EQ((Money::fromPesos(5) - Money::fromCents(1)).raw(), 49900);
}

TEST(Money, TimesQuantityAndRateRoundOnceHalfToEven)
{
    // Each expected figure is the exact decimal product rounded once; the
    // ties are the cases a detour through binary fractions gets wrong.
    const auto q = [](const char* t) {
        return *Quantity::fromText(QString::fromLatin1(t));
    };
    const auto r = [](const char* t) {
        return *Rate::fromText(QString::fromLatin1(t));
    };
    struct Case
    {
        std::int64_t raw;
        const char* quantity; // empty: none
        const char* rate;     // empty: none
        std::int64_t expected;
    } cases[] = {
        {125000, "3", "", 375000},          // 12.50 x 3
        {99900, "1.25", "", 124875},        // 9.99 x 1.25 kg
        {5, "0.5", "", 2},                  // 0.00025: tie to even (down)
        {15, "0.5", "", 8},                 // 0.00075: tie to even (up)
        {123500, "1.005", "", 124118},      // 12.41175 -> 12.4118
        {136700, "0.48", "", 65616},        // 13.67 x 0.48
        {123456, "-2", "", -246912},        // returned goods
        {10000, "", "16", 1600},            // IVA of one peso
        {123500, "", "16", 19760},          // 12.35 x 16 %
        {15, "", "50", 8},                  // 0.00075 -> 0.0008
        {25, "", "50", 12},                 // 0.00125 -> 0.0012
        {123500, "1.005", "16", 19859},     // 1.98588 -> 1.9859
        {136700, "0.48", "16", 10499},      // 1.049856 -> 1.0499
        {100000, "3", "33.333333", 100000}, // 9.9999999 -> 10.0000
    };
    for (const auto& c : cases) {
        const Money m = Money::fromRaw(c.raw);
        Money got;
        // An empty C string means the factor is absent; when both are given, the single
        // three-argument times call rounds only once.
        if (*c.quantity && *c.rate)
            got = m.times(q(c.quantity), r(c.rate));
        else if (*c.quantity)
            got = m.times(q(c.quantity));
        else
            got = m.times(r(c.rate));
        EXPECT_EQ(got.raw(), c.expected) << c.raw << " x " << c.quantity << " x " << c.rate << "%";
    }
}

TEST(Money, DividedByAQuantityOrIntoPartsRoundsOnce)
{
    const auto q = [](const char* t) {
        return *Quantity::fromText(QString::fromLatin1(t));
    };
    // 6 raw / 0.48 = 12.5 raw, a tie that goes down to the even 12.
    EXPECT_EQ(Money::fromRaw(6).dividedBy(q("0.48")).raw(), 12);  // 0.00125 -> 0.0012
    EXPECT_EQ(Money::fromRaw(18).dividedBy(q("0.48")).raw(), 38); // 0.00375 -> 0.0038
    EXPECT_EQ(Money::fromPesos(10).dividedBy(q("3")).raw(), 33333);
    // Whole pesos straight from the exact quotient: 589.499975 -> 589.
    EXPECT_EQ(Money::fromRaw(117899995).dividedBy(20, 0), Money::fromPesos(589));
    // Rounding twice goes 589.499975 to 589.5000 first, and that tie then goes up to the even 590.
    EXPECT_EQ(Money::fromRaw(117899995).dividedBy(20).roundedHalfEven(0), Money::fromPesos(590));
    // 12869.0001 x 50 % = 6434.50005 -> 6435 in one rounding.
    EXPECT_EQ(Money::fromRaw(128690001).times(Rate::percent(50), 0), Money::fromPesos(6435));
}

TEST(Quantity, ReadsTextAndFloatColumnsToTheThousandth)
{
    const struct
    {
        const char* text;
        std::int64_t thousandths;
    } texts[] = {{"1.005", 1005},  {"0.48", 480},    {"2", 2000},       {"01.250", 1250},
                 {"1.0005", 1000}, {"1.0015", 1002}, {"1.00051", 1001}, {"-1.5", -1500}};
    for (const auto& c : texts)
        EXPECT_EQ(Quantity::fromText(QString::fromLatin1(c.text))->thousandths(), c.thousandths)
            << c.text;
    for (const char* bad : {"", "1.2.3", "abc", "1,5"})
        EXPECT_FALSE(Quantity::fromText(QString::fromLatin1(bad))) << bad;
    // 1.005 is 1.00499999999999989... as a double: read as what was written.
    EXPECT_EQ(Quantity::fromDouble(1.005).thousandths(), 1005);
    // 0.1 + 0.2 is slightly above 0.3 as a double and still reads as 300.
    EXPECT_EQ(Quantity::fromDouble(0.1 + 0.2).thousandths(), 300);
    EXPECT_EQ(Quantity::fromDouble(2.155).toFixedText(), QStringLiteral("2.155"));
    EXPECT_EQ(Quantity::fromThousandths(1500).toText(), QStringLiteral("1.5"));
    EXPECT_EQ(Quantity::fromThousandths(-2000).toText(), QStringLiteral("-2"));
    EXPECT_DOUBLE_EQ(Quantity::fromThousandths(1005).toDouble(), 1.005);
}

TEST(Rate, HoldsPercentagesAsWritten)
{
    // fromDouble takes a percentage, while fromFactor takes a fraction (0.16 is 16 %) and returns
    // an empty optional for a factor such as 1e300.
    EXPECT_EQ(Rate::fromDouble(16.0), Rate::percent(16));
    EXPECT_EQ(Rate::fromDouble(10.5).millionths(), 10'500'000);
    EXPECT_EQ(Rate::fromDouble(0.1 * 3).millionths(), 300'000);
    EXPECT_EQ(*Rate::fromFactor(0.16), Rate::percent(16));
    // 1/3 is 33.333333 %, cut to 33,333,333 millionths.
    EXPECT_EQ(Rate::fromFactor(1.0 / 3.0)->millionths(), 33'333'333);
    EXPECT_FALSE(Rate::fromFactor(1e300));
    EXPECT_EQ(Rate::fromText(u"3.5")->toText(), QStringLiteral("3.5"));
}

TEST(Money, DivisionAndRoundingToDecimals)
{
    EXPECT_EQ(Money::fromPesos(100).dividedBy(3).raw(), 333333);
    EXPECT_EQ(Money::fromPesos(100).dividedBy(3, 0), Money::fromPesos(33));
    EXPECT_EQ(Money::fromRaw(5).dividedBy(2).raw(), 2);           // 2.5 -> 2
    EXPECT_EQ(Money::fromRaw(15).dividedBy(2).raw(), 8);          // 7.5 -> 8
    // roundedHalfEven(2) rounds to the cent: raw 125 is 0.0125, a tie that goes to the even 0.01.
    EXPECT_EQ(Money::fromRaw(125).roundedHalfEven(2).raw(), 100); // 0.0125 -> 0.01
    EXPECT_EQ(Money::fromRaw(150).roundedHalfEven(2).raw(), 200); // 0.015 -> 0.02
    EXPECT_EQ(Money::fromRaw(250).roundedHalfEven(2).raw(), 200); // 0.025 -> 0.02
    // Half up moves ties away from zero, on the negative side too.
    EXPECT_EQ(Money::fromRaw(250).roundedHalfUp(2).raw(), 300);
    EXPECT_EQ(Money::fromRaw(-250).roundedHalfUp(2).raw(), -300);
    // 1234.5678 rounds to whole pesos as 1235.
    EXPECT_EQ(Money::fromRaw(12345678).roundedHalfEven(0).raw(), 12350000);
}

TEST(Money, FormatsInTheWorkstationCurrencyAndReadsItBack)
{
    const QLocale mx(QLocale::Spanish, QLocale::Mexico);
    struct Case
    {
        std::int64_t raw;
        const char* shown;
    } cases[] = {
        {12345600, "$1,234.56"},
        {0, "$0.00"},
        {50000, "$5.00"},
        {-50000, "-$5.00"},
        {12345678, "$1,234.57"}, // shown to the cent, half away from zero
        {10000000000000, "$1,000,000,000.00"},
    };
    for (const auto& c : cases) {
        const Money m = Money::fromRaw(c.raw);
        EXPECT_EQ(m.format(mx), QString::fromLatin1(c.shown)) << c.raw;
        const auto back = Money::fromText(QString::fromLatin1(c.shown), mx);
        ASSERT_TRUE(back.has_value()) << c.shown;
        // format rounds to the cent half away from zero, so reading the text back gives
        // roundedHalfUp(2) rather than the original raw value.
        EXPECT_EQ(*back, m.roundedHalfUp(2)) << c.shown;
    }
    EXPECT_EQ(Money::fromRaw(12345678).toPlainString(4), "1234.5678");
    // -0.0005 rounds to zero and is written without a sign.
    EXPECT_EQ(Money::fromRaw(-5).toPlainString(2), "0.00");
    EXPECT_EQ(Money::fromRaw(-12345600).toPlainString(2), "-1234.56");
    EXPECT_FALSE(Money::fromText(u"$abc", mx).has_value());
}

TEST(Money, ReadsAmountsTypedInALocaleWithCommaDecimals)
{
    const QLocale es(QLocale::Spanish, QLocale::Spain);
    // In the Spanish locale the dot groups digits and the comma marks decimals, so the text reads
    // as 1234.5.
    EXPECT_EQ(Money::fromText(u"1.234,5", es)->raw(), 12345000);
}

} // namespace
