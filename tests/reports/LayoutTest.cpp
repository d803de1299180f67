/*
 * Builds report templates in memory with small helpers and runs ReportLayout over them with an
 * ExpressionEvaluator and a set of Datasets, with no template file or database. Each test checks
 * one part of the prepared report: pagination of group, page and summary bands, money formatting
 * of the columns a Dataset names as money, growth of auto-height memos, and the error text for an
 * expression that cannot be evaluated. Results are read from the PreparedReport pages, through
 * their plain text and the rectangles of their items.
 */
#include "ReportFixture.h"

#include "reports/ReportLayout.h"

#include <QRegularExpression>

using namespace nopalia;
using namespace nopalia::reports;

namespace {

// Memo at the band's top, 20 units high; callers move or resize it afterwards when a test needs
// that.
ReportObject memo(const QString& name, double left, double width, const QString& text,
                  HAlign align = HAlign::Left)
{
    ReportObject o;
    o.name = name;
    o.left = left;
    o.top = 0;
    o.width = width;
    o.height = 20;
    o.text = text;
    o.hAlign = align;
    return o;
}

// Band holding the given objects; its height defaults to 20, the height of one memo.
Band band(BandType type, const QString& name, std::vector<ReportObject> objects, double height = 20)
{
    Band b;
    b.type = type;
    b.name = name;
    b.height = height;
    b.objects = std::move(objects);
    return b;
}

// Families of products with their prices: `perFamily` rows in each family.
Dataset products(int families, int perFamily)
{
    data::Rows rows(
        QSharedPointer<const data::Columns>::create(QStringList{"Familia", "Nombre", "Precio"}));
    // Prices are kept in raw Money units: (f*1000 + i) * Scale / 100 is f*10 + i/100 pesos, e.g.
    // family 2, row 5 gives 20.05.
    for (int f = 1; f <= families; ++f)
        for (int i = 1; i <= perFamily; ++i)
            rows.append({QStringLiteral("Familia %1").arg(f),
                         QStringLiteral("Producto %1-%2").arg(f).arg(i),
                         qint64((f * 1000 + i) * core::Money::Scale / 100)});
    // Precio is named as a money column, so the layout prints it as currency.
    return Dataset(QStringLiteral("frxDBDataset1"), rows, {QStringLiteral("Precio")});
}

Template groupedReport()
{
    Page page; // Letter, 10 mm margins
    page.bands.push_back(
        band(BandType::ReportTitle, "ReportTitle1", {memo("Titulo", 0, 600, "Lista de precios")}));
    page.bands.push_back(band(BandType::PageHeader, "PageHeader1",
                              {memo("Encabezado", 0, 600, "Producto   Precio")}));
    // The group condition is the Familia column, and products() emits its rows family by family.
    Band group = band(BandType::GroupHeader, "GroupHeader1",
                      {memo("Grupo", 0, 600, "[frxDBDataset1.\"Familia\"]")});
    group.condition = QStringLiteral("frxDBDataset1.\"Familia\"");
    page.bands.push_back(group);
    Band data = band(BandType::MasterData, "MasterData1",
                     {memo("Nombre", 0, 400, "[frxDBDataset1.\"Nombre\"]"),
                      memo("Precio", 400, 200, "[frxDBDataset1.\"Precio\"]", HAlign::Right)});
    data.dataSet = QStringLiteral("frxDBDataset1");
    page.bands.push_back(data);
    // The footer's SUM and COUNT over MasterData1 cover only the current group, as the expected
    // totals of 30 products each show.
    page.bands.push_back(band(
        BandType::GroupFooter, "GroupFooter1",
        {memo("TotalGrupo", 0, 600,
              "Total [frxDBDataset1.\"Familia\"]: [SUM(<frxDBDataset1.\"Precio\">, MasterData1)] "
              "en [COUNT(MasterData1)] productos")}));
    page.bands.push_back(
        band(BandType::ReportSummary, "ReportSummary1",
             {memo("Gran", 0, 600, "Gran total: [SUM(<frxDBDataset1.\"Precio\">, MasterData1)]")}));
    page.bands.push_back(band(
        BandType::PageFooter, "PageFooter1",
        {memo("Pagina", 0, 600, "Página [Page#] de [TotalPages#]"), memo("Suma", 0, 600, "")}));
    Template t;
    t.name = QStringLiteral("Precios");
    t.pages.push_back(page);
    return t;
}

TEST(ReportLayoutTest, GroupsAndSummaryPaginateOverThreePages)
{
    const Template pattern = groupedReport();
    // 90 rows in three families of 30; together with the title, headers and footers they take
    // exactly three letter pages.
    const Datasets datasets = {products(3, 30)};
    ExpressionEvaluator evaluator(QLocale(QLocale::Spanish, QLocale::Mexico));
    const ReportLayout::Result result = ReportLayout(pattern, datasets, evaluator).run();
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    const PreparedReport& report = result.report;
    ASSERT_EQ(report.pages.size(), 3u);

    // Letter height of 279.4 mm minus the 10 mm bottom margin, in layout units; no item may go
    // past it.
    const double pageBottom = 279.4 * UnitsPerMm - 10 * UnitsPerMm;
    QStringList all;
    for (std::size_t p = 0; p < report.pages.size(); ++p) {
        const QString text = report.pages[p].plainText();
        all << text;
        EXPECT_TRUE(text.contains(QStringLiteral("Página %1 de 3").arg(p + 1))) << p;
        EXPECT_TRUE(text.contains(QStringLiteral("Producto   Precio"))) << p;
        for (const PreparedItem& item : report.pages[p].items)
            EXPECT_LE(item.rect.bottom(), pageBottom + 0.01) << item.objectName.toStdString();
    }
    const QString text = all.join(u'\n');
    // Family f has prices f*10 + i/100 for i = 1..30: 300f + 4.65.
    EXPECT_TRUE(text.contains(QStringLiteral("Total Familia 1: $304.65 en 30 productos")));
    EXPECT_TRUE(text.contains(QStringLiteral("Total Familia 2: $604.65 en 30 productos")));
    EXPECT_TRUE(text.contains(QStringLiteral("Total Familia 3: $904.65 en 30 productos")));
    // 304.65 + 604.65 + 904.65 = 1813.95, with the thousands separator of the Mexican Spanish
    // locale.
    EXPECT_TRUE(text.contains(QStringLiteral("Gran total: $1,813.95")));
    // Each product line must appear once across all pages; the regex needs a digit, so the header
    // text with its spaces is not counted.
    EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("Producto \\d"))), 90);
    // The title once, on the first page; the summary on the last.
    EXPECT_TRUE(all[0].startsWith(QStringLiteral("Lista de precios"))) << all[0].toStdString();
    EXPECT_EQ(text.count(QStringLiteral("Lista de precios")), 1);
    EXPECT_TRUE(all[2].contains(QStringLiteral("Gran total")));
}

