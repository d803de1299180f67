/*
 * Writes small prepared reports in each export format and reads the files back. CSV, text and HTML
 * are read directly, PNG through QImage, PDF through pdftotext and XLSX through openpyxl under the
 * system Python. The workbook checks run in an outside program, so they show what another reader
 * sees in the cells, not what the writer meant. In the expected output, items sharing a top form
 * one row and sit left to right by their left edge.
 */
#include "ReportFixture.h"

#include "reports/ReportExport.h"

#include <QImage>

using namespace nopalia;
using namespace nopalia::reports;
using namespace nopalia::test;

namespace {

// The workbook reader is the Debian package's (python3-openpyxl): the
// system interpreter, not one a user's PATH may put first.
QString systemPython()
{
    const QString debian = QStringLiteral("/usr/bin/python3");
    // When that file is not executable, falls back to whichever python3 the PATH finds.
    return QFileInfo(debian).isExecutable() ? debian : QStringLiteral("python3");
}

// Builds two pages that differ only in the number in the product text. Each has a header row at
// top 40, a data row at top 60 and a line item below them.
PreparedReport twoPages()
{
    PreparedReport report;
    report.name = QStringLiteral("Ventas");
    for (int p = 0; p < 2; ++p) {
        PreparedPage page;
        auto add = [&](double left, double top, const QString& text) {
            PreparedItem item;
            item.rect = QRectF(left, top, 150, 18);
            item.text = text;
            page.items.push_back(item);
        };
        add(40, 40, QStringLiteral("Producto"));
        add(200, 40, QStringLiteral("Importe"));
        // The comma and the quotes make CSV quote the field and double its quotes, and make HTML
        // escape them.
        add(40, 60, QStringLiteral("Café, \"soluble\" %1").arg(p + 1));
        add(200, 60, QStringLiteral("$1,250.00"));
        PreparedItem line;
        // The line carries no text and appears in none of the text outputs checked below.
        line.kind = ObjectKind::Line;
        line.rect = QRectF(40, 80, 310, 0);
        page.items.push_back(line);
        report.pages.push_back(page);
    }
    return report;
}

TEST(ReportExportTest, EveryFormatKeepsTheText)
{
    QTemporaryDir dir;
    const PreparedReport report = twoPages();
    // Writes one file per format, named by its suffix, into the same temporary folder. An empty
    // result from write is taken as success.
    for (ReportExport::Format format : ReportExport::all()) {
        const QString path = dir.filePath(QStringLiteral("ventas.") + ReportExport::suffix(format));
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(ReportExport::write(report, format, path).isEmpty());
        ASSERT_TRUE(QFileInfo::exists(path));
    }
    QFile csv(dir.filePath(QStringLiteral("ventas.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // Each page repeats its header row. Fields holding a comma or a quote are quoted with inner
    // quotes doubled, lines end in CRLF, and the line item adds nothing.
    EXPECT_EQ(QString::fromUtf8(csv.readAll()),
              QStringLiteral("Producto,Importe\r\n\"Café, \"\"soluble\"\" 1\",\"$1,250.00\"\r\n"
                             "Producto,Importe\r\n\"Café, \"\"soluble\"\" 2\",\"$1,250.00\"\r\n"));

    QFile text(dir.filePath(QStringLiteral("ventas.txt")));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QString plain = QString::fromUtf8(text.readAll());
    EXPECT_TRUE(plain.startsWith(QStringLiteral("Producto")));
    EXPECT_TRUE(plain.contains(QStringLiteral("Café, \"soluble\" 2")));

    QFile html(dir.filePath(QStringLiteral("ventas.html")));
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    EXPECT_TRUE(
        QString::fromUtf8(html.readAll()).contains(QStringLiteral("Café, &quot;soluble&quot; 1")));

    // Pictures come one file per page, and the second page gets the _2 suffix.
    EXPECT_FALSE(QImage(dir.filePath(QStringLiteral("ventas.png"))).isNull());
    EXPECT_FALSE(QImage(dir.filePath(QStringLiteral("ventas_2.png"))).isNull());

    const auto pdf = runTool(QStringLiteral("pdftotext"),
                             {dir.filePath(QStringLiteral("ventas.pdf")), QStringLiteral("-")});
    // The tool's output must hold a value or the test stops here.
    ASSERT_TRUE(pdf.has_value());
    EXPECT_TRUE(pdf->contains(QStringLiteral("soluble\" 2")));

    // Another program's reader opens the workbook: texts stay texts, amounts
    // and plain numbers are numeric cells.
    const QString xlsx = dir.filePath(QStringLiteral("ventas.xlsx"));
    // The script prints each row as type:value cells joined by "|". Ints and floats alike become
    // num:float, so 1250 and 1250.0 read the same.
    const auto cells =
        runTool(systemPython(),
                {QStringLiteral("-c"),
                 QStringLiteral("import sys, openpyxl\n"
                                "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                                "cell = lambda v: f'num:{float(v)}' if isinstance(v, (int, float)) "
                                "else f'{type(v).__name__}:{v}'\n"
                                "for row in ws.iter_rows():\n"
                                "    print('|'.join(cell(c.value) for c in row))\n"),
                 xlsx});
    ASSERT_TRUE(cells.has_value());
    EXPECT_EQ(cells->toStdString(), QStringLiteral("str:Producto|str:Importe\n"
                                                   "str:Café, \"soluble\" 1|num:1250.0\n"
                                                   "str:Producto|str:Importe\n"
                                                   "str:Café, \"soluble\" 2|num:1250.0\n")
                                        .toStdString());
}

TEST(ReportExportTest, SpreadsheetCellsAreNumbersOnlyWhereTheTextIsOne)
{
    struct Case
    {
        const char* text;
        const char* cell; // as openpyxl reads it back
    };
    // Leading zeros and the 13-digit code stay text, so no digits are lost. 31/02 is no real day
    // and stays text, and "1,23" does not fit thousands grouping. A percent becomes its fraction
    // (16% is 0.16), and text around an amount keeps the whole cell a string.
    const QList<Case> cases = {
        {"$1,250.00", "num:1250.0"},
        {"-$3.50", "num:-3.5"},
        {"12", "num:12.0"},
        {"1,234.567", "num:1234.567"},
        {"16%", "num:0.16"},
        {"0042", "str:0042"},
        {"7501055300075", "str:7501055300075"},
        {"15/03/2024", "datetime:2024-03-15 00:00:00"},
        {"31/02/2024", "str:31/02/2024"},
        {"1,23", "str:1,23"},
        {"Total: $5.00", "str:Total: $5.00"},
    };
    PreparedReport report;
    PreparedPage page;
    for (int i = 0; i < cases.size(); ++i) {
        PreparedItem item;
        // Tops 20 apart put every case in its own row, in case order.
        item.rect = QRectF(40, 20 + 20 * i, 150, 18);
        item.text = QString::fromUtf8(cases[i].text);
        page.items.push_back(item);
    }
    report.pages.push_back(page);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("celdas.xlsx"));
    ASSERT_TRUE(ReportExport::write(report, ReportExport::Format::Xlsx, path).isEmpty());
    // The script unpacks each row as (c,), so it only works if every row holds exactly one cell.
    const auto cells =
        runTool(systemPython(),
                {QStringLiteral("-c"),
                 QStringLiteral("import sys, openpyxl\n"
                                "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                                "cell = lambda v: f'num:{float(v)}' if isinstance(v, (int, float)) "
                                "else f'{type(v).__name__}:{v}'\n"
                                "for (c,) in ws.iter_rows():\n"
                                "    print(cell(c.value))\n"),
                 path});
    ASSERT_TRUE(cells.has_value());
    const QStringList lines = cells->split(u'\n', Qt::SkipEmptyParts);
    // The count is checked first so the loop below cannot index past the output.
    ASSERT_EQ(lines.size(), cases.size()) << cells->toStdString();
    for (int i = 0; i < cases.size(); ++i)
        EXPECT_EQ(lines[i].toStdString(), cases[i].cell) << cases[i].text;
}

// «Ganancias» and every report whose totals row has fewer cells than its
// lines: each total goes under its column's heading, not into the first
// columns; the day column holds dates.
TEST(ReportExportTest, TotalsStayUnderTheirColumnsAndDaysAreDates)
{
    // Columns start at left 20 + 110 × c, which gives 20, 130, 240, 350 and 460.
    const QStringList header{"Cód. prov.", "Producto", "Día", "Cantidad", "Ganancia"};
    const QList<QStringList> lines{header,
                                   {"P-01", "Arroz", "15/03/2024", "2", "$10.00"},
                                   {"P-02", "Frijol", "16/03/2024", "3", "$12.50"}};
    PreparedReport report;
    PreparedPage page;
    auto put = [&page](const QString& text, double left, double top, double width) {
        PreparedItem item;
        item.rect = QRectF(left, top, width, 18);
        item.text = text;
        page.items.push_back(item);
    };
    for (int r = 0; r < lines.size(); ++r)
        for (int c = 0; c < lines[r].size(); ++c)
            put(lines[r][c], 20 + 110 * c, 20 + 20 * r, 100);
    // The totals: a label spanning the first columns, the sums under theirs.
    put("Totales", 20, 80, 300);
    // "5" at 360 falls inside the Cantidad column (350 to 450), and "$22.50" at 470 inside
    // Ganancia, which starts at 460.
    put("5", 360, 80, 80);
    put("$22.50", 470, 80, 80);
    report.pages.push_back(page);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ganancias.xlsx"));
    ASSERT_TRUE(ReportExport::write(report, ReportExport::Format::Xlsx, path).isEmpty());
    const auto cells =
        runTool(systemPython(),
                {QStringLiteral("-c"),
                 QStringLiteral("import sys, openpyxl\n"
                                "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                                "cell = lambda v: f'num:{float(v)}' if isinstance(v, (int, float)) "
                                "else f'{type(v).__name__}:{v}'\n"
                                "for row in ws.iter_rows():\n"
                                "    print('|'.join(cell(c.value) for c in row))\n"),
                 path});
    ASSERT_TRUE(cells.has_value());
    const QStringList rows = cells->split(u'\n', Qt::SkipEmptyParts);
    // The header, two lines and the totals give four rows.
    ASSERT_EQ(rows.size(), 4) << cells->toStdString();
    EXPECT_EQ(rows[1].toStdString(), "str:P-01|str:Arroz|datetime:2024-03-15 00:00:00|num:2.0|"
                                     "num:10.0");
    // The label takes the first cell, and the two columns it spans stay empty, read as None.
    EXPECT_EQ(rows[3].toStdString(), "str:Totales|NoneType:None|NoneType:None|num:5.0|num:22.5");
}

} // namespace
