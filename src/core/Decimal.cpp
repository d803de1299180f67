/*
 * Implements the scaled-integer arithmetic behind the exact amount types. Products are formed in
 * 128-bit Wide values with a checked multiply, divided once with rounding, and brought back to 64
 * bits by narrow, which throws instead of wrapping. Text converts to and from whole counts of
 * 10^-decimals units. fromDouble writes the double as its shortest text and hands it to fromText,
 * so both share one rounding rule on the digits as written.
 */
#include "core/Decimal.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace nopalia::core::decimal {

namespace {

// C++ division truncates toward zero, so q is the truncated quotient and r takes num's sign. den
// is made positive first so twice can be compared with it. Example -7/2: q=-3, r=-1, twice=2
// equals den, q is odd, so q becomes -4 under either tie rule; for 5/2, q=2 stays 2 with ties to
// even and becomes 3 with ties away from zero.
Wide divideRounded(Wide num, Wide den, bool tiesToEven)
{
    if (den < 0) {
        num = -num;
        den = -den;
    }
    Wide q = num / den;
    const Wide r = num % den;
    if (r == 0)
        return q;
    const Wide twice = 2 * (r < 0 ? -r : r);
    // The correction follows num's sign, so rounding moves the quotient away from zero.
    const Wide step = num < 0 ? -1 : 1;
    if (twice > den || (twice == den && (!tiesToEven || q % 2 != 0)))
        q += step;
    return q;
}

// The scaled value stays inside 64 bits with room to spare.
constexpr std::int64_t MaxScaled = 900'000'000'000'000'000LL;

} // namespace

Wide divideHalfEven(Wide num, Wide den)
{
    return divideRounded(num, den, true);
}

Wide divideHalfUp(Wide num, Wide den)
{
    return divideRounded(num, den, false);
}

std::int64_t narrow(Wide value)
{
    if (value > std::numeric_limits<std::int64_t>::max() ||
        value < std::numeric_limits<std::int64_t>::min())
        throw std::overflow_error("importe fuera de rango");
    return static_cast<std::int64_t>(value);
}

Wide multiply(Wide a, Wide b)
{
    Wide out = 0;
    if (__builtin_mul_overflow(a, b, &out))
        throw std::overflow_error("importe fuera de rango");
    return out;
}

std::optional<std::int64_t> fromText(QStringView text, int decimals)
{
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool negative = false;
    qsizetype i = 0;
    if (text[0] == u'-' || text[0] == u'+') {
        negative = text[0] == u'-';
        ++i;
    }
    std::int64_t whole = 0;
    std::int64_t frac = 0;
    int fracDigits = 0;
    bool anyDigit = false;
    bool seenPoint = false;
    // Past the kept decimals only the rounding matters: the next digit and
    // whether anything non-zero follows it.
    int next = -1;
    bool restNonZero = false;
    // Bounding the whole part keeps whole*10^decimals at or below MaxScaled, and frac adds less
    // than one more whole, so the sum stays inside int64. With 4 decimals that allows
    // 90,000,000,000,000 whole units.
    const std::int64_t maxWhole = MaxScaled / pow10(decimals);
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'.') {
            if (seenPoint)
                return std::nullopt;
            seenPoint = true;
            continue;
        }
        // isDigit also accepts non-ASCII digits; the code-point check keeps only 0-9.
        if (!c.isDigit() || c.unicode() > 127)
            return std::nullopt;
        anyDigit = true;
        const int d = c.unicode() - u'0';
        if (!seenPoint) {
            whole = whole * 10 + d;
            if (whole > maxWhole)
                return std::nullopt;
        } else if (fracDigits < decimals) {
            frac = frac * 10 + d;
            ++fracDigits;
        } else if (next < 0) {
            next = d;
        } else if (d != 0) {
            restNonZero = true;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    // Pads a short fraction to `decimals` digits: "1.5" with 3 decimals reads frac 5, fracDigits
    // 1, and becomes 500.
    frac *= pow10(decimals - fracDigits);
    std::int64_t scaled = whole * pow10(decimals) + frac;
    // Ties look at the magnitude before the sign is applied, so rounding is symmetric. "0.125" at
    // 2 decimals gives 12, which is even and stays 12; "0.135" gives 13, which is odd and becomes
    // 14.
    if (next > 5 || (next == 5 && (restNonZero || scaled % 2 != 0)))
        ++scaled;
    return negative ? -scaled : scaled;
}

std::optional<std::int64_t> fromDouble(double value, int decimals)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // Shortest round-trip text in plain notation: 0.1 is "0.1", never its
    // binary expansion.
    char buffer[400];
    // Fixed notation keeps fromText from meeting an exponent. The buffer fits the longest finite
    // double in this form, the smallest subnormal at a little over 320 characters.
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (ec != std::errc())
        return std::nullopt;
    return fromText(QString::fromLatin1(buffer, end - buffer), decimals);
}

QString toFixedText(std::int64_t scaled, int decimals)
{
    const std::int64_t unit = pow10(decimals);
    // The magnitude is taken in unsigned arithmetic, so the most negative int64 negates without
    // overflow.
    const std::uint64_t magnitude =
        scaled < 0 ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
    QString s = QString::number(magnitude / std::uint64_t(unit));
    if (decimals > 0)
        s += u'.' + QString::number(magnitude % std::uint64_t(unit)).rightJustified(decimals, u'0');
    return scaled < 0 ? u'-' + s : s;
}

// Zeros are stripped only after a point, so "10" at 0 decimals keeps its zero. 21500 at 3 decimals
// is "21.500" and becomes "21.5"; 3000 is "3.000", then "3.", then "3".
QString toText(std::int64_t scaled, int decimals)
{
    QString s = toFixedText(scaled, decimals);
    if (decimals > 0) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    return s;
}

} // namespace nopalia::core::decimal
