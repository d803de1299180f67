/*
 * Writes a prepared report to PDF, PNG, HTML, CSV, plain text or XLSX. write dispatches on the
 * format and returns an empty string on success or a message for the user on failure; the formats
 * built as bytes go through saveBytes. CSV and XLSX read each page through textRows, and XLSX also
 * maps those rows onto sheet columns with columnsOf and turns cell text into numbers or dates with
 * cellNumber and cellDate. HTML places every object absolutely and embeds drawn objects as PNG
 * images.
 */
#include "reports/ReportExport.h"

#include "reports/ReportPainter.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace nopalia::reports {

namespace {

QString saveBytes(const QByteArray& bytes, const QString& path)
{
    // QSaveFile writes to a temporary file and replaces `path` only at commit, so a failed write
    // leaves any existing file as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        return QStringLiteral("No se pudo guardar %1: %2").arg(path, f.errorString());
    return {};
}

QString pngPath(const QString& path, std::size_t page)
{
    // The first page keeps the chosen name and later pages add their page number: for report.png
    // the second page is report_2.png.
    if (page == 0)
        return path;
    const QFileInfo info(path);
    return info.dir().filePath(
        QStringLiteral("%1_%2.%3").arg(info.completeBaseName()).arg(page + 1).arg(info.suffix()));
}

QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QString csvField(const QString& text)
{
    QString t = text;
    // Only fields with a comma, quote or newline are quoted, with inner quotes doubled: a"b
    // becomes "a""b".
    if (t.contains(u',') || t.contains(u'"') || t.contains(u'\n')) {
        t.replace(u'"', QStringLiteral("\"\""));
        return u'"' + t + u'"';
    }
    return t;
}

// A cell's text read as the number it shows: an amount in the workstation's
// currency, a percentage or a plain number with its grouping. Codes with a
// leading zero and long digit runs (bar codes) stay text, as do dates.
struct CellNumber
{
    enum class Kind
    {
        None,
        Plain,
        Amount,
        Percent
    };
    Kind kind = Kind::None;
    double value = 0;
    bool decimals = false;
};

CellNumber cellNumber(QString text, const QLocale& locale)
{
    CellNumber out;
    // Texts over 24 characters are never numbers, which also keeps long codes as text.
    if (text.isEmpty() || text.size() > 24)
        return out;
    bool negative = false;
    if (text.startsWith(u'-')) {
        negative = true;
        text.remove(0, 1);
    }
    CellNumber::Kind kind = CellNumber::Kind::Plain;
    const QString symbol = locale.currencySymbol();
    // The sign may come before or after the currency symbol, so with $ as the symbol both -$5 and
    // $-5 read as an Amount of -5.
    if (!symbol.isEmpty() && text.startsWith(symbol)) {
        kind = CellNumber::Kind::Amount;
        text.remove(0, symbol.size());
        if (!negative && text.startsWith(u'-')) {
            negative = true;
            text.remove(0, 1);
        }
    } else if (text.endsWith(u'%')) {
        kind = CellNumber::Kind::Percent;
        text.chop(1);
    }
    const QString point = QRegularExpression::escape(locale.decimalPoint());
    const QString group = QRegularExpression::escape(locale.groupSeparator());
    // The regular expression is rebuilt only when the locale's separators differ from those of the
    // last call on this thread.
    static thread_local QString pattern;
    static thread_local QRegularExpression shape;
    // The whole part is either digits grouped by threes or an ungrouped run of digits, with an
    // optional fraction. With ',' grouping and '.' as the point, 1,234.50 reads as 1234.5 with
    // decimals, while 1,23 does not match.
    const QString wanted =
        QStringLiteral("^(\\d{1,3}(?:%1\\d{3})+|\\d+)(?:%2(\\d+))?$").arg(group, point);
    if (pattern != wanted) {
        pattern = wanted;
        shape.setPattern(wanted);
    }
    const QRegularExpressionMatch m = shape.match(text);
    if (!m.hasMatch())
        return out;
    QString whole = m.captured(1);
    whole.remove(locale.groupSeparator());
    const QString fraction = m.captured(2);
    // A plain integer with a leading zero (0123) or more than 9 digits stays text; amounts and
    // percentages are not held to this.
    if (kind == CellNumber::Kind::Plain && fraction.isEmpty() &&
        ((whole.size() > 1 && whole.startsWith(u'0')) || whole.size() > 9))
        return out;
    // The parts are rejoined with '.' so that the conversion does not depend on the locale.
    const double value = (whole + (fraction.isEmpty() ? QString() : u'.' + fraction)).toDouble();
    out.kind = kind;
    out.value = negative ? -value : value;
    out.decimals = !fraction.isEmpty();
    return out;
}

// A cell's text read as the day it shows ("15/03/2024").
QDate cellDate(const QString& text)
{
    static const QRegularExpression shape(QStringLiteral("^\\d{2}/\\d{2}/\\d{4}$"));
    // The strict two-digit shape rejects 1/3/2024. A matching but impossible day such as
    // 31/02/2024 gives an invalid date, so the cell is written as text.
    if (!shape.match(text).hasMatch())
        return {};
    return QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
}

// The sheet's columns are those of the page's fullest rows (the header and
// the lines); each cell goes under the column it overlaps most, so a row of
// fewer cells (the totals) keeps its amounts under their headings. A row
// whose cells would share a column keeps them side by side instead.
std::vector<lxw_col_t> columnsOf(const std::vector<const PreparedItem*>& row,
                                 const std::vector<QRectF>& columns)
{
    std::vector<lxw_col_t> placed;
    for (const PreparedItem* item : row) {
        // Overlap is negative for a column the cell misses, so a cell that overlaps none still
        // goes to the nearest one. Equal overlaps, within 1e-9, go to the column whose left edge
        // is closer.
        lxw_col_t best = 0;
        double bestOverlap = -1;
        double bestDistance = 0;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const double overlap = std::min(item->rect.right(), columns[c].right()) -
                                   std::max(item->rect.left(), columns[c].left());
            const double distance = std::abs(item->rect.left() - columns[c].left());
            if (overlap > bestOverlap + 1e-9 ||
                (std::abs(overlap - bestOverlap) <= 1e-9 && distance < bestDistance)) {
                best = lxw_col_t(c);
                bestOverlap = overlap;
                bestDistance = distance;
            }
        }
        // Columns must strictly increase along the row. At the first cell that would land on or
        // left of its neighbour's column, the row falls back to consecutive columns from 0: totals
        // picking columns 3 and 4 keep them, but two cells both picking 2 become 0 and 1.
        if (!placed.empty() && best <= placed.back())
            break;
        placed.push_back(best);
    }
    if (placed.size() == row.size())
        return placed;
    placed.clear();
    for (std::size_t c = 0; c < row.size(); ++c)
        placed.push_back(lxw_col_t(c));
    return placed;
}

