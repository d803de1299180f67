#pragma once

#include "data/Connection.h"

#include <QString>

namespace nopalia::data {

// The width of every text column, from the schema's own table definitions:
// what each writer holds a text to before storing it (the engines store any
// length; the columns of the original database did not).
class ColumnWidths
{
public:
    // The width of text column `column` of `table`, names compared without
    // regard to case; 0 when it is no text column with a width.
    static int of(const QString& table, const QString& column);

    // Whether `text` fits column `column` of `table`.
    static bool fits(const QString& table, const QString& column, const QString& text);

    // The refusal for the first text of `fields` longer than its column of
    // `table` allows, naming the column and its width; empty when all fit.
    static QString check(const QString& table, const Fields& fields);

    // The refusal for a text of `length` characters given to `column`.
    static QString tooLong(const QString& column, int width, qsizetype length);
};

} // namespace nopalia::data
