/*
 * Money is kept as ten-thousandths of a peso. Text is parsed in a plain form, and a locale form is
 * first reduced to the plain one. Products and quotients are formed exactly in decimal Wide
 * integers and rounded once by exactRaw. The rounding helpers cut an amount to fewer decimals, and
 * the text helpers write it out. Arithmetic and roundedHalfEven break ties to even, while every
 * text output rounds half away from zero through roundedHalfUp.
 */
#include "core/Money.h"

#include <stdexcept>

namespace nopalia::core {

namespace {

constexpr std::int64_t pow10(int n)
{
    std::int64_t r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

// Integer division rounded to nearest; ties to even or away from zero.
std::int64_t divideRounded(std::int64_t value, std::int64_t divisor, bool tiesToEven)
{
    std::int64_t q = value / divisor;
    std::int64_t r = value % divisor;
    if (r == 0)
        return q;
    const std::int64_t twice = 2 * (r < 0 ? -r : r);
    const int sign = (value < 0) ? -1 : 1;
    if (twice > divisor || (twice == divisor && (!tiesToEven || (q % 2 != 0))))
        q += sign;
    return q;
}

// Largest amount we accept from text: well inside int64 after scaling.
constexpr std::int64_t MaxWhole = 900'000'000'000'000LL;

} // namespace

std::optional<Money> Money::fromText(QStringView text)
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
    std::int64_t frac = 0; // first four decimals
    int fracDigits = 0;
    bool anyDigit = false;
    bool seenPoint = false;
    // Beyond the fourth decimal only the rounding matters: the fifth digit
    // and whether anything non-zero follows it.
    int fifth = -1;
    bool restNonZero = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'.') {
            if (seenPoint)
                return std::nullopt;
            seenPoint = true;
            continue;
        }
        if (!c.isDigit() || c.unicode() > 127)
            return std::nullopt;
        const int d = c.unicode() - u'0';
        anyDigit = true;
        if (!seenPoint) {
            whole = whole * 10 + d;
            // 900e12 times Scale is 9e18, which is below the int64 maximum of about 9.22e18 even
            // with four decimals added.
            if (whole > MaxWhole)
                return std::nullopt;
        } else if (fracDigits < 4) {
            frac = frac * 10 + d;
            ++fracDigits;
        } else if (fifth < 0) {
            fifth = d;
        } else if (d != 0) {
            restNonZero = true;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    frac *= pow10(4 - fracDigits);
    std::int64_t raw = whole * Scale + frac;
    // "10.12345" reads raw 101234 with fifth digit 5 and nothing after it; 101234 is even, so it
    // stays. "10.12355" reads 101235, which is odd and becomes 101236.
    if (fifth > 5 || (fifth == 5 && (restNonZero || raw % 2 != 0)))
        ++raw;
    return Money(negative ? -raw : raw);
}

// Example "$1,234.56" with a locale using ',' for groups: the symbol is removed, the group
// separator is skipped, and "1234.56" goes to the plain parser. Characters not recognized here are
// copied as they are, so the plain parser refuses them.
std::optional<Money> Money::fromText(QStringView text, const QLocale& locale)
{
    QString plain;
    plain.reserve(text.size());
    const QString point = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    const QString symbol = locale.currencySymbol();
    QString t = text.toString().trimmed();
    if (!symbol.isEmpty())
        t.remove(symbol);
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QStringView rest = QStringView(t).mid(i);
        if (!point.isEmpty() && rest.startsWith(point)) {
            plain += u'.';
            i += point.size() - 1;
        } else if (!group.isEmpty() && rest.startsWith(group)) {
            i += group.size() - 1;
        } else if (t[i] == u'-' || t[i] == locale.negativeSign().front()) {
            plain += u'-';
        } else if (t[i].isSpace() || t[i] == QChar(0x00A0)) {
            continue;
        } else {
            plain += t[i];
        }
    }
    return fromText(plain);
}

namespace {

// numerator / denominator in ten-thousandths, rounded once to `decimals`.
std::int64_t exactRaw(decimal::Wide numerator, decimal::Wide denominator, int decimals)
{
    // Dividing by denominator x unit yields the quotient in units of 10^-decimals, rounded once,
    // then scaled back to ten-thousandths. Example: 1 peso (raw 10000) times 333 thousandths at 2
    // decimals gives 3,330,000 / 100,000 = 33.3, which rounds to 33 and becomes raw 3300, or 0.33.
    const decimal::Wide unit = pow10(4 - decimals);
    return decimal::narrow(
        decimal::divideHalfEven(numerator, decimal::multiply(denominator, unit)) * unit);
}

// A rate's raw count divided by this gives a plain fraction: it joins the rate's own scale with
// the /100 of a percentage.
constexpr decimal::Wide PercentScale = decimal::Wide(100) * Rate::Scale;

} // namespace