QString xmlText(const QString& text)
{
    // toHtmlEscaped escapes <, >, & and " in the title and memo text.
    return text.toHtmlEscaped();
}

} // namespace

const QList<ReportExport::Format>& ReportExport::all()
{
    static const QList<Format> formats = {Format::Pdf, Format::Png,  Format::Html,
                                          Format::Csv, Format::Text, Format::Xlsx};
    return formats;
}

QString ReportExport::filter(Format format)
{
    switch (format) {
    case Format::Pdf:
        return QStringLiteral("PDF (*.pdf)");
    case Format::Png:
        return QStringLiteral("Imagen PNG (*.png)");
    case Format::Html:
        return QStringLiteral("Página HTML (*.html)");
    case Format::Csv:
        return QStringLiteral("CSV (*.csv)");
    case Format::Text:
        return QStringLiteral("Texto (*.txt)");
    case Format::Xlsx:
        return QStringLiteral("Hoja de cálculo Excel (*.xlsx)");
    }
    // Reached only by a value outside the enumeration, which gives an empty filter.
    return {};
}

QString ReportExport::suffix(Format format)
{
    switch (format) {
    case Format::Pdf:
        return QStringLiteral("pdf");
    case Format::Png:
        return QStringLiteral("png");
    case Format::Html:
        return QStringLiteral("html");
    case Format::Csv:
        return QStringLiteral("csv");
    case Format::Text:
        return QStringLiteral("txt");
    case Format::Xlsx:
        return QStringLiteral("xlsx");
    }
    return {};
}

