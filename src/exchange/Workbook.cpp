/*
 * Opens spreadsheet files of three kinds and hands each sheet's rows on one at a time: Excel
 * 97-2003 through FreeXL, Office Open XML through libzip and a streaming XML reader, and comma- or
 * semicolon-separated text. Any file that passes a size, row, column or cell-length limit is
 * refused with a Spanish message. Workbook::open picks the kind by suffix, checks the file and
 * lists its sheets. Workbook::read then reopens the file and streams one sheet through the
 * matching reader into a RowSink, which turns the first row into column names and passes the rest
 * to the caller's visitor. Each reader returns an empty string when it finishes or the visitor
 * stops it, and a message otherwise; load builds on read to gather a whole Sheet up to a row cap.
 */
#include "exchange/Workbook.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <freexl.h>
#include <zip.h>

#include <cmath>
#include <cstring>

namespace nopalia::exchange {

namespace {

using L = WorkbookLimits;

constexpr qint64 MiB = 1024 * 1024;
// The small parts (the workbook's list of sheets and its relations).
constexpr qint64 MaxIndexPartBytes = 16 * MiB;
// Bytes asked for per read, both from a zip entry and from a text file.
constexpr qsizetype ChunkBytes = 256 * 1024;
// Bytes of XML between two marks ('<' or '>'): the text of a cell at its
// longest, written with entities, is far below. The reader keeps such a
// run whole in memory, so a longer one is refused before it is handed on.
constexpr qint64 MaxRunBytes = 1 * MiB;
// Nesting of elements (a sheet has five levels).
constexpr int MaxDepth = 64;

// Digits in messages are grouped by Mexican Spanish conventions; the function-local static is
// built once, on first use.
const QLocale& numbers()
{
    static const QLocale locale(QLocale::Spanish, QLocale::Mexico);
    return locale;
}

QString count(qint64 n)
{
    return numbers().toString(n);
}

// Appended, with its leading space, to every refusal of a whole file.
const QString NothingImported = QStringLiteral(" No se importó nada.");

QString cannotOpen(const QString& path)
{
    return QStringLiteral("No se puede abrir el archivo ") + path +
           QStringLiteral(" por favor revisa que este en el formato correcto. Gracias!");
}

QString damaged(const QString& path, const QString& sheet)
{
    return QStringLiteral("El archivo %1 está dañado o incompleto: no se pudo leer la hoja «%2».")
               .arg(path, sheet) +
           NothingImported;
}

QString tooManyRows(const QString& sheet)
{
    return QStringLiteral("La hoja «%1» tiene más de %2 filas, el máximo que se importa.")
               .arg(sheet, count(L::MaxRows)) +
           NothingImported;
}

QString tooManyColumns(const QString& sheet, int sheetRow)
{
    return QStringLiteral("La fila %1 de la hoja «%2» tiene más de %3 columnas, el máximo que se "
                          "importa.")
               .arg(count(sheetRow))
               .arg(sheet, count(L::MaxColumns)) +
           NothingImported;
}

// column is 0-based and shown as letters, sheetRow 1-based: column 2 of row 5 reads as "C", row 5.
QString cellTooLarge(const QString& sheet, int sheetRow, int column)
{
    return QStringLiteral("La fila %1, columna %2 de la hoja «%3» tiene más de %4 caracteres, el "
                          "máximo de una celda.")
               .arg(count(sheetRow), Sheet::columnLetters(column), sheet, count(L::MaxCellChars)) +
           NothingImported;
}

// A header cell as a column name.
QString nameOf(const QVariant& cell)
{
    // A whole number stored as a double becomes plain digits, so 12.0 names the column "12". Other
    // numbers keep 15 significant digits, so 1.5 gives "1.5" and 1e20 gives "1e+20".
    if (cell.typeId() == QMetaType::Double) {
        const double d = cell.toDouble();
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    return cell.toString().trimmed();
}

QStringList namesOf(const QVariantList& cells)
{
    QStringList names;
    names.reserve(cells.size());
    for (const QVariant& cell : cells)
        names << nameOf(cell);
    return names;
}

// Hands the first row to `header` and the others to `visit`, whichever
// rows a reader leaves out; `row` is the 0-based row of the sheet.
class RowSink
{
public:
    RowSink(const Workbook::Header& header, const Workbook::RowVisitor& visit)
        : m_header(header), m_visit(visit)
    {}

    // False when the visitor asked to stop.
    bool row(int row, const QVariantList& cells)
    {
        // Row 0 of the sheet is always taken as the header and never reaches the visitor.
        if (row == 0) {
            names(namesOf(cells));
            return true;
        }
        // Any later row settles the names first, as empty, so a sheet whose row 0 was left out
        // still calls header once before its first data row. Data rows are renumbered from 0:
        // sheet row 3 reaches the visitor as row 2.
        names({});
        // With no visitor every row is accepted.
        return !m_visit || m_visit(row - 1, cells);
    }
    // At the end of a sheet without rows: its names are none.
    void finish() { names({}); }

private:
    void names(const QStringList& columns)
    {
        if (m_named)
            return;
        m_named = true;
        if (m_header)
            m_header(columns);
    }

    // Held by reference: the functions given to the constructor must outlive the sink, as they do
    // in Workbook::read.
    const Workbook::Header& m_header;
    const Workbook::RowVisitor& m_visit;
    bool m_named = false;
};

// --- Excel 97-2003 -----------------------------------------------------

struct XlsHandle
{
    // Closes the FreeXL handle on every return path of the reader that owns it.
    const void* handle = nullptr;
    XlsHandle() = default;
    XlsHandle(const XlsHandle&) = delete;
    XlsHandle& operator=(const XlsHandle&) = delete;
    ~XlsHandle()
    {
        if (handle)
            freexl_close(handle);
    }
};

// Sheet names and, first, the cells the reader would hold: counted on the
// file's own dimensions before a cell is read.
std::optional<QList<Workbook::SheetEntry>> xlsSheets(const QString& path, QString* refusal)
{
    // The info open is enough for the sheet count, names and dimensions; cells are read later by
    // readXls, which opens the file again with freexl_open.
    XlsHandle xls;
    if (freexl_open_info(QFile::encodeName(path).constData(), &xls.handle) != FREEXL_OK)
        return std::nullopt;
    unsigned int sheets = 0;
    // A file that reports no sheets is treated as unreadable.
    if (freexl_get_info(xls.handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
        return std::nullopt;
    QList<Workbook::SheetEntry> entries;
    qint64 cells = 0;
    for (unsigned short index = 0; index < sheets; ++index) {
        const char* name = nullptr;
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_get_worksheet_name(xls.handle, index, &name) != FREEXL_OK ||
            freexl_select_active_worksheet(xls.handle, index) != FREEXL_OK ||
            freexl_worksheet_dimensions(xls.handle, &rows, &columns) != FREEXL_OK)
            return std::nullopt;
        // rows times columns, summed over every sheet in 64 bits: 65536 rows by 256 columns alone
        // is 16,777,216 cells.
        cells += qint64(rows) * columns;
        // An xls sheet has no part name; its index is its position, which readXls selects again.
        entries.append({name ? QString::fromUtf8(name) : QString(), {}, index});
    }
    // Only this refusal fills *refusal. Any other failure returns nullopt with it untouched, and
    // Workbook::open then reports cannotOpen.
    if (cells > L::MaxXlsCells) {
        *refusal = QStringLiteral("El archivo %1 tiene %2 celdas y el máximo que se importa de un "
                                  "libro de Excel 97-2003 es %3.")
                       .arg(path, count(cells), count(L::MaxXlsCells)) +
                   NothingImported;
        return std::nullopt;
    }
    return entries;
}

QString readXls(const QString& path, const Workbook::SheetEntry& sheet, RowSink& sink)
{
    XlsHandle xls;
    if (freexl_open(QFile::encodeName(path).constData(), &xls.handle) != FREEXL_OK ||
        freexl_select_active_worksheet(xls.handle, (unsigned short)sheet.index) != FREEXL_OK)
        return damaged(path, sheet.name);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_worksheet_dimensions(xls.handle, &rows, &columns) != FREEXL_OK)
        return damaged(path, sheet.name);
    QVariantList line;
    // Every cell inside the dimensions is read, blanks included, so each line holds exactly
    // `columns` values and row 0 is always the header.
    for (unsigned int r = 0; r < rows; ++r) {
        line.clear();
        line.reserve(columns);
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue value;
            if (freexl_get_cell_value(xls.handle, r, c, &value) != FREEXL_OK)
                return damaged(path, sheet.name);
            switch (value.type) {
            case FREEXL_CELL_INT:
                // Integers become doubles so that numeric cells from either storage reach the
                // caller as one type.
                line << QVariant(double(value.value.int_value));
                break;
            case FREEXL_CELL_DOUBLE:
                line << QVariant(value.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            // Dates and times arrive as text and are passed on as strings.
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME: {
                const char* text = value.value.text_value;
                // The byte count is a cheap first test: UTF-8 never takes fewer bytes than UTF-16
                // code units, so only text longer in bytes than the limit is decoded and measured.
                if (text && std::strlen(text) > size_t(L::MaxCellChars) &&
                    QString::fromUtf8(text).size() > L::MaxCellChars)
                    return cellTooLarge(sheet.name, int(r) + 1, c);
                line << QVariant(QString::fromUtf8(text));
                break;
            }
            default:
                // Blank cells and any other type become a null QVariant.
                line << QVariant();
            }
        }
        // An empty string is returned both when the visitor stops and at the end; only the end
        // calls finish.
        if (!sink.row(int(r), line))
            return {};
    }
    sink.finish();
    return {};
}

// --- Office Open XML ---------------------------------------------------

struct ZipArchive
{
    zip_t* archive = nullptr;
    explicit ZipArchive(const QString& path)
    {
        int code = 0;
        // The libzip error code is not used; a null archive is what callers test.
        archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    }
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;
    ~ZipArchive()
    {
        if (archive)
            zip_discard(archive);
    }
};

// One XML part of the zip read a chunk at a time, never whole: the
// decompressed bytes are counted against a limit, and a document type
// declaration (the door to entity expansion) ends the reading, since no
// part of a workbook has one.
class PartStream
{
public:
    // Missing means the entry is not in the zip. Damaged covers bad XML, a truncated part and
    // nesting over MaxDepth. The others match the limits checked in feed and next.
    enum class Failure
    {
        None,
        Missing,
        Damaged,
        TooLarge,
        Declaration,
        LongRun
    };

    // A missing entry is recorded as Missing, and every next() then returns false at once.
    PartStream(zip_t* archive, const QString& name, qint64 limit) : m_limit(limit)
    {
        m_file = zip_fopen(archive, name.toUtf8().constData(), 0);
        if (!m_file)
            m_failure = Failure::Missing;
    }
    PartStream(const PartStream&) = delete;
    PartStream& operator=(const PartStream&) = delete;
    ~PartStream()
    {
        if (m_file)
            zip_fclose(m_file);
    }

    // The next token; false at the end of the part or when it failed.
    bool next()
    {
        if (m_failure != Failure::None)
            return false;
        // QXmlStreamReader reports PrematureEndOfDocumentError when its buffered data runs out,
        // and that error clears once more data is added, so the loop feeds another chunk and reads
        // again. Only after feed has seen the end of the entry does the same error mean a real
        // end. That end is normal if the root element was opened and closed; otherwise the part is
        // cut short.
        for (;;) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError) {
                if (m_eof) {
                    if (m_depth == 0 && m_started)
                        return false; // the root closed; nothing more to come
                    m_failure = Failure::Damaged;
                    return false;
                }
                if (!feed())
                    return false;
                continue;
            }
            if (xml.hasError()) {
                m_failure = Failure::Damaged;
                return false;
            }
            // An entity reference token ends the reading just as a DTD does.
            if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference) {
                m_failure = Failure::Declaration;
                return false;
            }
            if (token == QXmlStreamReader::StartElement) {
                m_started = true;
                // Depth is counted here, so a part nested deeper than MaxDepth stops at the 65th
                // level.
                if (++m_depth > MaxDepth) {
                    m_failure = Failure::Damaged;
                    return false;
                }
            } else if (token == QXmlStreamReader::EndElement) {
                --m_depth;
            } else if (token == QXmlStreamReader::EndDocument) {
                return false;
            }
            return true;
        }
    }