Money Money::times(Quantity q, int decimals) const
{
    return Money(exactRaw(decimal::multiply(m_raw, q.thousandths()), Quantity::Scale, decimals));
}

Money Money::times(Rate r, int decimals) const
{
    return Money(exactRaw(decimal::multiply(m_raw, r.millionths()), PercentScale, decimals));
}

Money Money::times(Quantity q, Rate r, int decimals) const
{
    // Both factors are multiplied in Wide before one rounding, so a line's tax is not rounded
    // twice.
    return Money(
        exactRaw(decimal::multiply(decimal::multiply(m_raw, q.thousandths()), r.millionths()),
                 decimal::Wide(Quantity::Scale) * PercentScale, decimals));
}

Money Money::dividedBy(Quantity q, int decimals) const
{
    if (q.isZero())
        throw std::domain_error("división entre una cantidad cero");
    // The numerator is raised by Quantity::Scale so that dividing by the quantity's thousandths
    // leaves ten-thousandths of a peso.
    return Money(exactRaw(decimal::multiply(m_raw, Quantity::Scale), q.thousandths(), decimals));
}

Money Money::dividedBy(Rate r, int decimals) const
{
    if (r.isZero())
        throw std::domain_error("división entre cero");
    return Money(exactRaw(decimal::multiply(m_raw, PercentScale), r.millionths(), decimals));
}

Money Money::dividedBy(std::int64_t n, int decimals) const
{
    if (n == 0)
        throw std::domain_error("división entre cero");
    // A negative n is allowed: the decimal division makes the denominator positive before
    // rounding.
    return Money(exactRaw(m_raw, n, decimals));
}

Money Money::roundedHalfEven(int decimals) const
{
    const std::int64_t unit = pow10(4 - decimals);
    return Money(divideRounded(m_raw, unit, true) * unit);
}

Money Money::roundedHalfUp(int decimals) const
{
    const std::int64_t unit = pow10(4 - decimals);
    return Money(divideRounded(m_raw, unit, false) * unit);
}

QString Money::toPlainString(int decimals) const
{
    // Rounding first lets cents carry into the whole part: raw 19995 (1.9995) at 2 decimals
    // becomes 20000 and prints "2.00".
    const Money r = roundedHalfUp(decimals);
    const std::int64_t absRaw = r.m_raw < 0 ? -r.m_raw : r.m_raw;
    QString s = QString::number(absRaw / Scale);
    if (decimals > 0) {
        const std::int64_t frac = (absRaw % Scale) / pow10(4 - decimals);
        s += u'.' + QString::number(frac).rightJustified(decimals, u'0');
    }
    return r.m_raw < 0 ? u'-' + s : s;
}

QString Money::formatNumber(const QLocale& locale, int decimals) const
{
    const Money r = roundedHalfUp(decimals);
    const std::int64_t absRaw = r.m_raw < 0 ? -r.m_raw : r.m_raw;
    // locale.toString on the whole part supplies the grouping; the fraction is added after the
    // locale's decimal point.
    QString s = locale.toString(static_cast<qlonglong>(absRaw / Scale));
    if (decimals > 0) {
        const std::int64_t frac = (absRaw % Scale) / pow10(4 - decimals);
        s += locale.decimalPoint() + QString::number(frac).rightJustified(decimals, u'0');
    }
    return r.m_raw < 0 ? locale.negativeSign() + s : s;
}

QString Money::format(const QLocale& locale) const
{
    // The locale's own pattern for a whole amount tells where the symbol
    // goes; the digits are ours, so nothing passes through a double. The
    // sign leads the whole amount ("-$5.00"), as shops write it.
    const bool negative = roundedHalfUp(2).m_raw < 0;
    // The locale's currency text for 7 serves as a pattern: the digit is replaced by the grouped
    // absolute amount, and the symbol stays where the locale puts it.
    QString out = locale.toCurrencyString(qlonglong(7));
    out.replace(QLatin1String("7"), abs().formatNumber(locale, 2));
    return negative ? locale.negativeSign() + out : out;
}

} // namespace nopalia::core
