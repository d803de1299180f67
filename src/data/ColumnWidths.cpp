/*
 * Builds once, from Schema::tables, a lookup of text column widths keyed by lower-case
 * "table.column". of, fits and check all read it, and tooLong words the refusal.
 */
#include "data/ColumnWidths.h"

#include "data/Schema.h"

#include <QHash>
#include <QLocale>

namespace nopalia::data {

namespace {

QString keyOf(const QString& table, const QString& column)
{
    return table.toLower() + u'.' + column.toLower();
}

const QHash<QString, int>& widths()
{
    // Filled on first use and shared afterwards. Only Text columns with a positive length are
    // entered, so any other column reads as 0.
    static const QHash<QString, int> all = [] {
        QHash<QString, int> w;
        for (const TableDef& table : Schema::tables())
            for (const ColumnDef& c : table.columns)
                if (c.type == ColumnType::Text && c.length > 0)
                    w.insert(keyOf(table.name, c.name), c.length);
        return w;
    }();
    return all;
}

} // namespace

int ColumnWidths::of(const QString& table, const QString& column)
{
    return widths().value(keyOf(table, column), 0);
}

bool ColumnWidths::fits(const QString& table, const QString& column, const QString& text)
{
    const int width = of(table, column);
    // A width of 0 means there is no limit, so any text fits.
    return width == 0 || text.size() <= width;
}

QString ColumnWidths::check(const QString& table, const Fields& fields)
{
    for (const auto& [column, value] : fields) {
        // Null values and values that are not strings, such as numbers, are never measured.
        if (value.isNull() || value.typeId() != QMetaType::QString)
            continue;
        const int width = of(table, column);
        const qsizetype length = value.toString().size();
        if (width > 0 && length > width)
            return tooLong(column, width, length);
    }
    return {};
}

QString ColumnWidths::tooLong(const QString& column, int width, qsizetype length)
{
    // Mexican Spanish formatting groups digits, so 1200 reads "1,200".
    const QLocale mx(QLocale::Spanish, QLocale::Mexico);
    return QStringLiteral("«%1» admite hasta %2 caracteres y el texto tiene %3.")
        .arg(column, mx.toString(width), mx.toString(length));
}

} // namespace nopalia::data