    Failure failure() const { return m_failure; }
    bool failed() const { return m_failure != Failure::None; }

    // Callers read the current token's name, attributes and text here, and only after next()
    // returned true.
    QXmlStreamReader xml;

private:
    bool feed()
    {
        // A fresh buffer of ChunkBytes is filled and then cut to the bytes actually read.
        QByteArray chunk(ChunkBytes, Qt::Uninitialized);
        const zip_int64_t got = zip_fread(m_file, chunk.data(), zip_uint64_t(chunk.size()));
        if (got < 0) {
            m_failure = Failure::Damaged; // a broken stream or a wrong checksum
            return false;
        }
        // A read of 0 marks the end of the entry. True is returned so next() reads once more and,
        // with m_eof now set, decides whether the part ended whole.
        if (got == 0) {
            m_eof = true;
            return true;
        }
        // m_read counts decompressed bytes, so a small compressed entry that expands past the
        // limit stops here, before its data reaches the reader.
        m_read += got;
        if (m_read > m_limit) {
            m_failure = Failure::TooLarge;
            return false;
        }
        chunk.truncate(qsizetype(got));
        // m_run carries over between chunks, so a run split by a chunk boundary is counted whole:
        // 700 KiB at the end of one chunk and 400 KiB at the start of the next make 1100 KiB and
        // fail.
        for (const char byte : std::as_const(chunk)) {
            if (byte == '<' || byte == '>')
                m_run = 0;
            else if (++m_run > MaxRunBytes) {
                m_failure = Failure::LongRun;
                return false;
            }
        }
        // Only bytes that passed both checks are handed to the reader.
        xml.addData(chunk);
        return true;
    }

