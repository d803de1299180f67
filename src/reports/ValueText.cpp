/*
 * Converts the QVariant values that expressions produce into money, doubles, dates and booleans,
 * and turns them into report text. display picks a path from the memo's DisplayFormat kind and
 * falls back to toText whenever a value doesn't fit that kind. Both formatFloat overloads wrap
 * their number in an Amount, which carries the sign, a zero flag and a callback giving the
 * magnitude as fixed-point text. formatAmount then lays out a printf-style or section pattern
 * around that text, so a Money value is formatted from its exact digits and never passes through a
 * double. formatDateTime reads its pattern token by token, longest token first.
 */
#include "reports/ValueText.h"

#include "core/DateTimeText.h"
#include "core/Decimal.h"

#include <QRegularExpression>

#include <cmath>
#include <functional>

namespace nopalia::reports::value {

bool isMoney(const QVariant& v)
{
    return v.typeId() == qMetaTypeId<core::Money>();
}

// Bool is not counted as whole here, although isNumber accepts it.
bool isWhole(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short:
        return true;
    default:
        return false;
    }
}

bool isNumber(const QVariant& v)
{
    return isWhole(v) || isMoney(v) || v.typeId() == QMetaType::Double ||
           v.typeId() == QMetaType::Float || v.typeId() == QMetaType::Bool;
}

core::Money toMoney(const QVariant& v)
{
    if (isMoney(v))
        return v.value<core::Money>();
    // Whole numbers are taken as whole pesos.
    if (isWhole(v))
        return core::Money::fromPesos(v.toLongLong());
    // Text that Money::fromText cannot read gives a zero amount, not an error.
    if (v.typeId() == QMetaType::QString)
        return core::Money::fromText(v.toString().trimmed()).value_or(core::Money());
    // Doubles and anything else are scaled to raw units and rounded to the nearest unit, with
    // llround sending halves away from zero.
    return core::Money::fromRaw(std::llround(v.toDouble() * double(core::Money::Scale)));
}

double toDouble(const QVariant& v)
{
    if (isMoney(v))
        return v.value<core::Money>().toDouble();
    if (v.typeId() == QMetaType::QString)
        return v.toString().trimmed().toDouble();
    return v.toDouble();
}

QDateTime toDateTime(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QDate:
        return v.toDate().startOfDay();
    case QMetaType::QTime:
        // A time on its own is placed on the fixed date 1899-12-30 so that it becomes a valid
        // date-time.
        return QDateTime(QDate(1899, 12, 30), v.toTime());
    case QMetaType::QString:
        return core::dateTimeFromText(v.toString());
    default:
        // Any other type gives an invalid QDateTime, which callers such as display treat as "not a
        // date".
        return {};
    }
}

bool toBool(const QVariant& v)
{
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString();
        // Only "True" (in any case) and "1" count as true; "yes" or "2" are false.
        return s.compare(u"True", Qt::CaseInsensitive) == 0 || s == u"1";
    }
    if (isMoney(v))
        return !v.value<core::Money>().isZero();
    return v.toBool();
}

namespace {

QString numberText(double d, const QLocale& locale)
{
    // -0.0 also compares equal to 0, so it prints as "0" without a sign.
    if (d == 0)
        return QStringLiteral("0");
    // Whole values below 1e15 print as plain integers, with no decimals and no grouping: 3.0 gives
    // "3".
    if (std::abs(d) < 1e15 && d == std::floor(d))
        return QString::number(qint64(d));
    // Other values get 12 significant digits and may use an exponent. QString::number always
    // writes '.', so it is swapped for the locale's decimal point, e.g. 2.5 becomes "2,5".
    QString s = QString::number(d, 'g', 12);
    if (locale.decimalPoint() != u".")
        s.replace(u'.', locale.decimalPoint());
    return s;
}

// Expects unsigned digits only. A separator goes before each digit that has a multiple of three
// digits from itself to the end: for "1234567", n = 7, so separators go before i = 1 and i = 4,
// giving "1,234,567".
QString digitsGrouped(const QString& digits, const QLocale& locale)
{
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += locale.groupSeparator();
        out += digits[i];
    }
    return out;
}

// A number to format: its sign and its magnitude as fixed-point text with a
// given number of decimals. Money is formatted from its exact value, never
// through a double.
struct Amount
{
    bool negative = false;
    bool zero = false;
    core::Money money; // for the currency form
    std::function<QString(int decimals)> fixed;

