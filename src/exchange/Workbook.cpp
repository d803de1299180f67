#include "exchange/Workbook.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <freexl.h>
#include <zip.h>

#include <cmath>
#include <memory>

namespace nopalia::exchange {

namespace {

// Larger parts than this are not a shop's catalogue (and may be a zip bomb).
constexpr qint64 MaxPartBytes = 256LL * 1024 * 1024;
constexpr qint64 MaxCsvBytes = 256LL * 1024 * 1024;
// The largest sheet Excel itself writes.
constexpr int MaxRows = 1048576;
constexpr int MaxColumns = 16384;

// A header cell as a column name.
QString nameOf(const QVariant& cell)
{
    if (cell.typeId() == QMetaType::Double) {
        const double d = cell.toDouble();
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    return cell.toString().trimmed();
}

// Splits the first row off as the column names.
Sheet tableOf(QString name, QList<QVariantList> grid)
{
    Sheet s;
    s.name = std::move(name);
    if (!grid.isEmpty()) {
        for (const QVariant& cell : grid.takeFirst())
            s.columns << nameOf(cell);
    }
    s.rows = std::move(grid);
    return s;
}

// --- Excel 97-2003 -----------------------------------------------------

struct XlsHandle
{
    const void* handle = nullptr;
    ~XlsHandle()
    {
        if (handle)
            freexl_close(handle);
    }
};

std::optional<QList<Sheet>> readXls(const QString& path)
{
    XlsHandle xls;
    const QByteArray native = QFile::encodeName(path);
    if (freexl_open(native.constData(), &xls.handle) != FREEXL_OK)
        return std::nullopt;
    unsigned int count = 0;
    if (freexl_get_info(xls.handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
        return std::nullopt;
    QList<Sheet> sheets;
    for (unsigned short index = 0; index < count; ++index) {
        const char* name = nullptr;
        if (freexl_get_worksheet_name(xls.handle, index, &name) != FREEXL_OK ||
            freexl_select_active_worksheet(xls.handle, index) != FREEXL_OK)
            return std::nullopt;
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_worksheet_dimensions(xls.handle, &rows, &columns) != FREEXL_OK)
            return std::nullopt;
        QList<QVariantList> grid;
        grid.reserve(int(rows));
        for (unsigned int r = 0; r < rows; ++r) {
            QVariantList line;
            line.reserve(columns);
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue value;
                if (freexl_get_cell_value(xls.handle, r, c, &value) != FREEXL_OK)
                    return std::nullopt;
                switch (value.type) {
                case FREEXL_CELL_INT:
                    line << QVariant(double(value.value.int_value));
                    break;
                case FREEXL_CELL_DOUBLE:
                    line << QVariant(value.value.double_value);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    line << QVariant(QString::fromUtf8(value.value.text_value));
                    break;
                default:
                    line << QVariant();
                }
            }
            grid << line;
        }
        sheets << tableOf(name ? QString::fromUtf8(name) : QString(), std::move(grid));
    }
    return sheets;
}

// --- Office Open XML ---------------------------------------------------

struct Zip
{
    zip_t* archive = nullptr;
    ~Zip()
    {
        if (archive)
            zip_discard(archive);
    }

    // The part's bytes; nothing when it is missing or too large.
    std::optional<QByteArray> part(const QString& name) const
    {
        const QByteArray utf8 = name.toUtf8();
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat(archive, utf8.constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
            qint64(st.size) > MaxPartBytes)
            return std::nullopt;
        zip_file_t* file = zip_fopen(archive, utf8.constData(), 0);
        if (!file)
            return std::nullopt;
        QByteArray data(qsizetype(st.size), Qt::Uninitialized);
        const zip_int64_t got = zip_fread(file, data.data(), st.size);
        zip_fclose(file);
        if (got != zip_int64_t(st.size))
            return std::nullopt;
        return data;
    }
};

// The text of an <si> or <is> element: its <t> pieces joined (rich text
// keeps one <t> per run).
QString textOf(QXmlStreamReader& xml)
{
    const QString endName = xml.name().toString();
    QString text;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"t")
            text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        else if (xml.isStartElement() && xml.name() == u"rPh")
            xml.skipCurrentElement(); // phonetic hints are not part of the text
        else if (xml.isEndElement() && xml.name() == endName)
            break;
    }
    return text;
}

// "BC12" -> column 54 (0-based); -1 when malformed.
int columnOfReference(QStringView ref)
{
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

std::optional<QStringList> sharedStrings(const Zip& zip)
{
    const auto data = zip.part(QStringLiteral("xl/sharedStrings.xml"));
    if (!data)
        return QStringList(); // a workbook of numbers has none
    QStringList strings;
    QXmlStreamReader xml(*data);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"si")
            strings << textOf(xml);
    }
    if (xml.hasError())
        return std::nullopt;
    return strings;
}

