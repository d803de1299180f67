#include "ReportFixture.h"

#include "reports/ReportExport.h"

#include <QImage>

using namespace nopalia;
using namespace nopalia::reports;
using namespace nopalia::test;

namespace {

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
        add(40, 60, QStringLiteral("Café, \"soluble\" %1").arg(p + 1));
        add(200, 60, QStringLiteral("$1,250.00"));
        PreparedItem line;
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
    for (ReportExport::Format format : ReportExport::all()) {
        const QString path = dir.filePath(QStringLiteral("ventas.") + ReportExport::suffix(format));
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(ReportExport::write(report, format, path).isEmpty());
        ASSERT_TRUE(QFileInfo::exists(path));
    }
    QFile csv(dir.filePath(QStringLiteral("ventas.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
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

    EXPECT_FALSE(QImage(dir.filePath(QStringLiteral("ventas.png"))).isNull());
    EXPECT_FALSE(QImage(dir.filePath(QStringLiteral("ventas_2.png"))).isNull());

    const auto pdf = runTool(QStringLiteral("pdftotext"),
                             {dir.filePath(QStringLiteral("ventas.pdf")), QStringLiteral("-")});
    ASSERT_TRUE(pdf.has_value());
    EXPECT_TRUE(pdf->contains(QStringLiteral("soluble\" 2")));

    // A real zip reader checks the archive and its checksums.
    const QString xlsx = dir.filePath(QStringLiteral("ventas.xlsx"));
    const auto tested = runTool(QStringLiteral("unzip"), {QStringLiteral("-t"), xlsx});
    ASSERT_TRUE(tested.has_value());
    EXPECT_TRUE(tested->contains(QStringLiteral("No errors detected"))) << tested->toStdString();
    const auto sheet =
        runTool(QStringLiteral("unzip"),
                {QStringLiteral("-p"), xlsx, QStringLiteral("xl/worksheets/sheet1.xml")});
    ASSERT_TRUE(sheet.has_value());
    EXPECT_TRUE(sheet->contains(
        QStringLiteral("<c r=\"B4\" t=\"inlineStr\"><is><t xml:space=\"preserve\">$1,250.00</t>")))
        << sheet->toStdString();
}

} // namespace