    static Amount of(double number)
    {
        const double magnitude = std::abs(number);
        // The double is also turned into Money so that the 'm' printf form works for plain
        // numbers.
        return {number < 0, number == 0, toMoney(number), [magnitude](int decimals) {
                    return QString::number(magnitude, 'f', decimals);
                }};
    }
    static Amount of(core::Money m)
    {
        // Works on the absolute raw value, so the rounding below only ever sees non-negative
        // numbers and the sign stays in the negative flag.
        const std::int64_t raw = m.abs().raw();
        return {m.isNegative(), m.isZero(), m, [raw](int decimals) {
                    constexpr int Digits = 4; // Money::Scale
                    // Asking for more decimals than Money holds only pads with zeros, since no
                    // precision exists beyond its own digits.
                    if (decimals >= Digits)
                        return core::decimal::toFixedText(raw, Digits) +
                               QString(decimals - Digits, u'0');
                    // Halves away from zero, as amounts are rounded on paper.
                    const auto scaled = core::decimal::narrow(
                        core::decimal::divideHalfUp(raw, core::decimal::pow10(Digits - decimals)));
                    return core::decimal::toFixedText(scaled, decimals);
                }};
    }
};

// "%2.2n" style: decimals after the dot; n groups, f does not, m is currency.
QString formatPrintf(const QString& pattern, const Amount& number, const QLocale& locale)
{
    // Only the digits right after the first '.' count as the decimal count. Without a dot the
    // default is 2, and a dot with no digits means 0.
    const int dot = int(pattern.indexOf(u'.'));
    int decimals = 2;
    if (dot >= 0) {
        QString digits;
        for (int i = dot + 1; i < pattern.size() && pattern[i].isDigit(); ++i)
            digits += pattern[i];
        decimals = digits.isEmpty() ? 0 : digits.toInt();
    }
    // The last character picks the form. An empty pattern behaves as 'n', and any letter other
    // than n, m or d is laid out like 'f', without grouping.
    const QChar kind = pattern.isEmpty() ? u'n' : pattern.back().toLower();
    // The currency form ignores the decimal count and uses Money::format.
    if (kind == u'm')
        return number.money.format(locale);
    // 'd' rounds to a whole number; the minus sign is left out when that rounding reaches "0".
    if (kind == u'd')
        return (number.negative && number.fixed(0) != u"0" ? QStringLiteral("-") : QString()) +
               number.fixed(0);
    // The decimal count is clamped to 0..10 before the text is built.
    const QString fixed = number.fixed(qBound(0, decimals, 10));
    const int point = int(fixed.indexOf(u'.'));
    QString whole = point < 0 ? fixed : fixed.left(point);
    const QString fraction = point < 0 ? QString() : fixed.mid(point + 1);
    if (kind == u'n')
        whole = digitsGrouped(whole, locale);
    QString out = whole;
    if (!fraction.isEmpty())
        out += locale.decimalPoint() + fraction;
    // A minus sign is shown only when a non-zero digit remains: -0.001 with "%2.2f" prints "0.00",
    // not "-0.00".
    const bool negative =
        number.negative && fixed.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return negative ? u'-' + out : out;
}

} // namespace

namespace {

QString formatAmount(const QString& fullPattern, const Amount& number, const QLocale& locale)
{
    // Example: "%2.2n" on 1234.5 gives "1,234.50".
    if (fullPattern.startsWith(u'%'))
        return formatPrintf(fullPattern, number, locale);

    // Sections: positive;negative;zero.
    QStringList sections;
    {
        QString current;
        QChar quote;
        // Splits on ';' outside single or double quotes, keeping the quotes, so a quoted ';' stays
        // part of its section.
        for (QChar c : fullPattern) {
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
                current += c;
            } else if (c == u'\'' || c == u'"') {
                quote = c;
                current += c;
            } else if (c == u';') {
                sections << current;
                current.clear();
            } else {
                current += c;
            }
        }
        sections << current;
    }
    QString pattern = sections[0];
    bool negativeSection = false;
    // A non-empty negative section supplies its own sign marks, such as the parentheses in
    // "($#,##0.00)", so no '-' is added later on.
    if (number.negative && sections.size() > 1 && !sections[1].isEmpty()) {
        pattern = sections[1];
        negativeSection = true;
    }
    // A non-empty zero section wins over both of the other sections when the amount is zero.
    if (number.zero && sections.size() > 2 && !sections[2].isEmpty())
        pattern = sections[2];

