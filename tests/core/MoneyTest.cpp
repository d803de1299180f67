#include "core/Money.h"

#include <gtest/gtest.h>

using nopalia::core::Money;

namespace {

struct TextCase
{
    const char* text;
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
    EXPECT_EQ((Money::fromPesos(5) - Money::fromCents(1)).raw(), 49900);
}

TEST(Money, TimesQuantityRoundsOnceHalfToEven)
{
    struct Case
    {
        std::int64_t raw;
        double factor;
        std::int64_t expected;
    } cases[] = {
        {125000, 3.0, 375000},   // 12.50 x 3
        {99900, 1.25, 124875},   // 9.99 x 1.25 kg
        {5, 0.5, 2},             // 0.00025: tie to even
        {15, 0.5, 8},            // 0.00075: tie to even (up)
        {10000, 0.16, 1600},     // IVA of one peso
        {123456, -2.0, -246912}, // returned goods
        {333333, 1.0 / 3.0, 111111},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Money::fromRaw(c.raw).times(c.factor).raw(), c.expected)
            << c.raw << " x " << c.factor;
}

TEST(Money, DivisionAndRoundingToDecimals)
{
    EXPECT_EQ(Money::fromPesos(100).dividedBy(3).raw(), 333333);
    EXPECT_EQ(Money::fromRaw(5).dividedBy(2).raw(), 2);           // 2.5 -> 2
    EXPECT_EQ(Money::fromRaw(15).dividedBy(2).raw(), 8);          // 7.5 -> 8
    EXPECT_EQ(Money::fromRaw(125).roundedHalfEven(2).raw(), 100); // 0.0125 -> 0.01
    EXPECT_EQ(Money::fromRaw(150).roundedHalfEven(2).raw(), 200); // 0.015 -> 0.02
    EXPECT_EQ(Money::fromRaw(250).roundedHalfEven(2).raw(), 200); // 0.025 -> 0.02
    EXPECT_EQ(Money::fromRaw(250).roundedHalfUp(2).raw(), 300);
    EXPECT_EQ(Money::fromRaw(-250).roundedHalfUp(2).raw(), -300);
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
        EXPECT_EQ(*back, m.roundedHalfUp(2)) << c.shown;
    }
    EXPECT_EQ(Money::fromRaw(12345678).toPlainString(4), "1234.5678");
    EXPECT_EQ(Money::fromRaw(-5).toPlainString(2), "0.00");
    EXPECT_EQ(Money::fromRaw(-12345600).toPlainString(2), "-1234.56");
    EXPECT_FALSE(Money::fromText(u"$abc", mx).has_value());
}

TEST(Money, ReadsAmountsTypedInALocaleWithCommaDecimals)
{
    const QLocale es(QLocale::Spanish, QLocale::Spain);
    EXPECT_EQ(Money::fromText(u"1.234,5", es)->raw(), 12345000);
}

} // namespace