    zip_file_t* m_file = nullptr;
    qint64 m_limit;
    qint64 m_read = 0;
    qint64 m_run = 0;
    int m_depth = 0;
    bool m_started = false;
    bool m_eof = false;
    Failure m_failure = Failure::None;
};

// Missing, Damaged and None all fall to the generic message, naming the sheet or, for shared
// strings, their label.
QString refusalOf(const PartStream& part, const QString& path, const QString& sheet)
{
    switch (part.failure()) {
    case PartStream::Failure::TooLarge:
        return QStringLiteral("El archivo %1 se descomprime a más de %2 MB, el máximo que se "
                              "importa.")
                   .arg(path, count(L::MaxPartBytes / MiB)) +
               NothingImported;
    case PartStream::Failure::LongRun:
        return QStringLiteral("El archivo %1 trae más de %2 KB seguidos sin una marca de XML; "
                              "ninguna celda de un libro de Excel es tan larga.")
                   .arg(path, count(MaxRunBytes / 1024)) +
               NothingImported;
    case PartStream::Failure::Declaration:
        return QStringLiteral("El archivo %1 trae una declaración de tipo de documento (DTD), "
                              "que un libro de Excel no lleva.")
                   .arg(path) +
               NothingImported;
    default:
        return damaged(path, sheet);
    }
}