    // Split the pattern into literal prefix, numeric part and literal suffix.
    int first = -1;
    int last = -1;
    QChar quote;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            continue;
        }
        // The numeric body runs from the first '0' or '#' to the last '0', '#', '.' or ','. A '.'
        // or ',' only counts after a digit placeholder, so a leading "," stays in the prefix.
        // Quoted text is never part of the body.
        if (c == u'0' || c == u'#' || ((c == u'.' || c == u',') && first >= 0)) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    // Strips the quote characters and keeps what they enclose.
    auto literal = [](const QString& s) {
        QString out;
        QChar q;
        for (QChar c : s) {
            if (!q.isNull()) {
                if (c == q)
                    q = QChar();
                else
                    out += c;
            } else if (c == u'\'' || c == u'"') {
                q = c;
            } else {
                out += c;
            }
        }
        return out;
    };
    // A pattern with no digit placeholders prints only its literal text, and the number is not
    // shown.
    if (first < 0)
        return literal(pattern);
    const QString prefix = literal(pattern.left(first));
    const QString suffix = literal(pattern.mid(last + 1));
    const QString body = pattern.mid(first, last - first + 1);
    const int point = int(body.indexOf(u'.'));
    const QString intPart = point < 0 ? body : body.left(point);
    const QString fracPart = point < 0 ? QString() : body.mid(point + 1);
    // Any ',' in the integer part turns on grouping. The '0's give the minimum digit counts, and
    // the '#'s in the fraction add optional digits. "#,##0.00" yields minInt 1, minFrac 2 and
    // maxFrac 2.
    const bool grouping = intPart.contains(u',');
    const int minInt = int(intPart.count(u'0'));
    const int minFrac = int(fracPart.count(u'0'));
    const int maxFrac = minFrac + int(fracPart.count(u'#'));

    QString fixed = number.fixed(maxFrac);
    const int p = int(fixed.indexOf(u'.'));
    QString whole = p < 0 ? fixed : fixed.left(p);
    QString fraction = p < 0 ? QString() : fixed.mid(p + 1);
    // Optional trailing zeros are dropped: "0.###" on 2.5 asks for "2.500" and keeps "2.5".
    while (fraction.size() > minFrac && fraction.endsWith(u'0'))
        fraction.chop(1);
    // With no required integer digit a zero whole part disappears, so "#.##" on 0.5 gives ".5"
    // with the locale's decimal point.
    if (whole == u"0" && minInt == 0)
        whole.clear();
    while (whole.size() < minInt)
        whole.prepend(u'0');
    if (grouping)
        whole = digitsGrouped(whole, locale);
    QString out = whole;
    if (!fraction.isEmpty())
        out += locale.decimalPoint() + fraction;
    // If nothing at all is left, for example "#" on 0, the result is "0".
    if (out.isEmpty())
        out = QStringLiteral("0");
    const bool showsNonZero = out.contains(QRegularExpression(QStringLiteral("[1-9]")));
    // The sign goes before the prefix: "$#,##0.00" on -5 gives "-$5.00".
    const QString sign =
        number.negative && !negativeSection && showsNonZero ? QStringLiteral("-") : "";
    return sign + prefix + out + suffix;
}

} // namespace

QString formatFloat(const QString& pattern, double number, const QLocale& locale)
{
    return formatAmount(pattern, Amount::of(number), locale);
}

QString formatFloat(const QString& pattern, core::Money number, const QLocale& locale)
{
    return formatAmount(pattern, Amount::of(number), locale);
}

