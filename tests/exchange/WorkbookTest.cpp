/*
 * Tests the exchange reader against files it writes itself into temporary folders. Each test opens
 * them through Workbook::open or the readFirstSheet and refusalReading helpers, then checks either
 * the cells read back or the exact refusal text. One catalogue of rows is checked the same way
 * after being written as .xls and as .xlsx. That catalogue holds accented text, a 13-digit number,
 * text that looks numeric, nulls and an empty row. Two hand-built separated-value files in
 * different encodings and separators must decode to the same cells. The hostile cases check that
 * each oversized or malformed file is refused with a message naming its limit, and that a file
 * exactly at the limits is read whole.
 */
#include "ExchangeFixture.h"

#include <QFile>

using namespace nopalia;
using exchange::Workbook;

namespace {

// A null JSON value, used wherever the sample rows need a blank cell.
const QJsonValue Empty;

// Header plus four data rows. Prices and the long code are numbers, but "0012" and "12.50" are
// strings, so the reader must keep them as text. The fourth entry is an empty row that must still
// take up a row index.
const test::SheetRows catalogue = {
    {"Nombre", "Precio", "Codigo", "Notas"},
    {"Jalapeños en lata", 13.67, 7501234567890.0, "ñandú «especial»"},
    {Empty, 5, "0012", Empty},
    {},
    {"Frijol", "12.50", 42, Empty},
};

// cell() counts data rows after the header, so catalogue's second entry is row 0 and "Frijol" is
// row 3.
void expectCatalogue(const exchange::Sheet& s)
{
    EXPECT_EQ(s.columns, QStringList({"Nombre", "Precio", "Codigo", "Notas"}));
    // Fatal check, so the cell reads below on rows 0 to 3 stay in range.
    ASSERT_GE(s.rows.size(), 4);
    EXPECT_EQ(s.cell(0, 0).toString(), QStringLiteral("Jalapeños en lata"));
    // The price must come back typed as a Double, not as text.
    EXPECT_EQ(s.cell(0, 1).typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(s.cell(0, 1).toDouble(), 13.67);
    // A 13-digit value must come back exact.
    EXPECT_DOUBLE_EQ(s.cell(0, 2).toDouble(), 7501234567890.0);
    EXPECT_EQ(s.cell(0, 3).toString(), QStringLiteral("ñandú «especial»"));
    EXPECT_TRUE(s.cell(1, 0).isNull());
    // The leading zeros survive only because the cell was written as text.
    EXPECT_EQ(s.cell(1, 2).toString(), QStringLiteral("0012"));
    // The empty row keeps its place, so row numbers match the sheet's.
    EXPECT_TRUE(s.cell(2, 0).isNull());
    EXPECT_EQ(s.cell(3, 0).toString(), QStringLiteral("Frijol"));
    // The trailing zero survives, so "12.50" is not turned into 12.5.
    EXPECT_EQ(s.cell(3, 1).toString(), QStringLiteral("12.50"));
    EXPECT_DOUBLE_EQ(s.cell(3, 2).toDouble(), 42);
    // Data row 3 is sheet row 5: one row is added for the header and one because sheet rows count
    // from 1.
    EXPECT_EQ(exchange::Sheet::sheetRow(3), 5);
}

} // namespace

// Each format gets its own folder. A second sheet is written so that sheetIndex must find
// "Productos" by name and the sheet order is checked as well.
TEST(WorkbookFiles, WorkbooksOfOtherWritersReadTheSameInBothFormats)
{
    for (const QString& kind : {QStringLiteral("xls"), QStringLiteral("xlsx")}) {
        SCOPED_TRACE(kind.toStdString());
        QTemporaryDir dir;
        const QString path = test::writeWorkbook(
            dir, kind, {{"Productos", catalogue}, {"Hoja de precios", {{"A"}, {1}}}});
        QString error;
        const auto book = Workbook::open(path, &error);
        // Fatal, so book is never dereferenced when open fails; the reader's error text is
        // printed.
        ASSERT_TRUE(book) << error.toStdString();
        EXPECT_EQ(book->sheetNames(), QStringList({"Productos", "Hoja de precios"}));
        expectCatalogue(*book->load(book->sheetIndex("Productos")));
    }
}

// Two byte-level files with the same content. The first is UTF-8 with a byte order mark, CRLF line
// ends, commas and no final newline. The second is single-byte Windows-1252 with semicolons, LF
// line ends and a final newline.
TEST(WorkbookFiles, SeparatedValuesInEitherEncodingAndSeparator)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
    };
    // The accented name is spelled in each encoding's own bytes. The blank line before "Frijol"
    // must stay an empty row in both files.
    const QList<Case> cases = {
        {"utf8 comma",
         "\xEF\xBB\xBFNombre,Precio,Codigo,Notas\r\n"
         "Jalape\xC3\xB1os en lata,13.67,7501234567890,\"coma, y \"\"comillas\"\"\"\r\n"
         ",5,0012,\r\n\r\nFrijol,12.50,42,"},
        {"windows-1252 semicolon",
         "Nombre;Precio;Codigo;Notas\n"
         "Jalape\xF1os en lata;13.67;7501234567890;\"coma, y \"\"comillas\"\"\"\n"
         ";5;0012;\n\nFrijol;12.50;42;\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        QFile file(dir.filePath("precios.csv"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        // The file is closed before reading, so every written byte is on disk.
        const exchange::Sheet s = test::readFirstSheet(file.fileName());
        // The sheet takes its name from the file name without the extension.
        EXPECT_EQ(s.name, QStringLiteral("precios"));
        EXPECT_EQ(s.columns, QStringList({"Nombre", "Precio", "Codigo", "Notas"}));
        // Exactly four rows: the blank line counts as a row, and the trailing newline of the
        // second case adds none.
        ASSERT_EQ(s.rows.size(), 4);
        EXPECT_EQ(s.cell(0, 0).toString(), QStringLiteral("Jalapeños en lata"));
        // Inside a quoted value, a doubled quote becomes one quote and the comma stays text.
        EXPECT_EQ(s.cell(0, 3).toString(), QStringLiteral("coma, y \"comillas\""));
        EXPECT_TRUE(s.cell(1, 0).isNull());
        EXPECT_EQ(s.cell(1, 2).toString(), QStringLiteral("0012"));
        EXPECT_TRUE(s.cell(2, 0).isNull());
        EXPECT_EQ(s.cell(3, 0).toString(), QStringLiteral("Frijol"));
    }
}