std::optional<QList<QVariantList>> readSheetXml(const QByteArray& data, const QStringList& shared)
{
    QList<QVariantList> grid;
    QXmlStreamReader xml(data);
    int rowIndex = -1;
    int nextColumn = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"row") {
            const QStringView r = xml.attributes().value(QLatin1String("r"));
            const int number = r.isEmpty() ? rowIndex + 2 : r.toInt();
            if (number <= rowIndex + 1 || number > MaxRows)
                return std::nullopt;
            rowIndex = number - 1;
            while (grid.size() <= rowIndex)
                grid << QVariantList();
            nextColumn = 0;
        } else if (xml.name() == u"c" && rowIndex >= 0) {
            const QXmlStreamAttributes attributes = xml.attributes();
            const QStringView ref = attributes.value(QLatin1String("r"));
            const int column = ref.isEmpty() ? nextColumn : columnOfReference(ref);
            if (column < 0 || column >= MaxColumns)
                return std::nullopt;
            nextColumn = column + 1;
            const QString type = attributes.value(QLatin1String("t")).toString();
            QVariant value;
            if (type == u"inlineStr") {
                while (!xml.atEnd()) {
                    xml.readNext();
                    if (xml.isStartElement() && xml.name() == u"is")
                        value = textOf(xml);
                    else if (xml.isEndElement() && xml.name() == u"c")
                        break;
                }
            } else {
                QString raw;
                while (!xml.atEnd()) {
                    xml.readNext();
                    if (xml.isStartElement() && xml.name() == u"v")
                        raw = xml.readElementText();
                    else if (xml.isStartElement())
                        xml.skipCurrentElement(); // formulas: the cached value counts
                    else if (xml.isEndElement() && xml.name() == u"c")
                        break;
                }
                if (type == u"s") {
                    bool ok = false;
                    const int index = raw.toInt(&ok);
                    if (!ok || index < 0 || index >= shared.size())
                        return std::nullopt;
                    value = shared.at(index);
                } else if (type == u"str" || type == u"e") {
                    value = raw;
                } else if (!raw.isEmpty()) {
                    bool ok = false;
                    const double d = raw.toDouble(&ok);
                    value = ok ? QVariant(d) : QVariant(raw);
                }
            }
            QVariantList& line = grid[rowIndex];
            while (line.size() <= column)
                line << QVariant();
            line[column] = value;
        }
    }
    if (xml.hasError())
        return std::nullopt;
    return grid;
}

std::optional<QList<Sheet>> readXlsx(const QString& path)
{
    int code = 0;
    Zip zip;
    zip.archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!zip.archive)
        return std::nullopt;
    const auto workbook = zip.part(QStringLiteral("xl/workbook.xml"));
    const auto relations = zip.part(QStringLiteral("xl/_rels/workbook.xml.rels"));
    if (!workbook || !relations)
        return std::nullopt;

    QHash<QString, QString> targets;
    QXmlStreamReader rels(*relations);
    while (!rels.atEnd()) {
        rels.readNext();
        if (rels.isStartElement() && rels.name() == u"Relationship")
            targets.insert(rels.attributes().value(QLatin1String("Id")).toString(),
                           rels.attributes().value(QLatin1String("Target")).toString());
    }
    if (rels.hasError())
        return std::nullopt;

    const auto shared = sharedStrings(zip);
    if (!shared)
        return std::nullopt;

    QList<Sheet> sheets;
    QXmlStreamReader xml(*workbook);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != u"sheet")
            continue;
        QString name;
        QString id;
        for (const QXmlStreamAttribute& a : xml.attributes()) {
            if (a.name() == u"name")
                name = a.value().toString();
            else if (a.name() == u"id") // r:id, whatever its prefix
                id = a.value().toString();
        }
        QString target = targets.value(id);
        if (target.isEmpty())
            return std::nullopt;
        target = target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
        const auto data = zip.part(target);
        if (!data)
            return std::nullopt;
        auto grid = readSheetXml(*data, *shared);
        if (!grid)
            return std::nullopt;
        sheets << tableOf(name, std::move(*grid));
    }
    if (xml.hasError() || sheets.isEmpty())
        return std::nullopt;
    return sheets;
}