QString formatDateTime(const QString& pattern, const QDateTime& when, const QLocale& locale)
{
    // An invalid date-time gives empty text.
    if (!when.isValid())
        return {};
    const QDate d = when.date();
    const QTime t = when.time();
    QString out;
    bool afterHour = false;
    auto two = [](int n) {
        return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    };
    int i = 0;
    const int n = int(pattern.size());
    auto startsWith = [&](const char* token) {
        return QStringView(pattern).mid(i).startsWith(QLatin1String(token), Qt::CaseInsensitive);
    };
    while (i < n) {
        const QChar c = pattern[i];
        // Quoted text is copied without its quotes; an unclosed quote runs to the end of the
        // pattern.
        if (c == u'\'' || c == u'"') {
            const int close = int(pattern.indexOf(c, i + 1));
            const int end = close < 0 ? n : close;
            out += pattern.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        // Tokens match case-insensitively at the current position, longest first, so "dddd" is
        // never read as four "d"s.
        if (startsWith("yyyy")) {
            out += QString::number(d.year());
            i += 4;
        } else if (startsWith("yy")) {
            out += two(d.year() % 100);
            i += 2;
        } else if (startsWith("mmmm")) {
            out += locale.monthName(d.month(), QLocale::LongFormat);
            i += 4;
        } else if (startsWith("mmm")) {
            out += locale.monthName(d.month(), QLocale::ShortFormat);
            i += 3;
        } else if (startsWith("mm")) {
            // "m" and "mm" mean minutes only right after an hour token. The flag is cleared by
            // these tokens and by any literal other than ':' or whitespace, so "hh:mm" shows
            // minutes and "dd/mm" shows the month.
            out += afterHour ? two(t.minute()) : two(d.month());
            afterHour = false;
            i += 2;
        } else if (startsWith("m")) {
            out += QString::number(afterHour ? t.minute() : d.month());
            afterHour = false;
            i += 1;
        } else if (startsWith("dddd")) {
            out += locale.dayName(d.dayOfWeek(), QLocale::LongFormat);
            i += 4;
        } else if (startsWith("ddd")) {
            out += locale.dayName(d.dayOfWeek(), QLocale::ShortFormat);
            i += 3;
        } else if (startsWith("dd")) {
            out += two(d.day());
            i += 2;
        } else if (startsWith("d")) {
            out += QString::number(d.day());
            i += 1;
        } else if (startsWith("am/pm") || startsWith("ampm")) {
            // Always writes lower-case "am" or "pm", whatever case the pattern uses.
            out += t.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
            i += startsWith("ampm") ? 4 : 5;
        } else if (startsWith("hh") || startsWith("h")) {
            // Hours switch to the 12-hour clock when "am/pm" or "ampm" appears anywhere in the
            // pattern: hour 0 shows as 12 and hour 13 as 1.
            const bool twelve = pattern.contains(QLatin1String("am/pm"), Qt::CaseInsensitive) ||
                                pattern.contains(QLatin1String("ampm"), Qt::CaseInsensitive);
            int hour = t.hour();
            if (twelve)
                hour = hour % 12 == 0 ? 12 : hour % 12;
            const bool pair = startsWith("hh");
            out += pair ? two(hour) : QString::number(hour);
            i += pair ? 2 : 1;
            afterHour = true;
            continue;
        } else if (startsWith("nn")) {
            out += two(t.minute());
            i += 2;
        } else if (startsWith("n")) {
            out += QString::number(t.minute());
            i += 1;
        } else if (startsWith("ss")) {
            out += two(t.second());
            i += 2;
        } else if (startsWith("s")) {
            out += QString::number(t.second());
            i += 1;
        } else if (startsWith("zzz")) {
            out += QStringLiteral("%1").arg(t.msec(), 3, 10, QLatin1Char('0'));
            i += 3;
        } else {
            out += c;
            ++i;
            // Plain separators such as ':' or ' ' keep the hour context alive for a following
            // "mm".
            if (c != u':' && !c.isSpace())
                afterHour = false;
        }
    }
    return out;
}

QString toText(const QVariant& v, const QLocale& locale)
{
    // Null or invalid values give empty text in every case.
    if (v.isNull() || !v.isValid())
        return {};
    if (isMoney(v))
        return v.value<core::Money>().format(locale);
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return numberText(v.toDouble(), locale);
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        // Dates use fixed day/month/year forms, whatever the locale. A date-time at exactly
        // midnight is shown as a date only.
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (dt.time() == QTime(0, 0))
            return dt.toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    default:
        return v.toString();
    }
}

QString display(const QVariant& v, const DisplayFormat& format, const QLocale& locale)
{
    if (v.isNull() || !v.isValid())
        return {};
    switch (format.kind) {
    case DisplayFormat::Kind::Auto:
        return toText(v, locale);
    case DisplayFormat::Kind::Currency:
        // Numbers (bool included) and text are read as Money; any other type falls back to toText.
        return isNumber(v) || v.typeId() == QMetaType::QString ? toMoney(v).format(locale)
                                                               : toText(v, locale);
    case DisplayFormat::Kind::Numeric:
        if (!isNumber(v) && !(v.typeId() == QMetaType::QString && !v.toString().isEmpty()))
            return toText(v, locale);
        {
            const QString pattern =
                format.pattern.isEmpty() ? QStringLiteral("#,##0.00") : format.pattern;
            // Money keeps its exact value through the Money overload.
            if (isMoney(v))
                return formatFloat(pattern, v.value<core::Money>(), locale);
            return formatFloat(pattern, toDouble(v), locale);
        }
    case DisplayFormat::Kind::DateTime: {
        const QDateTime dt = toDateTime(v);
        if (!dt.isValid())
            return toText(v, locale);
        // Values that toDateTime cannot convert fall back to toText.
        return formatDateTime(
            format.pattern.isEmpty() ? QStringLiteral("dd/mm/yyyy") : format.pattern, dt, locale);
    }
    case DisplayFormat::Kind::Text:
        if (isMoney(v))
            return v.value<core::Money>().toPlainString(2);
        return toText(v, locale);
    }
    // Reached only for kind values the switch doesn't list.
    return toText(v, locale);
}

} // namespace nopalia::reports::value
