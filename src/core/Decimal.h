#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

// Scaled-integer helpers shared by the exact amount, quantity and rate types.
namespace nopalia::core::decimal {

// 128-bit intermediate products; __extension__ keeps -Wpedantic quiet.
__extension__ typedef __int128 Wide;

// num / den rounded to the nearest integer, ties to even. den must not be 0.
Wide divideHalfEven(Wide num, Wide den);
// The same, ties away from zero.
Wide divideHalfUp(Wide num, Wide den);
// The wide value as 64 bits; throws std::overflow_error when it does not fit,
// so an absurd amount stops the operation instead of wrapping around.
std::int64_t narrow(Wide value);
// a x b, throwing std::overflow_error past 128 bits.
Wide multiply(Wide a, Wide b);

// Plain decimal text ("-12.5", "0.125", '.' as the point, no grouping) as a
// whole number of 10^-decimals units. Digits past `decimals` round to the
// nearest unit, ties to even. Empty, malformed or out-of-range text gives
// nothing.
std::optional<std::int64_t> fromText(QStringView text, int decimals);
// The shortest decimal text that reads back as `value` (what the user typed
// into a float column, not its binary expansion), scaled as fromText does.
// Non-finite or out-of-range values give nothing.
std::optional<std::int64_t> fromDouble(double value, int decimals);
// "12.5", "0.125", "-3": the scaled value with trailing zeros dropped.
QString toText(std::int64_t scaled, int decimals);
// Exactly `decimals` digits after the point ("2.150").
QString toFixedText(std::int64_t scaled, int decimals);

constexpr std::int64_t pow10(int n)
{
    std::int64_t r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

} // namespace nopalia::core::decimal