QString ReportExport::write(const PreparedReport& report, Format format, const QString& path,
                            const QLocale& locale)
{
    switch (format) {
    case Format::Pdf:
        return ReportPainter::writePdf(report, path);
    case Format::Png:
        for (std::size_t i = 0; i < report.pages.size(); ++i) {
            const QString file = pngPath(path, i);
            if (!ReportPainter::image(report.pages[i], 150).save(file, "PNG"))
                return QStringLiteral("No se pudo guardar %1").arg(file);
        }
        // Pages are saved in turn and the first failure stops the export; a report with no pages
        // writes nothing and returns a message.
        return report.pages.empty() ? QStringLiteral("El reporte no tiene páginas") : QString();
    case Format::Html:
        return saveBytes(html(report), path);
    case Format::Csv:
        return saveBytes(csv(report), path);
    case Format::Text:
        return saveBytes(report.plainText().toUtf8(), path);
    case Format::Xlsx: {
        const QByteArray bytes = xlsx(report, locale);
        // xlsx returns no bytes on any failure, so empty bytes mean the workbook could not be
        // produced.
        if (bytes.isEmpty())
            return QStringLiteral("No se pudo escribir la hoja de cálculo %1").arg(path);
        return saveBytes(bytes, path);
    }
    }
    return {};
}

QByteArray ReportExport::html(const PreparedReport& report)
{
    QString out =
        QStringLiteral(
            "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title>\n"
            "<style>body{background:#888;margin:0;padding:12px}"
            ".page{position:relative;background:#fff;margin:0 auto 12px auto;overflow:hidden}"
            ".o{position:absolute;box-sizing:border-box;overflow:hidden;padding:1px 2px;"
            "white-space:pre-wrap}</style></head><body>\n")
            .arg(xmlText(report.name));
    for (const PreparedPage& page : report.pages) {
        const QSizeF size = page.sizeUnits();
        // Template units are used directly as CSS pixels, which keeps the prepared page geometry.
        out += QStringLiteral("<div class=\"page\" style=\"width:%1px;height:%2px\">\n")
                   .arg(size.width(), 0, 'f', 1)
                   .arg(size.height(), 0, 'f', 1);
        for (const PreparedItem& item : page.items) {
            const QString box = QStringLiteral("left:%1px;top:%2px;width:%3px;height:%4px;")
                                    .arg(item.rect.left(), 0, 'f', 1)
                                    .arg(item.rect.top(), 0, 'f', 1)
                                    .arg(item.rect.width(), 0, 'f', 1)
                                    .arg(item.rect.height(), 0, 'f', 1);
            switch (item.kind) {
            case ObjectKind::Memo: {
                QString style = box + QStringLiteral("font-family:'%1';font-size:%2pt;")
                                          .arg(item.font.family)
                                          .arg(item.font.size);
                if (item.font.bold)
                    style += QStringLiteral("font-weight:bold;");
                if (item.font.italic)
                    style += QStringLiteral("font-style:italic;");
                style += QStringLiteral("text-align:%1;")
                             .arg(item.hAlign == HAlign::Center    ? "center"
                                  : item.hAlign == HAlign::Right   ? "right"
                                  : item.hAlign == HAlign::Justify ? "justify"
                                                                   : "left");
                const QString border = QStringLiteral("%1px solid #000;").arg(item.frameWidth);
                if (item.frame & FrameLeft)
                    style += QStringLiteral("border-left:") + border;
                if (item.frame & FrameRight)
                    style += QStringLiteral("border-right:") + border;
                if (item.frame & FrameTop)
                    style += QStringLiteral("border-top:") + border;
                if (item.frame & FrameBottom)
                    style += QStringLiteral("border-bottom:") + border;
                out += QStringLiteral("<div class=\"o\" style=\"%1\">%2</div>\n")
                           .arg(style, xmlText(item.text));
                break;
            }
            case ObjectKind::Line:
            case ObjectKind::Rectangle:
            case ObjectKind::Picture:
            case ObjectKind::Barcode: {
                // Drawn objects travel as pictures of themselves.
                PreparedPage alone;
                // Each drawn object is painted on a page of its own, sized to the object plus half
                // a millimetre, with the object moved to that page's corner; the image is then
                // placed back at the object's box.
                alone.widthMm = item.rect.width() / UnitsPerMm + 0.5;
                alone.heightMm = item.rect.height() / UnitsPerMm + 0.5;
                PreparedItem moved = item;
                moved.rect.moveTopLeft(QPointF(0, 0));
                alone.items.push_back(moved);
                out +=
                    QStringLiteral(
                        "<img style=\"position:absolute;%1\" src=\"data:image/png;base64,%2\">\n")
                        .arg(box, QString::fromLatin1(
                                      pngBytes(ReportPainter::image(alone, 192)).toBase64()));
                break;
            }
            }
        }
        out += QStringLiteral("</div>\n");
    }
    out += QStringLiteral("</body></html>\n");
    return out.toUtf8();
}

