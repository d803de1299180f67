/*
 * Looks up result columns by name regardless of case and turns a row's QVariant values into text,
 * numbers, booleans, money and date-times. Each typed getter goes through Row::value, which throws
 * DbError for an unknown column. The convert functions turn null into an empty, false or zero
 * value.
 */
#include "data/Rows.h"

#include "core/DateTimeText.h"
#include "data/DbError.h"

#include <type_traits>

namespace nopalia::data {

int Columns::indexOf(QAnyStringView name) const
{
    // A row is read column by column by name, often thirty names a row: the
    // length rules out most names before the comparison that ignores case.
    // Lengths are comparable unless the name is UTF-8 beyond ASCII.
    const qsizetype length = name.visit([](auto view) -> qsizetype {
        // A UTF-8 view counts bytes rather than UTF-16 units: "año" is 4 bytes but 3 QChars.
        // Non-ASCII names therefore return -1 and skip the length filter.
        if constexpr (std::is_same_v<decltype(view), QUtf8StringView>) {
            for (const auto c : view)
                if (static_cast<unsigned char>(c) >= 0x80)
                    return -1;
        }
        return view.size();
    });
    for (int i = 0; i < m_names.size(); ++i) {
        if (length >= 0 && m_names[i].size() != length)
            continue;
        if (QAnyStringView::compare(m_names[i], name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

const QVariant& Row::value(QAnyStringView column) const
{
    const int i = m_columns->indexOf(column);
    if (i < 0)
        throw DbError(
            QStringLiteral("La columna '%1' no existe en el resultado").arg(column.toString()));
    return m_values.at(i);
}

QString Row::text(QAnyStringView column) const
{
    const QVariant& v = value(column);
    if (v.typeId() == QMetaType::QDateTime)
        return core::dateTimeText(v.toDateTime());
    return v.toString();
}

qint64 Row::integer(QAnyStringView column) const
{
    return value(column).toLongLong();
}

double Row::real(QAnyStringView column) const
{
    return value(column).toDouble();
}

bool Row::boolean(QAnyStringView column) const
{
    return convert::boolean(value(column));
}

core::Money Row::money(QAnyStringView column) const
{
    return convert::money(value(column));
}

QDateTime Row::dateTime(QAnyStringView column) const
{
    return convert::dateTime(value(column));
}

namespace convert {

core::Money money(const QVariant& v)
{
    if (v.isNull())
        return {};
    // Money is held as a raw integer, so a double such as 1249.6 becomes the raw amount 1250
    // through qRound64.
    if (v.typeId() == QMetaType::Double) // an expression the engine computed in floating point
        return core::Money::fromRaw(qRound64(v.toDouble()));
    return core::Money::fromRaw(v.toLongLong());
}

bool boolean(const QVariant& v)
{
    if (v.isNull())
        return false;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString();
        // A text value is true only for "1", "t" or "true" in any case, so "T" or "yes" give
        // false.
        return s == u"1" || s.compare(u"true", Qt::CaseInsensitive) == 0 || s == u"t";
    }
    return v.toLongLong() != 0;
}

QDateTime dateTime(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    // Any other non-null type is read as text by core::dateTimeFromText.
    return core::dateTimeFromText(v.toString());
}

} // namespace convert

} // namespace nopalia::data