// "BC12" -> column 54 (0-based); -1 when malformed.
int columnOfReference(QStringView ref)
{
    // Letters are read as base 26 with A as 1, so "BC12" gives 2*26+3 = 55, minus one. Digits stop
    // the scan and are not checked, and lowercase letters give -1. More than three letters is
    // refused, which caps the result at "ZZZ", 18277.
    int column = 0;
    int letters = 0;
    for (QChar ch : ref) {
        if (ch >= u'A' && ch <= u'Z') {
            column = column * 26 + (ch.unicode() - u'A' + 1);
            if (++letters > 3)
                return -1;
        } else {
            break;
        }
    }
    return letters == 0 ? -1 : column - 1;
}

// The shared texts, each an <si> of <t> pieces (rich text keeps one <t>
// per run; phonetic hints in <rPh> are not part of the text).
std::optional<QStringList> sharedStrings(zip_t* archive, const QString& path, QString* refusal)
{
    // The texts are kept in the order of their <si> elements, so a cell's index is a position in
    // this list.
    PartStream part(archive, QStringLiteral("xl/sharedStrings.xml"), L::MaxPartBytes);
    if (part.failure() == PartStream::Failure::Missing)
        return QStringList(); // a workbook of numbers has none
    QStringList strings;
    QString text;
    qint64 total = 0;
    // While hints is above zero a <t> sits inside a phonetic hint and is not collected; a counter
    // lets hints nest.
    int hints = 0;
    bool inText = false;
    while (part.next()) {
        const QXmlStreamReader& xml = part.xml;
        if (xml.isStartElement()) {
            if (xml.name() == u"si")
                text.clear();
            else if (xml.name() == u"rPh")
                ++hints;
            else if (xml.name() == u"t")
                inText = hints == 0;
        } else if (xml.isEndElement()) {
            if (xml.name() == u"si") {
                strings << text;
                text.clear();
            } else if (xml.name() == u"rPh") {
                --hints;
            } else if (xml.name() == u"t") {
                inText = false;
            }
        } else if (xml.isCharacters() && inText) {
            text += xml.text();
            total += xml.text().size();
            if (text.size() > L::MaxCellChars) {
                *refusal = QStringLiteral("Un texto del archivo %1 tiene más de %2 caracteres, el "
                                          "máximo de una celda.")
                               .arg(path, count(L::MaxCellChars)) +
                           NothingImported;
                return std::nullopt;
            }
            if (total > L::MaxSharedChars) {
                *refusal = QStringLiteral("Los textos del archivo %1 suman más de %2 caracteres, "
                                          "el máximo que se importa.")
                               .arg(path, count(L::MaxSharedChars)) +
                           NothingImported;
                return std::nullopt;
            }
        }
    }
    // next() returns false both at the end and on a failure; failed() tells them apart.
    if (part.failed()) {
        *refusal = refusalOf(part, path, QStringLiteral("textos compartidos"));
        return std::nullopt;
    }
    return strings;
}

// A small part read whole, for the list of sheets.
template <class Visit> bool readIndexPart(zip_t* archive, const QString& name, Visit visit)
{
    // Missing counts as a failure here, so a zip without either index part cannot be opened.
    PartStream part(archive, name, MaxIndexPartBytes);
    while (part.next())
        if (part.xml.isStartElement())
            visit(part.xml);
    return !part.failed();
}

