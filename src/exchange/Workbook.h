#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace nopalia::exchange {

// One worksheet read as a table: the first row gives the column names, every
// later row is one record. A cell is a null QVariant (empty), a QString or
// a double, as the file stored it. Rows keep the sheet's numbering: rows[i]
// is sheet row i + 2, empty rows included.
struct Sheet
{
    QString name;
    QStringList columns;
    QList<QVariantList> rows;

    // The cell, null outside the rows the sheet has.
    QVariant cell(int row, int column) const;
    // The sheet's row number of rows[row] (the names are row 1).
    static int sheetRow(int row) { return row + 2; }
    // "A", "B" ... "Z", "AA" for a column index.
    static QString columnLetters(int column);
};

// A spreadsheet file: an Excel 97-2003 workbook (.xls), an Office Open XML
// workbook (.xlsx) or a text file of comma or semicolon separated values
// (.csv, UTF-8 or Windows-1252, one sheet named after the file). Read whole
// when opened; nothing keeps the file open afterwards.
class Workbook
{
public:
    // The workbook, or nothing with `error` saying why.
    static std::optional<Workbook> open(const QString& path, QString* error = nullptr);

    QStringList sheetNames() const;
    const QList<Sheet>& sheets() const { return m_sheets; }
    const Sheet* sheet(const QString& name) const;

private:
    QList<Sheet> m_sheets;
};

} // namespace nopalia::exchange