// Four inputs that are not workbooks: text named .xls, a zip local-header signature with nothing
// after it, an empty CSV, and a path never written. All four must give the same generic message.
TEST(WorkbookFiles, AFileThatIsNoWorkbookGivesItsMessage)
{
    QTemporaryDir dir;
    const QList<QPair<QString, QByteArray>> files = {
        {"texto.xls", "esto no es un libro de Excel"},
        {"roto.xlsx", "PK\x03\x04 y nada mas"},
        {"vacio.csv", ""},
        {"falta.xls", {}},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name.toStdString());
        const QString path = dir.filePath(name);
        // "falta.xls" is never created, so open meets a missing file.
        if (name != u"falta.xls") {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // f closes when it leaves the block, before open reads the path.
            f.write(bytes);
        }
        QString error;
        EXPECT_FALSE(Workbook::open(path, &error));
        EXPECT_EQ(error, QStringLiteral("No se puede abrir el archivo ") + path +
                             QStringLiteral(" por favor revisa que este en el formato correcto. "
                                            "Gracias!"));
    }
}

namespace {

// Returns void because gtest's ASSERT macros can only be used in functions returning void.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Returns count copies of line, each followed by '\n'; lines(2, "x,1") is "x,1\nx,1\n", 8 bytes.
// reserve sizes the buffer once for the whole result.
QByteArray lines(int count, const QByteArray& line)
{
    QByteArray all;
    all.reserve(count * (line.size() + 1));
    for (int i = 0; i < count; ++i)
        all += line + '\n';
    return all;
}

} // namespace