std::optional<QList<Workbook::SheetEntry>> xlsxSheets(const QString& path)
{
    ZipArchive zip(path);
    if (!zip.archive)
        return std::nullopt;
    // Relationship Id to Target, read first because workbook.xml names its sheets only by
    // relationship id.
    QHash<QString, QString> targets;
    if (!readIndexPart(zip.archive, QStringLiteral("xl/_rels/workbook.xml.rels"),
                       [&](const QXmlStreamReader& xml) {
                           if (xml.name() == u"Relationship")
                               targets.insert(
                                   xml.attributes().value(QLatin1String("Id")).toString(),
                                   xml.attributes().value(QLatin1String("Target")).toString());
                       }))
        return std::nullopt;
    QList<Workbook::SheetEntry> entries;
    bool unknown = false;
    if (!readIndexPart(zip.archive, QStringLiteral("xl/workbook.xml"),
                       [&](const QXmlStreamReader& xml) {
                           if (xml.name() != u"sheet")
                               return;
                           QString name;
                           QString id;
                           for (const QXmlStreamAttribute& a : xml.attributes()) {
                               if (a.name() == u"name")
                                   name = a.value().toString();
                               else if (a.name() == u"id") // r:id, whatever its prefix
                                   id = a.value().toString();
                           }
                           // A sheet whose id has no relationship marks the whole workbook as
                           // unknown, and it is refused.
                           QString target = targets.value(id);
                           if (target.isEmpty())
                               unknown = true;
                           // Targets are relative to xl/ unless they start with a slash:
                           // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", and
                           // "/xl/worksheets/sheet2.xml" just loses its slash.
                           target = target.startsWith(u'/') ? target.mid(1)
                                                            : QStringLiteral("xl/") + target;
                           // The entry's index is its position in workbook.xml.
                           entries.append({name, target, int(entries.size())});
                       }) ||
        unknown || entries.isEmpty())
        return std::nullopt;
    return entries;
}

QString readXlsx(const QString& path, const Workbook::SheetEntry& sheet, RowSink& sink)
{
    // The zip and the shared texts are opened afresh on every read, so a Workbook keeps no file
    // open between calls.
    ZipArchive zip(path);
    if (!zip.archive)
        return damaged(path, sheet.name);
    QString refusal;
    const auto shared = sharedStrings(zip.archive, path, &refusal);
    if (!shared)
        return refusal;

    PartStream part(zip.archive, sheet.part, L::MaxPartBytes);
    QVariantList line;
    int rowIndex = -1; // 0-based row of the sheet
    bool inRow = false;
    // The cell being read.
    int column = -1;
    int nextColumn = 0;
    QString type;
    QString raw;
    bool inCell = false;
    bool collecting = false;
    int hints = 0;
    bool hasValue = false;

    while (part.next()) {
        const QXmlStreamReader& xml = part.xml;
        if (xml.isStartElement()) {
            const QStringView name = xml.name();
            if (name == u"row") {
                const QStringView r = xml.attributes().value(QLatin1String("r"));
                bool ok = true;
                // r is the 1-based row number; without it the row follows the previous one.
                const int number = r.isEmpty() ? rowIndex + 2 : r.toInt(&ok);
                // Rows must rise strictly, and r="0" or a negative r is refused too. After row 5,
                // r="5" or r="3" is damaged, while r="8" moves on to row 8. Rows 6 and 7 are then
                // simply never handed on.
                if (!ok || number <= rowIndex + 1)
                    return damaged(path, sheet.name);
                if (number > L::MaxRows)
                    return tooManyRows(sheet.name);
                rowIndex = number - 1;
                line.clear();
                nextColumn = 0;
                inRow = true;
            } else if (name == u"c" && inRow) {
                const QXmlStreamAttributes attributes = xml.attributes();
                const QStringView ref = attributes.value(QLatin1String("r"));
                // Without r the cell follows the previous one. Only the letters of r are read, so
                // a cell's row digits are not matched against its row.
                column = ref.isEmpty() ? nextColumn : columnOfReference(ref);
                if (column < 0)
                    return damaged(path, sheet.name);
                if (column >= L::MaxColumns)
                    return tooManyColumns(sheet.name, rowIndex + 1);
                nextColumn = column + 1;
                type = attributes.value(QLatin1String("t")).toString();
                raw.clear();
                hasValue = false;
                inCell = true;
            } else if (inCell && name == u"rPh") {
                ++hints;
            } else if (inCell && (name == u"v" || (name == u"t" && type == u"inlineStr"))) {
                collecting = hints == 0;
                hasValue = true;
            }
        } else if (xml.isEndElement()) {
            const QStringView name = xml.name();
            if (name == u"v" || name == u"t") {
                collecting = false;
            } else if (name == u"rPh") {
                --hints;
            } else if (name == u"c" && inCell) {
                inCell = false;
                QVariant value;
                if (hasValue && type == u"s") {
                    bool ok = false;
                    const int index = raw.toInt(&ok);
                    if (!ok || index < 0 || index >= shared->size())
                        return damaged(path, sheet.name);
                    value = shared->at(index);
                } else if (hasValue && (type == u"inlineStr" || type == u"str" || type == u"e")) {
                    value = raw;
                } else if (!raw.isEmpty()) {
                    bool ok = false;
                    const double d = raw.toDouble(&ok);
                    value = ok ? QVariant(d) : QVariant(raw);
                }
                // The line grows with nulls up to the cell's column, so skipped cells stay null
                // and trailing blanks are not added; lines of one sheet can differ in length.
                while (line.size() <= column)
                    line << QVariant();
                line[column] = value;
            } else if (name == u"row" && inRow) {
                inRow = false;
                if (!sink.row(rowIndex, line))
                    return {};
            }
        } else if (xml.isCharacters() && collecting) {
            raw += xml.text();
            // The limit is checked as text accumulates, so an overlong value stops before it is
            // held whole.
            if (raw.size() > L::MaxCellChars)
                return cellTooLarge(sheet.name, rowIndex + 1, column);
        }
    }
    if (part.failed())
        return refusalOf(part, path, sheet.name);
    sink.finish();
    return {};
}