TEST(ReportLayoutTest, MoneyFieldsShowTheWorkstationCurrency)
{
    Template t;
    Page page;
    Band data = band(BandType::MasterData, "MasterData1",
                     {memo("Precio", 0, 200, "[frxDBDataset1.\"Precio\"]"),
                      memo("Cantidad", 200, 100, "[frxDBDataset1.\"Cantidad\"]")});
    data.dataSet = QStringLiteral("frxDBDataset1");
    page.bands.push_back(data);
    t.pages.push_back(page);
    data::Rows rows(QSharedPointer<const data::Columns>::create(QStringList{"Precio", "Cantidad"}));
    rows.append({qint64(12345678900), 2.0}); // raw ten-thousandths, as the database keeps them
    rows.append({qint64(-50000), 1.5});
    rows.append({QVariant(), 0.25});
    // The money column is named in lower case yet Precio is formatted, so the match ignores case.
    // Cantidad is not named and prints as a plain number.
    const Datasets datasets = {Dataset("frxDBDataset1", rows, {"precio"})};
    // The workstation supplies the locale that the currency format comes from.
    data::Workstation ws(QStringLiteral("/tmp/"));
    ExpressionEvaluator evaluator(ws.locale());
    const auto result = ReportLayout(t, datasets, evaluator).run();
    ASSERT_TRUE(result.ok());
    const QStringList lines = result.report.pages[0].plainText().split(u'\n');
    ASSERT_EQ(lines.size(), 3) << result.report.pages[0].plainText().toStdString();
    // 12345678900 / 10000 = 1,234,567.89 pesos.
    EXPECT_TRUE(lines[0].startsWith(u"$1,234,567.89")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(u" 2")) << lines[0].toStdString();
    // The expected text comes from Money's own format, because where the minus sign goes depends
    // on the locale.
    const QString minusFive = core::Money::fromPesos(-5).format(ws.locale());
    EXPECT_TRUE(lines[1].startsWith(minusFive)) << lines[1].toStdString();
    // A null amount prints nothing, which leaves only the quantity on the line.
    EXPECT_TRUE(lines[2].trimmed() == u"0.25") << lines[2].toStdString();
}