QByteArray ReportExport::csv(const PreparedReport& report)
{
    QStringList lines;
    for (const PreparedPage& page : report.pages)
        for (const auto& row : page.textRows()) {
            QStringList cells;
            for (const PreparedItem* item : row)
                cells << csvField(item->text);
            lines << cells.join(u',');
        }
    // Lines end with CRLF, including the last one; the rows of all pages run together with no page
    // marker.
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

QByteArray ReportExport::xlsx(const PreparedReport& report, const QLocale& locale)
{
    // libxlsxwriter writes a file when the workbook closes; the bytes come
    // back from a private temporary folder.
    QTemporaryDir dir;
    if (!dir.isValid())
        return {};
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("reporte.xlsx")));
    lxw_workbook* book = workbook_new(path.constData());
    if (book == nullptr)
        return {};
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Reporte");
    lxw_format* amount = workbook_add_format(book);
    // Amounts show a "$" sign and two decimals; plain numbers with a fraction show two to four
    // decimals.
    format_set_num_format(amount, "\"$\"#,##0.00;-\"$\"#,##0.00");
    lxw_format* decimals = workbook_add_format(book);
    format_set_num_format(decimals, "#,##0.00##");
    lxw_format* percent = workbook_add_format(book);
    format_set_num_format(percent, "0.00%");
    lxw_format* day = workbook_add_format(book);
    format_set_num_format(day, "dd/mm/yyyy");
    std::vector<double> widths;
    // r runs on across pages, so every page's rows follow one another on the single sheet.
    lxw_row_t r = 0;
    for (const PreparedPage& page : report.pages) {
        const auto rows = page.textRows();
        std::vector<QRectF> columns;
        // Each page takes its columns from its first row with the most memos, so pages with
        // different layouts get their own columns.
        for (const auto& row : rows)
            if (row.size() > columns.size()) {
                columns.clear();
                for (const PreparedItem* item : row)
                    columns.push_back(item->rect);
            }
        for (const auto& row : rows) {
            const std::vector<lxw_col_t> placed = columnsOf(row, columns);
            for (std::size_t i = 0; i < row.size(); ++i) {
                const PreparedItem* item = row[i];
                const lxw_col_t c = placed[i];
                const QString text = item->text.trimmed();
                const CellNumber n = cellNumber(text, locale);
                // Dates are tried only for text that is not a number; a valid day is written as a
                // date with the day format.
                const QDate date = n.kind == CellNumber::Kind::None ? cellDate(text) : QDate();
                if (date.isValid()) {
                    lxw_datetime when{date.year(), date.month(), date.day(), 0, 0, 0};
                    worksheet_write_datetime(sheet, r, c, &when, day);
                } else
                    switch (n.kind) {
                    case CellNumber::Kind::None:
                        // Text cells keep the memo's untrimmed text, while the number parse and
                        // the column widths use the trimmed form.
                        worksheet_write_string(sheet, r, c, item->text.toUtf8().constData(),
                                               nullptr);
                        break;
                    case CellNumber::Kind::Plain:
                        worksheet_write_number(sheet, r, c, n.value,
                                               n.decimals ? decimals : nullptr);
                        break;
                    case CellNumber::Kind::Amount:
                        worksheet_write_number(sheet, r, c, n.value, amount);
                        break;
                    case CellNumber::Kind::Percent:
                        // Percentages are stored as fractions: 12.5% becomes 0.125 and shows as
                        // 12.50%.
                        worksheet_write_number(sheet, r, c, n.value / 100, percent);
                        break;
                    }
                // Widths start at 8, grow to the longest text plus 2 and stop at 60: a
                // 20-character cell makes its column 22 wide.
                if (widths.size() <= c)
                    widths.resize(c + 1, 8);
                widths[c] = std::min(60.0, std::max(widths[c], double(text.size()) + 2));
            }
            ++r;
        }
    }
    for (std::size_t c = 0; c < widths.size(); ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), widths[c], nullptr);
    // The file exists only once workbook_close succeeds, and any error there gives empty bytes.
    if (workbook_close(book) != LXW_NO_ERROR)
        return {};
    QFile file(dir.filePath(QStringLiteral("reporte.xlsx")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace nopalia::reports