// --- Separated values --------------------------------------------------

// Reads a text file in chunks and hands its decoded text on.
class TextChunks
{
public:
    // The decoder for windows-1252 depends on the codecs Qt was built with; when it is not
    // available, Latin-1 is used.
    TextChunks(const QString& path, bool utf8) : m_file(path)
    {
        m_ok = m_file.open(QIODevice::ReadOnly);
        if (utf8)
            m_decoder = QStringDecoder(QStringDecoder::Utf8);
        else
            m_decoder = QStringDecoder("windows-1252");
        if (!m_decoder.isValid())
            m_decoder = QStringDecoder(QStringDecoder::Latin1);
    }
    bool ok() const { return m_ok; }

    // The next piece of text; empty at the end.
    QString next()
    {
        for (;;) {
            // The decoder keeps state between calls, so a character split across two reads is
            // completed by the next one. A read that ends mid-character can decode to nothing, and
            // the loop then reads on. Empty is returned only at the end of the file, or at once
            // when it could not be opened.
            QByteArray bytes = m_file.read(ChunkBytes);
            if (bytes.isEmpty())
                return {};
            if (m_first) {
                m_first = false;
                // A UTF-8 byte order mark is dropped only at the very start of the file.
                if (bytes.startsWith("\xEF\xBB\xBF"))
                    bytes.remove(0, 3);
            }
            QString text = m_decoder(bytes);
            if (!text.isEmpty())
                return text;
        }
    }

private:
    QFile m_file;
    bool m_ok = false;
    bool m_first = true;
    QStringDecoder m_decoder;
};

// Values separated by commas or semicolons, quoted with double quotes
// (doubled inside). A quote opens a quoted value only at the start of one
// (elsewhere it is text, as "5" tubo"); after the closing quote only blanks,
// the separator or the end of the line may follow.
class CsvParser
{
public:
    // Path and sheet are held by reference and must outlive the parser.
    CsvParser(const QString& path, const QString& sheet, QChar separator, RowSink& sink)
        : m_path(path), m_sheet(sheet), m_separator(separator), m_sink(sink)
    {}

    // False when the reading stops: a refusal (refusal()) or the visitor.
    bool feed(QStringView text)
    {
        for (const QChar ch : text) {
            // After a \r a following \n is swallowed, so \r\n ends one row, not two. The flag is a
            // member, so this also holds when the pair is split between chunks.
            if (m_skipLineFeed) {
                m_skipLineFeed = false;
                if (ch == u'\n')
                    continue;
            }
            switch (m_state) {
            case State::FieldStart:
                // Setting m_quoted makes "" reach the caller as an empty string while an empty
                // unquoted field stays null. m_quoteRow keeps the row for the message if the quote
                // never closes.
                if (ch == u'"') {
                    m_state = State::Quoted;
                    m_quoted = true;
                    m_quoteRow = m_row;
                    continue;
                }
                m_state = State::Plain;
                [[fallthrough]];
            case State::Plain:
                if (ch == m_separator) {
                    if (!endField())
                        return false;
                } else if (ch == u'\r' || ch == u'\n') {
                    // A blank line still makes a row of one null value.
                    m_skipLineFeed = ch == u'\r';
                    if (!endField() || !endRow())
                        return false;
                } else if (!append(ch)) {
                    return false;
                }
                break;
            case State::Quoted:
                if (ch == u'"')
                    m_state = State::QuoteInQuoted;
                else if (!append(ch))
                    return false;
                break;
            case State::QuoteInQuoted:
                // A doubled quote is one literal quote: "a ""b""" gives a "b".
                if (ch == u'"') {
                    m_state = State::Quoted;
                    if (!append(ch))
                        return false;
                } else {
                    m_state = State::AfterQuoted;
                    if (!afterQuoted(ch))
                        return false;
                }
                break;
            case State::AfterQuoted:
                if (!afterQuoted(ch))
                    return false;
                break;
            }
        }
        return true;
    }

