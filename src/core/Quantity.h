#pragma once

#include "core/Decimal.h"

#include <QMetaType>
#include <QString>
#include <QStringView>

#include <compare>
#include <cstdint>
#include <optional>

namespace nopalia::core {

// An exact quantity: a whole number of thousandths, the finest step the
// ticket accepts (a weight in grams, "0.000" when sold by amount). The
// database keeps quantities in float columns; they are read back through
// fromDouble, which rounds to the nearest thousandth.
class Quantity
{
public:
    static constexpr int Decimals = 3;
    static constexpr std::int64_t Scale = 1000;

    constexpr Quantity() = default;
    static constexpr Quantity fromThousandths(std::int64_t t) { return Quantity(t); }
    static constexpr Quantity fromWhole(std::int64_t n) { return Quantity(n * Scale); }
    // A float column or setting: the nearest thousandth of the decimal the
    // value was written as, ties to even. Not finite: zero.
    static Quantity fromDouble(double value);
    // Plain decimal text ('.' as the point). Digits past the third decimal
    // round to the nearest thousandth, ties to even. Malformed text gives
    // nothing.
    static std::optional<Quantity> fromText(QStringView text);

    constexpr std::int64_t thousandths() const { return m_t; }
    constexpr bool isZero() const { return m_t == 0; }
    constexpr bool isNegative() const { return m_t < 0; }
    constexpr bool isWhole() const { return m_t % Scale == 0; }

    // For the float columns and the stock moves; exact for every thousandth
    // the columns are read back from.
    double toDouble() const { return double(m_t) / double(Scale); }
    // "2", "1.5", "0.125": as short as the value allows.
    QString toText() const { return decimal::toText(m_t, Decimals); }
    // Always three decimals ("2.155"), as a quantity sold by amount shows.
    QString toFixedText() const { return decimal::toFixedText(m_t, Decimals); }

    constexpr Quantity operator+(Quantity o) const { return Quantity(m_t + o.m_t); }
    constexpr Quantity operator-(Quantity o) const { return Quantity(m_t - o.m_t); }
    constexpr Quantity operator-() const { return Quantity(-m_t); }
    constexpr auto operator<=>(const Quantity&) const = default;

private:
    constexpr explicit Quantity(std::int64_t t) : m_t(t) {}
    std::int64_t m_t = 0;
};

} // namespace nopalia::core

Q_DECLARE_METATYPE(nopalia::core::Quantity)