TEST(ReportLayoutTest, ASumOfAMoneyColumnWithNoRowsIsStillAnAmount)
{
    // A cash cut without withdrawals prints "$0.00", not a bare "0".
    Template t;
    Page page;
    // A data band with no objects and no rows still defines the scope that the summary's SUM
    // refers to.
    Band data = band(BandType::MasterData, "MasterRetiros", {});
    data.dataSet = QStringLiteral("FDRetiros");
    page.bands.push_back(data);
    page.bands.push_back(
        band(BandType::ReportSummary, "Summary",
             {memo("Total", 0, 200, "[SUM(<FDRetiros.\"Cantidad\">, MasterRetiros)]")}));
    t.pages.push_back(page);
    const data::Rows none(QSharedPointer<const data::Columns>::create(QStringList{"Cantidad"}));
    const Datasets datasets = {Dataset("FDRetiros", none, {"Cantidad"})};
    data::Workstation ws(QStringLiteral("/tmp/"));
    ExpressionEvaluator evaluator(ws.locale());
    const auto result = ReportLayout(t, datasets, evaluator).run();
    ASSERT_TRUE(result.ok());
    // A SUM over zero rows of a money column.
    EXPECT_EQ(result.report.pages[0].plainText().trimmed(), "$0.00");
}

TEST(ReportLayoutTest, AutoHeightMemosGrowAndPushWhatIsBelow)
{
    Template t;
    Page page;
    ReportObject name = memo("Nombre", 0, 120, "[frxDBDataset1.\"Nombre\"]");
    name.autoHeight = true;
    ReportObject below = memo("Debajo", 0, 120, "debajo");
    below.top = 20;
    ReportObject beside = memo("Al lado", 130, 60, "al lado");
    // The band is 40 high: name fills 0–20, below fills 20–40, and beside sits to the right of
    // name.
    Band data = band(BandType::MasterData, "MasterData1", {name, below, beside}, 40);
    data.dataSet = QStringLiteral("frxDBDataset1");
    page.bands.push_back(data);
    t.pages.push_back(page);
    data::Rows rows(QSharedPointer<const data::Columns>::create(QStringList{"Nombre"}));
    rows.append({QStringLiteral("un nombre muy largo que ocupa varias líneas en la columna")});
    rows.append({QStringLiteral("corto")});
    ExpressionEvaluator evaluator(QLocale(QLocale::Spanish, QLocale::Mexico));
    const Datasets datasets = {Dataset("frxDBDataset1", rows)};
    const auto result = ReportLayout(t, datasets, evaluator).run();
    ASSERT_TRUE(result.ok());
    const auto& items = result.report.pages[0].items;
    // Three items per row for two rows, in object order.
    ASSERT_EQ(items.size(), 6u);
    EXPECT_GT(items[0].rect.height(), 40);                         // wrapped to several lines
    EXPECT_NEAR(items[1].rect.top(), items[0].rect.bottom(), 0.5); // pushed under it
    EXPECT_NEAR(items[2].rect.top(), items[0].rect.top(), 0.01);   // beside it: not moved
    // items[3] is the second row's name, which starts after the first row's pushed memo.
    EXPECT_GE(items[3].rect.top(), items[1].rect.bottom() - 0.01); // next row after the grown band
}

TEST(ReportLayoutTest, ABadExpressionNamesItsObjectAndText)
{
    Template t;
    Page page;
    // A SUM over an unknown dataset, with no datasets given at all, so evaluation fails.
    page.bands.push_back(band(BandType::ReportTitle, "ReportTitle1",
                              {memo("MemoTotal", 0, 200, "Total: [SUM(<Nada.\"X\">)]")}));
    t.pages.push_back(page);
    ExpressionEvaluator evaluator(QLocale(QLocale::Spanish, QLocale::Mexico));
    const Datasets none;
    const auto result = ReportLayout(t, none, evaluator).run();
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(result.error.contains(u"MemoTotal"));
    EXPECT_TRUE(result.error.contains(u"Total: [SUM(<Nada.\"X\">)]"));
    // On error, no partial report is returned.
    EXPECT_TRUE(result.report.isEmpty());
}

} // namespace