    // The end of the file. False when the file is refused.
    bool finish()
    {
        // A quote still open at the end of the file refuses the whole file.
        if (m_state == State::Quoted) {
            m_refusal = QStringLiteral("El archivo %1 no está bien formado: las comillas que "
                                       "abren en la fila %2 no se cierran.")
                            .arg(m_path, count(m_quoteRow + 1)) +
                        NothingImported;
            return false;
        }
        // The last line is flushed when the file does not end with a newline, including one whose
        // last character closes a quote.
        if (!m_field.isEmpty() || m_quoted || !m_line.isEmpty() || m_state != State::FieldStart)
            if (!endField() || !endRow())
                return false;
        // No row at all means not even a header, and the file is refused.
        if (m_row == 0) {
            m_refusal = cannotOpen(m_path); // not even a row of names
            return false;
        }
        m_sink.finish();
        return true;
    }

    const QString& refusal() const { return m_refusal; }

private:
    enum class State
    {
        FieldStart,
        Plain,
        Quoted,
        QuoteInQuoted,
        AfterQuoted
    };

    bool afterQuoted(QChar ch)
    {
        if (ch == m_separator)
            return endField();
        if (ch == u'\r' || ch == u'\n') {
            m_skipLineFeed = ch == u'\r';
            return endField() && endRow();
        }
        // Blanks after a closing quote are ignored: "a" ,b gives a and b.
        if (ch == u' ' || ch == u'\t')
            return true;
        m_refusal = QStringLiteral("El archivo %1 no está bien formado: en la fila %2 hay texto "
                                   "después de las comillas que cierran un valor.")
                        .arg(m_path, count(m_row + 1)) +
                    NothingImported;
        return false;
    }

    bool append(QChar ch)
    {
        // The check comes before adding, so a field may hold exactly MaxCellChars characters;
        // m_line.size() is the 0-based column of the field being built.
        if (m_field.size() >= L::MaxCellChars) {
            m_refusal = cellTooLarge(m_sheet, m_row + 1, int(m_line.size()));
            return false;
        }
        m_field += ch;
        return true;
    }

    bool endField()
    {
        // A line already holding MaxColumns values refuses one more field.
        if (m_line.size() >= L::MaxColumns) {
            m_refusal = tooManyColumns(m_sheet, m_row + 1);
            return false;
        }
        m_line << (m_field.isEmpty() && !m_quoted ? QVariant() : QVariant(m_field));
        m_field.clear();
        m_quoted = false;
        m_state = State::FieldStart;
        return true;
    }

    bool endRow()
    {
        // m_row is the 0-based index of the row ending now, so the row numbered MaxRows + 1 is
        // refused, the same bound readXlsx keeps.
        if (m_row >= L::MaxRows) {
            m_refusal = tooManyRows(m_sheet);
            return false;
        }
        const bool more = m_sink.row(m_row++, m_line);
        // The line is cleared whether or not the visitor asked to stop.
        m_line.clear();
        return more;
    }

    const QString& m_path;
    const QString& m_sheet;
    QChar m_separator;
    RowSink& m_sink;
    State m_state = State::FieldStart;
    QString m_field;
    QVariantList m_line;
    bool m_quoted = false;
    bool m_skipLineFeed = false;
    int m_row = 0;
    int m_quoteRow = 0;
    QString m_refusal;
};

// Whether the file is UTF-8 and holds text at all: the whole file is read
// once through the decoder, a chunk at a time.
std::optional<bool> csvIsUtf8(const QString& path)
{
    // A file that cannot be opened, or that holds a NUL byte in any chunk, gives nullopt and
    // Workbook::open refuses it. An empty file gives true, and open rejects it by its size.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8);
    for (;;) {
        const QByteArray bytes = file.read(ChunkBytes);
        if (bytes.isEmpty())
            break;
        if (bytes.contains('\0'))
            return std::nullopt; // a binary file, not text
        // Once an error is set, later chunks are only scanned for NUL bytes, not decoded.
        if (!utf8.hasError())
            const QString decoded = utf8(bytes); // decoding is what sets the error
    }
    return !utf8.hasError();
}

// The separator the first line uses more of, outside quotes.
QChar separatorOf(const QString& path, bool utf8)
{
    TextChunks text(path, utf8);
    int commas = 0;
    int semicolons = 0;
    bool quoted = false;
    // A quote flips quoted, so a doubled quote flips it twice and a line break inside quotes does
    // not end the first line. "a;b,c;d" has two semicolons and one comma and gives ';'. Ties, and
    // lines with neither, give a comma; with no line break the whole file is counted.
    for (QString chunk = text.next(); !chunk.isEmpty(); chunk = text.next()) {
        for (QChar ch : std::as_const(chunk)) {
            if (ch == u'"')
                quoted = !quoted;
            else if (!quoted && (ch == u'\n' || ch == u'\r'))
                return semicolons > commas ? u';' : u',';
            else if (!quoted && ch == u',')
                ++commas;
            else if (!quoted && ch == u';')
                ++semicolons;
        }
    }
    return semicolons > commas ? u';' : u',';
}