// Files made to exhaust or mislead the reader: each is refused whole, with
// a message that names the limit it broke, before it costs more than that
// limit.
TEST(HostileWorkbooks, EachIsRefusedNamingTheLimitItBreaks)
{
    QTemporaryDir dir;
    // Every refusal ends with this sentence saying nothing was imported.
    const QString nothing = QStringLiteral(" No se importó nada.");
    struct Case
    {
        const char* name;
        std::function<QString()> write; // gives the file's path
        // Builds the expected message from the path that write returned, since most messages embed
        // it.
        std::function<QString(const QString& path)> refusal;
    };
    // Returns a writer that keeps name and bytes by value and dir by reference, so it can run
    // later inside the loop.
    const auto csv = [&](const char* name, const QByteArray& bytes) {
        return [&dir, name, bytes] {
            const QString path = dir.filePath(QString::fromLatin1(name) + QStringLiteral(".csv"));
            writeFile(path, bytes);
            return path;
        };
    };
    const auto xlsx = [&](const char* kind) {
        return [&dir, kind] {
            return test::writeHostileWorkbook(dir, QString::fromLatin1(kind));
        };
    };
    // Shared by the deeply nested and the truncated sheet part: both end as an unreadable sheet
    // «Hoja1».
    const auto damaged = [&](const QString& path) {
        return QStringLiteral("El archivo %1 está dañado o incompleto: no se pudo leer la hoja "
                              "«Hoja1».")
                   .arg(path) +
               nothing;
    };
    const QList<Case> cases = {
        {"a zip bomb of blanks", xlsx("blanks"),
         [&](const QString& path) {
             // Blanks compress well, so the refusal comes from the length of text without any XML
             // markup, not from the file size.
             return QStringLiteral("El archivo %1 trae más de 1,024 KB seguidos sin una marca de "
                                   "XML; ninguna celda de un libro de Excel es tan larga.")
                        .arg(path) +
                    nothing;
         }},
        {"a zip bomb of nested elements", xlsx("deep"), damaged},
        {"entity expansion", xlsx("entities"),
         [&](const QString& path) {
             return QStringLiteral("El archivo %1 trae una declaración de tipo de documento "
                                   "(DTD), que un libro de Excel no lleva.")
                        .arg(path) +
                    nothing;
         }},
        {"a sheet part cut halfway", xlsx("truncated"), damaged},
        {"a zip cut halfway",
         [&] {
             // Keeps only the first half of a valid hugecell workbook. The archive itself is then
             // unreadable, so the generic open message is expected rather than a sheet-level one.
             QFile whole(test::writeHostileWorkbook(dir, QStringLiteral("hugecell")));
             EXPECT_TRUE(whole.open(QIODevice::ReadOnly));
             const QByteArray bytes = whole.readAll();
             const QString path = dir.filePath(QStringLiteral("cortado.xlsx"));
             writeFile(path, bytes.left(bytes.size() / 2));
             return path;
         },
         [&](const QString& path) {
             return QStringLiteral("No se puede abrir el archivo ") + path +
                    QStringLiteral(" por favor revisa que este en el formato correcto. Gracias!");
         }},
        {"a huge cell in an .xlsx", xlsx("hugecell"),
         [&](const QString&) {
             // Cell-level refusals name the sheet, row and column but not the path.
             return QStringLiteral("La fila 3, columna A de la hoja «Hoja1» tiene más de 32,767 "
                                   "caracteres, el máximo de una celda.") +
                    nothing;
         }},
        {"a 60 MB cell in an .xlsx", xlsx("bigcell"),
         [&](const QString& path) {
             // A 60 MB cell is caught by the 1,024 KB markup-gap limit, not by the
             // 32,767-character cell limit.
             return QStringLiteral("El archivo %1 trae más de 1,024 KB seguidos sin una marca de "
                                   "XML; ninguna celda de un libro de Excel es tan larga.")
                        .arg(path) +
                    nothing;
         }},
        {"a huge cell in a .csv",
         csv("celda", "Nombre,Precio\nAtun,1\nSal," + QByteArray(40000, '9') + "\n"),
         [&](const QString&) {
             return QStringLiteral("La fila 3, columna B de la hoja «celda» tiene más de 32,767 "
                                   "caracteres, el máximo de una celda.") +
                    nothing;
         }},
        {"an unterminated quote",
         csv("comillas", "Nombre,Precio\nAtun,1\n\"Sal,2\nFrijol,3\nArroz,4\n"),
         [&](const QString& path) {
             return QStringLiteral("El archivo %1 no está bien formado: las comillas que abren "
                                   "en la fila 3 no se cierran.")
                        .arg(path) +
                    nothing;
         }},
        {"text after a closing quote", csv("despues", "Nombre,Precio\n\"Atun\" fino,1\n"),
         [&](const QString& path) {
             return QStringLiteral("El archivo %1 no está bien formado: en la fila 2 hay texto "
                                   "después de las comillas que cierran un valor.")
                        .arg(path) +
                    nothing;
         }},
        {"too many rows", csv("filas", lines(exchange::WorkbookLimits::MaxRows + 1, "x,1")),
         [&](const QString&) {
             return QStringLiteral("La hoja «filas» tiene más de 1,048,576 filas, el máximo que "
                                   "se importa.") +
                    nothing;
         }},
        {"too many columns",
         csv("columnas",
             "Nombre,Precio\n" + QByteArray(exchange::WorkbookLimits::MaxColumns, ',') + "\n"),
         [&](const QString&) {
             return QStringLiteral("La fila 2 de la hoja «columnas» tiene más de 16,384 columnas, "
                                   "el máximo que se importa.") +
                    nothing;
         }},
        {"a file too large",
         [&] {
             const QString path = dir.filePath(QStringLiteral("enorme.csv"));
             QFile f(path);
             EXPECT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("Nombre,Precio\n");
             // The file is MaxFileBytes + 1 bytes, of which only the header line was written.
             f.resize(exchange::WorkbookLimits::MaxFileBytes + 1); // sparse: no disk used
             return path;
         },
         [&](const QString& path) {
             return QStringLiteral("El archivo %1 mide 257 MB y el máximo que se importa es 256 "
                                   "MB.")
                        .arg(path) +
                    nothing;
         }},
        {"an Excel 97-2003 sheet of too many cells",
         [&] {
             // One cell in the last row and column: the sheet's dimensions
             // are what the reader would allocate.
             test::SheetRows rows(65536);
             // The header row names only one column.
             rows.first() = QJsonArray{"Nombre"};
             QJsonArray last;
             for (int c = 0; c < 255; ++c)
                 last.append(QJsonValue());
             // 255 nulls and then a value put the last cell in column 256. With 65,536 rows that
             // gives 65,536 × 256 = 16,777,216 cells, the figure in the message.
             last.append(1);
             rows.last() = last;
             return test::writeWorkbook(dir, "xls", {{"Hoja1", rows}}, "celdas");
         },
         [&](const QString& path) {
             return QStringLiteral("El archivo %1 tiene 16,777,216 celdas y el máximo que se "
                                   "importa de un libro de Excel 97-2003 es 8,388,608.")
                        .arg(path) +
                    nothing;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = c.write();
        // Compared as exact strings, so wording, thousands separators and path placement all
        // matter.
        EXPECT_EQ(test::refusalReading(path), c.refusal(path));
    }
}

TEST(HostileWorkbooks, ASheetAtEveryLimitIsReadWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("limite.csv"));
    // A final row whose second cell is exactly MaxCellChars long.
    QByteArray last = "x," + QByteArray(exchange::WorkbookLimits::MaxCellChars, 'y');
    // Header plus MaxRows − 2 lines plus the last line makes exactly MaxRows lines.
    writeFile(path, "Nombre,Precio\n" + lines(exchange::WorkbookLimits::MaxRows - 2, "x,1") + last +
                        "\n");
    int rows = 0;
    // An empty string means the file was not refused; rows receives the count of data rows.
    EXPECT_EQ(test::refusalReading(path, &rows), QString());
    // The header is not counted, so MaxRows lines give MaxRows − 1 rows.
    EXPECT_EQ(rows, exchange::WorkbookLimits::MaxRows - 1);

    // A quote inside an unquoted value is text; quoted values may hold
    // separators, doubled quotes and line breaks.
    writeFile(path, "Nombre,Precio\nTubo 5\" de cobre,1\n\"Sal, \"\"fina\"\"\nde mar\" ,2\n");
    const exchange::Sheet s = test::readFirstSheet(path);
    // Two rows: the quoted line break joins the third and fourth physical lines into one row.
    ASSERT_EQ(s.rows.size(), 2);
    EXPECT_EQ(s.cell(0, 0).toString(), QStringLiteral("Tubo 5\" de cobre"));
    // The space between the closing quote and the comma is dropped, not refused, and is not kept
    // in the value.
    EXPECT_EQ(s.cell(1, 0).toString(), QStringLiteral("Sal, \"fina\"\nde mar"));
    EXPECT_EQ(s.cell(1, 1).toString(), QStringLiteral("2"));
}
