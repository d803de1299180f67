#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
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

// What a file may hold before it is refused unread; each refusal names its
// limit. A shop's catalogue is far below every one of them.
struct WorkbookLimits
{
    // The file as stored on disk.
    static constexpr qint64 MaxFileBytes = 256LL * 1024 * 1024;
    // A part of an .xlsx once decompressed (a zip bomb stops here).
    static constexpr qint64 MaxPartBytes = 1024LL * 1024 * 1024;
    // The largest sheet Excel itself writes, the row of names included.
    static constexpr int MaxRows = 1048576;
    static constexpr int MaxColumns = 16384;
    // Excel's own limit for the text of one cell.
    static constexpr int MaxCellChars = 32767;
    // Cells of an Excel 97-2003 sheet (its reader keeps them all in memory).
    static constexpr qint64 MaxXlsCells = 8LL * 1024 * 1024;
    // The shared texts of an .xlsx, all together (kept in memory while the
    // sheet is read).
    static constexpr qint64 MaxSharedChars = 64LL * 1024 * 1024;
};

// A spreadsheet file: an Excel 97-2003 workbook (.xls), an Office Open XML
// workbook (.xlsx) or a text file of comma or semicolon separated values
// (.csv, UTF-8 or Windows-1252, one sheet named after the file). Opening
// checks the file and lists its sheets; the rows are read one at a time,
// as often as asked, and never held all at once. A file that breaks a
// limit, is truncated or malformed anywhere (an unterminated quote, a
// broken zip or XML part, a document type declaration) is refused whole.
class Workbook
{
public:
    // The workbook, or nothing with `error` saying why.
    static std::optional<Workbook> open(const QString& path, QString* error = nullptr);

    const QString& path() const { return m_path; }
    QStringList sheetNames() const;
    int sheetIndex(const QString& name) const { return int(sheetNames().indexOf(name)); }

    // Called with the column names, then with each row that has a cell
    // (`row` counts from 0 as Sheet::rows does); returning false stops the
    // reading early, without a refusal. Gives the refusal that stopped the
    // reading, empty when every row was read (or the visitor stopped it).
    using Header = std::function<void(const QStringList& columns)>;
    using RowVisitor = std::function<bool(int row, const QVariantList& cells)>;
    QString read(int sheet, const Header& header, const RowVisitor& visit) const;

    // The names and the first `maxRows` rows of a sheet (the screen's grid,
    // tests), `more` telling whether the sheet goes on. Nothing, with
    // `error`, when the part read is refused.
    std::optional<Sheet> load(int sheet, int maxRows = WorkbookLimits::MaxRows,
                              QString* error = nullptr, bool* more = nullptr) const;

    // Where a sheet's rows are found: a worksheet index (.xls) or a part
    // of the zip (.xlsx); nothing for the one sheet of a .csv.
    struct SheetEntry
    {
        QString name;
        QString part;
        int index = 0;
    };
    enum class Kind
    {
        Xls,
        Xlsx,
        Csv
    };

private:
    QString m_path;
    Kind m_kind = Kind::Csv;
    QList<SheetEntry> m_sheets;
    // .csv: how the text was found to be written.
    bool m_utf8 = true;
    QChar m_separator = u',';
};

} // namespace nopalia::exchange