QString readCsv(const QString& path, const QString& sheet, bool utf8, QChar separator,
                RowSink& sink)
{
    // The file was already read twice in Workbook::open; it is opened again here for the real
    // pass.
    TextChunks text(path, utf8);
    if (!text.ok())
        return cannotOpen(path);
    CsvParser parser(path, sheet, separator, sink);
    for (QString chunk = text.next(); !chunk.isEmpty(); chunk = text.next())
        if (!parser.feed(chunk))
            return parser.refusal();
    if (!parser.finish())
        return parser.refusal();
    return {};
}

} // namespace

QVariant Sheet::cell(int row, int column) const
{
    // Indices outside the sheet, and columns past the end of a short line, give a null QVariant.
    if (row < 0 || row >= rows.size() || column < 0)
        return {};
    const QVariantList& line = rows.at(row);
    return column < line.size() ? line.at(column) : QVariant();
}

QString Sheet::columnLetters(int column)
{
    QString letters;
    // Bijective base 26. Column 54 gives n = 55, so the last letter is 'C' ((55-1)%26 = 2); then n
    // = 2 gives 'B', making "BC", the inverse of columnOfReference.
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

std::optional<Workbook> Workbook::open(const QString& path, QString* error)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix().toLower();
    QString refusal;
    Workbook book;
    book.m_path = path;
    std::optional<QList<SheetEntry>> sheets;
    // The size limit is checked before any reader opens the file.
    if (info.isFile() && info.size() > L::MaxFileBytes) {
        refusal =
            QStringLiteral("El archivo %1 mide %2 MB y el máximo que se importa es %3 MB.")
                .arg(path, count((info.size() + MiB - 1) / MiB), count(L::MaxFileBytes / MiB)) +
            NothingImported;
    } else if (!info.isFile()) {
        sheets = std::nullopt;
    } else if (suffix == u"csv" || suffix == u"txt") {
        book.m_kind = Kind::Csv;
        if (const auto utf8 = csvIsUtf8(path); utf8 && info.size() > 0) {
            book.m_utf8 = *utf8;
            book.m_separator = separatorOf(path, *utf8);
            // A text file is one sheet named after the file without its last suffix, so
            // ventas.enero.csv gives ventas.enero; its part is empty and its index 0.
            sheets = QList<SheetEntry>{{info.completeBaseName(), {}, 0}};
        }
    } else if (suffix == u"xlsx" || suffix == u"xlsm") {
        book.m_kind = Kind::Xlsx;
        sheets = xlsxSheets(path);
    } else {
        book.m_kind = Kind::Xls;
        sheets = xlsSheets(path, &refusal);
    }
    if (!sheets || sheets->isEmpty()) {
        if (error)
            *error = refusal.isEmpty() ? cannotOpen(path) : refusal;
        return std::nullopt;
    }
    book.m_sheets = std::move(*sheets);
    return book;
}

QStringList Workbook::sheetNames() const
{
    QStringList names;
    for (const SheetEntry& s : m_sheets)
        names << s.name;
    return names;
}

QString Workbook::read(int sheet, const Header& header, const RowVisitor& visit) const
{
    // An index outside the listed sheets is reported as a file that cannot be opened.
    if (sheet < 0 || sheet >= m_sheets.size())
        return cannotOpen(m_path);
    const SheetEntry& entry = m_sheets.at(sheet);
    RowSink sink(header, visit);
    switch (m_kind) {
    case Kind::Xls:
        return readXls(m_path, entry, sink);
    case Kind::Xlsx:
        return readXlsx(m_path, entry, sink);
    case Kind::Csv:
        return readCsv(m_path, entry.name, m_utf8, m_separator, sink);
    }
    return {};
}

std::optional<Sheet> Workbook::load(int sheet, int maxRows, QString* error, bool* more) const
{
    Sheet s;
    // value() gives a blank entry for an index out of range, and read then reports the error.
    s.name = m_sheets.value(sheet).name;
    bool cut = false;
    const QString refusal = read(
        sheet, [&](const QStringList& columns) { s.columns = columns; },
        [&](int row, const QVariantList& cells) {
            // The first row at or past maxRows stops the reading and sets *more, so more means at
            // least one further row exists; with maxRows 0 any data row sets it.
            if (row >= maxRows) {
                cut = true;
                return false;
            }
            // Rows the reader skipped are filled with empty lists, so a position in s.rows equals
            // the data row number. With the header at r=1 and data at r=2 and r=5, rows 0 and 3
            // arrive, and rows 1 and 2 are inserted empty.
            while (s.rows.size() < row)
                s.rows << QVariantList();
            s.rows << cells;
            return true;
        });
    // *more is set even when the reading ended with a refusal.
    if (more)
        *more = cut;
    if (!refusal.isEmpty()) {
        if (error)
            *error = refusal;
        return std::nullopt;
    }
    return s;
}

} // namespace nopalia::exchange
