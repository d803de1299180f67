#pragma once

#include "core/Quantity.h"
#include "core/Rate.h"

#include <QLocale>
#include <QMetaType>
#include <QString>
#include <QStringView>

#include <compare>
#include <cstdint>
#include <optional>

namespace nopalia::core {

// An exact amount of money: a whole number of ten-thousandths of a peso, the
// same representation the database keeps. No floating point touches it.
class Money
{
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromRaw(std::int64_t tenThousandths) { return Money(tenThousandths); }
    static constexpr Money fromPesos(std::int64_t pesos) { return Money(pesos * Scale); }
    static constexpr Money fromCents(std::int64_t cents) { return Money(cents * (Scale / 100)); }

    // Plain decimal text ("-1234.5", "10.12345"), '.' as the separator and no
    // grouping. Digits past the fourth decimal round to the nearest
    // ten-thousandth, ties to even. Empty, malformed or out-of-range text
    // gives nothing.
    static std::optional<Money> fromText(QStringView text);
    // Text as typed or shown on a workstation: the locale's decimal point,
    // group separators and currency symbol are accepted ("$1,234.56").
    static std::optional<Money> fromText(QStringView text, const QLocale& locale);

    constexpr std::int64_t raw() const { return m_raw; }
    constexpr bool isZero() const { return m_raw == 0; }
    constexpr bool isNegative() const { return m_raw < 0; }

    constexpr Money operator+(Money o) const { return Money(m_raw + o.m_raw); }
    constexpr Money operator-(Money o) const { return Money(m_raw - o.m_raw); }
    constexpr Money operator-() const { return Money(-m_raw); }
    constexpr Money& operator+=(Money o)
    {
        m_raw += o.m_raw;
        return *this;
    }
    constexpr Money& operator-=(Money o)
    {
        m_raw -= o.m_raw;
        return *this;
    }
    constexpr auto operator<=>(const Money&) const = default;

    constexpr Money abs() const { return Money(m_raw < 0 ? -m_raw : m_raw); }

    // Products and quotients below are computed exactly in 128-bit integers
    // and rounded once, to `decimals` decimals (0 to 4), ties to even.
    // The amount times a quantity.
    Money times(Quantity q, int decimals = 4) const;
    // The amount times a percentage: amount x rate / 100.
    Money times(Rate r, int decimals = 4) const;
    // amount x quantity x rate / 100, as one product (IVA of a line,
    // a commission on a line).
    Money times(Quantity q, Rate r, int decimals = 4) const;
    // The amount divided by a quantity: a unit price from a line amount.
    Money dividedBy(Quantity q, int decimals = 4) const;
    // The amount divided by a factor given as a percentage: amount x 100 / r.
    Money dividedBy(Rate r, int decimals = 4) const;
    // The amount divided into n equal parts.
    Money dividedBy(std::int64_t n, int decimals = 4) const;
    // Rounded to the given number of decimals (0 to 4), ties to even.
    Money roundedHalfEven(int decimals) const;
    // Rounded to the given number of decimals (0 to 4), ties away from zero.
    Money roundedHalfUp(int decimals) const;

    // "1234.5678" with exactly `decimals` digits after '.', rounded half away
    // from zero when decimals < 4. No grouping, no symbol.
    QString toPlainString(int decimals = 2) const;
    // The workstation's currency format: symbol, grouping and two decimals
    // (es_MX: "$1,234.56", "-$5.00"). Rounded half away from zero.
    QString format(const QLocale& locale) const;
    // Grouped number without symbol ("1,234.56"), as report columns show it.
    QString formatNumber(const QLocale& locale, int decimals = 2) const;

    // For charts and other display-only scaling; never stored back.
    double toDouble() const { return double(m_raw) / double(Scale); }

private:
    constexpr explicit Money(std::int64_t raw) : m_raw(raw) {}
    std::int64_t m_raw = 0;
};

} // namespace nopalia::core

Q_DECLARE_METATYPE(nopalia::core::Money)