// --- Separated values --------------------------------------------------

QString decodeText(const QByteArray& bytes)
{
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(data);
    if (!utf8.hasError())
        return text;
    // Not UTF-8: what a spreadsheet on Windows saves.
    QStringDecoder cp1252("windows-1252");
    if (cp1252.isValid()) {
        text = cp1252(data);
        if (!cp1252.hasError())
            return text;
    }
    return QString::fromLatin1(data);
}

// The separator the first line uses more of, outside quotes.
QChar separatorOf(const QString& text)
{
    int commas = 0;
    int semicolons = 0;
    bool quoted = false;
    for (QChar ch : text) {
        if (ch == u'"')
            quoted = !quoted;
        else if (!quoted && (ch == u'\n' || ch == u'\r'))
            break;
        else if (!quoted && ch == u',')
            ++commas;
        else if (!quoted && ch == u';')
            ++semicolons;
    }
    return semicolons > commas ? u';' : u',';
}

std::optional<QList<Sheet>> readCsv(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxCsvBytes)
        return std::nullopt;
    const QString text = decodeText(file.readAll());
    if (text.contains(QChar(0)))
        return std::nullopt; // a binary file, not text
    const QChar separator = separatorOf(text);

    QList<QVariantList> grid;
    QVariantList line;
    QString field;
    bool quoted = false;
    bool wasQuoted = false;
    auto endField = [&] {
        line << (field.isEmpty() && !wasQuoted ? QVariant() : QVariant(field));
        field.clear();
        wasQuoted = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (quoted) {
            if (ch == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                field += u'"';
                ++i;
            } else if (ch == u'"') {
                quoted = false;
            } else {
                field += ch;
            }
        } else if (ch == u'"') {
            quoted = true;
            wasQuoted = true;
        } else if (ch == separator) {
            endField();
        } else if (ch == u'\r' || ch == u'\n') {
            if (ch == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            endField();
            grid << line;
            line.clear();
        } else {
            field += ch;
        }
    }
    if (!field.isEmpty() || wasQuoted || !line.isEmpty()) {
        endField();
        grid << line;
    }
    if (grid.isEmpty())
        return std::nullopt; // not even a row of names
    return QList<Sheet>{tableOf(QFileInfo(path).completeBaseName(), std::move(grid))};
}

} // namespace

QVariant Sheet::cell(int row, int column) const
{
    if (row < 0 || row >= rows.size() || column < 0)
        return {};
    const QVariantList& line = rows.at(row);
    return column < line.size() ? line.at(column) : QVariant();
}

QString Sheet::columnLetters(int column)
{
    QString letters;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

std::optional<Workbook> Workbook::open(const QString& path, QString* error)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    std::optional<QList<Sheet>> sheets;
    if (!QFileInfo(path).isFile())
        sheets = std::nullopt;
    else if (suffix == u"csv" || suffix == u"txt")
        sheets = readCsv(path);
    else if (suffix == u"xlsx" || suffix == u"xlsm")
        sheets = readXlsx(path);
    else
        sheets = readXls(path);
    if (!sheets || sheets->isEmpty()) {
        if (error)
            *error = QStringLiteral("No se puede abrir el archivo ") + path +
                     QStringLiteral(" por favor revisa que este en el formato correcto. Gracias!");
        return std::nullopt;
    }
    Workbook book;
    book.m_sheets = std::move(*sheets);
    return book;
}

QStringList Workbook::sheetNames() const
{
    QStringList names;
    for (const Sheet& s : m_sheets)
        names << s.name;
    return names;
}

const Sheet* Workbook::sheet(const QString& name) const
{
    for (const Sheet& s : m_sheets)
        if (s.name == name)
            return &s;
    return nullptr;
}

} // namespace nopalia::exchange
