#pragma once

#include "core/Decimal.h"

#include <QString>
#include <QStringView>

#include <compare>
#include <cstdint>
#include <optional>

namespace nopalia::core {

// An exact percentage (IVA, a discount, a plan's interest or down payment, a
// commission), kept as a whole number of millionths of a percent so that
// 16, 10.5 or 3.333333 % are held as typed, never as binary fractions.
class Rate
{
public:
    static constexpr int Decimals = 6;
    static constexpr std::int64_t Scale = 1'000'000;

    constexpr Rate() = default;
    static constexpr Rate percent(std::int64_t whole) { return Rate(whole * Scale); }
    static constexpr Rate fromMillionths(std::int64_t m) { return Rate(m); }
    // 100 %: a price with IVA is the base times (hundred() + iva).
    static constexpr Rate hundred() { return percent(100); }
    // A percentage held in a float column or setting, as it was written.
    static Rate fromDouble(double percentage);
    // Plain decimal text of a percentage ('.' as the point).
    static std::optional<Rate> fromText(QStringView text);
    // A plain factor (0.16 is 16 %), as a report expression multiplies by;
    // digits past the eighth decimal of the factor round, ties to even.
    // Nothing when the factor is not finite or too large to hold.
    static std::optional<Rate> fromFactor(double factor);

    constexpr std::int64_t millionths() const { return m_m; }
    constexpr bool isZero() const { return m_m == 0; }
    // For the float columns that store percentages (Kardex Iva).
    double toDouble() const { return double(m_m) / double(Scale); }
    QString toText() const { return decimal::toText(m_m, Decimals); }

    constexpr Rate operator+(Rate o) const { return Rate(m_m + o.m_m); }
    constexpr Rate operator-(Rate o) const { return Rate(m_m - o.m_m); }
    constexpr auto operator<=>(const Rate&) const = default;

private:
    constexpr explicit Rate(std::int64_t m) : m_m(m) {}
    std::int64_t m_m = 0;
};

} // namespace nopalia::core
