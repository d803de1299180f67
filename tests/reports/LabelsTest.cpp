/*
 * Exercises the label queue that Labels keeps in the database, from filling it up to printed
 * sheets. The fixture helpers insert families, suppliers and products through t.db(), while every
 * Labels call goes through the workstation connection that db() returns. Labels::add, addFamily
 * and addSupplier queue entries, and list, remove and clear manage them. build expands the queue
 * into one row per printed label, which rows returns and a ReportRunner lays out with the template
 * from templateFor. The sheet tests render the prepared page to PNG and need the zbarimg tool to
 * read the bar codes back.
 */
#include "ReportFixture.h"

#include "reports/Labels.h"
#include "reports/ReportPainter.h"
#include "reports/ReportRunner.h"

#include <QSet>

using namespace nopalia;
using namespace nopalia::reports;
using namespace nopalia::test;

namespace {

// Fixture whose helpers create catalog rows and return the value of insertRow, which the tests use
// as the new row's id.
class LabelsTest : public ReportFixture
{
protected:
    qint64 family(const QString& name)
    {
        return t.db().insertRow(QStringLiteral("Tbl_App_Familias"), {{"Nombre", name}});
    }
    qint64 supplier(const QString& name)
    {
        return t.db().insertRow(QStringLiteral("Tbl_App_Proveedores"), {{"Nombre", name}});
    }
    // Precio1 is fixed at 10 and Precio2 comes from the argument, so the price choice in the label
    // options can be told apart. CodigoProveedor is PRV- plus the first three characters of the
    // name, e.g. Leche gives PRV-Lec. The tests pass 0 for fam and prov when a product belongs to
    // no family or supplier.
    qint64 product(const QString& name, const char* precio2, bool grabable, qint64 fam = 0,
                   qint64 prov = 0, const QString& barcode = {})
    {
        return t.db().insertRow(QStringLiteral("Tbl_App_Productos"),
                                {{"Nombre", name},
                                 {"Precio1", money("10")},
                                 {"Precio2", money(precio2)},
                                 {"Grabable", grabable},
                                 {"Familia", fam},
                                 {"Proveedor", prov},
                                 {"CodigoDeBarras", barcode},
                                 {"CodigoProveedor", QStringLiteral("PRV-") + name.left(3)}});
    }
    // Connection that the Labels functions are called with, while rows are inserted through
    // t.db().
    data::Connection& db() { return ws.cnn(); }
};

TEST_F(LabelsTest, FindsByIdOrBarCodeOnly)
{
    const qint64 leche =
        product(QStringLiteral("Leche"), "20", true, 0, 0, QStringLiteral("7501055300075"));
    // The ASSERT comes first so that an empty result stops the test before the next line
    // dereferences it.
    ASSERT_TRUE(Labels::find(db(), QString::number(leche)));
    EXPECT_EQ(Labels::find(db(), QString::number(leche))->nombre, QStringLiteral("Leche"));
    ASSERT_TRUE(Labels::find(db(), QStringLiteral("7501055300075")));
    EXPECT_EQ(Labels::find(db(), QStringLiteral("7501055300075"))->id, leche);
    // The supplier's code is not one of the label screen's look-ups.
    EXPECT_FALSE(Labels::find(db(), QStringLiteral("PRV-Lec")));
    // Neither an existing id nor a bar code, so nothing is found; a text of blanks on the next
    // line likewise finds nothing.
    EXPECT_FALSE(Labels::find(db(), QStringLiteral("999999")));
    EXPECT_FALSE(Labels::find(db(), QStringLiteral("  ")));
}

TEST_F(LabelsTest, ListKeepsNamesAndCodesAndFamiliesAddOneEach)
{
    const qint64 lacteos = family(QStringLiteral("Lácteos"));
    const qint64 vacia = family(QStringLiteral("Vacía"));
    const qint64 lala = supplier(QStringLiteral("Lala"));
    const qint64 leche = product(QStringLiteral("Leche"), "20", true, lacteos, lala,
                                 QStringLiteral("7501055300075"));
    product(QStringLiteral("Queso"), "80", false, lacteos, lala);
    product(QStringLiteral("Jabón"), "15", true);

    // add returns the quantity queued, here 3; the unknown product further down returns 0 and
    // queues nothing.
    EXPECT_EQ(Labels::add(db(), leche, 3), 3);
    EXPECT_EQ(Labels::addFamily(db(), vacia), 0);
    // Both Leche and Queso are in Lácteos, so two entries are added, Queso included though it is
    // not grabable; the empty family just above adds 0.
    EXPECT_EQ(Labels::addFamily(db(), lacteos), 2);
    // Lala supplies the same two products, so they are queued a second time: the list does not
    // merge entries for the same product.
    EXPECT_EQ(Labels::addSupplier(db(), lala), 2);
    EXPECT_EQ(Labels::add(db(), 999999, 4), 0);

    const data::Rows list = Labels::list(db());
    // Leche once with quantity 3, then Leche and Queso from the family and again from the
    // supplier: 1 + 2 + 2 = 5 entries. Jabón is never added.
    ASSERT_EQ(list.size(), 5);
    const data::Row& first = list.first();
    EXPECT_EQ(first.value("Nombre").toString(), QStringLiteral("Leche"));
    EXPECT_EQ(first.value("Cantidad").toInt(), 3);
    EXPECT_EQ(first.value("Familia").toString(), QStringLiteral("Lácteos"));
    EXPECT_EQ(first.value("Proveedor").toString(), QStringLiteral("Lala"));
    EXPECT_EQ(first.value("CodigoBarras").toString(), QStringLiteral("7501055300075"));
    EXPECT_EQ(first.value("CodigoProveedor").toString(), QStringLiteral("PRV-Lec"));
    // Entries that come from a family or a supplier carry quantity 1.
    EXPECT_EQ(list[1].value("Cantidad").toInt(), 1);

    // remove takes the entry's Identificador, not the product id, so only that one Leche entry
    // goes.
    Labels::remove(db(), first.value("Identificador").toLongLong());
    EXPECT_EQ(Labels::list(db()).size(), 4);
    Labels::clear(db());
    EXPECT_TRUE(Labels::list(db()).isEmpty());
}

TEST_F(LabelsTest, LabelRowsFollowQuantityCodeAndPriceChoices)
{
    // Both products have Precio2 50; only Refresco is grabable, so only it gets IVA added.
    const qint64 grabado =
        product(QStringLiteral("Refresco"), "50", true, 0, 0, QStringLiteral("7501055300075"));
    const qint64 exento = product(QStringLiteral("Tortilla"), "50", false);
    Labels::add(db(), grabado, 3);
    Labels::add(db(), exento, 1);

    // One price and code choice, with the texts expected for each product; taxedCode is what the
    // chosen code puts into CodigoB.
    struct Case
    {
        const char* what;
        Labels::Code code;
        int price;
        bool withoutIva;
        const char* taxedPrice;
        const char* exemptPrice;
        QString taxedCode;
    };
    // With 16% IVA, 50 * 1.16 = 58 gives $58.00 for the taxed product, withoutIva leaves both at
    // $50.00, and price 0 prints no price at all.
    const QList<Case> cases = {
        {"Precio 2 con IVA", Labels::Code::Id, 2, false, "$58.00", "$50.00",
         QString::number(grabado)},
        {"NO Incluir IVA", Labels::Code::CodigoDeBarras, 2, true, "$50.00", "$50.00",
         QStringLiteral("7501055300075")},
        {"NINGUNO", Labels::Code::CodigoProveedor, 0, false, "", "", QStringLiteral("PRV-Ref")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Labels::Options options;
        options.code = c.code;
        options.price = c.price;
        options.withoutIva = c.withoutIva;
        // Quantities 3 + 1 expand to 4 label rows. The loop never clears, yet every build yields 4
        // rows, so build replaces the previous rows instead of appending to them.
        EXPECT_EQ(Labels::build(db(), options, core::Rate::percent(16), ws.locale()), 4);
        const data::Rows rows = Labels::rows(db());
        ASSERT_EQ(rows.size(), 4);
        // Groups the rows by Codigo, which holds the product id under every code choice, while
        // CodigoB follows the chosen code.
        QMultiHash<QString, QStringList> byCode;
        for (const data::Row& r : rows)
            byCode.insert(r.value("Codigo").toString(),
                          {r.value("Nombre").toString(), r.value("Precio").toString(),
                           r.value("CodigoB").toString()});
        const QStringList taxed = {QStringLiteral("Refresco"), QString::fromUtf8(c.taxedPrice),
                                   c.taxedCode};
        // Three identical rows, one for each of the 3 copies queued.
        EXPECT_EQ(byCode.values(QString::number(grabado)), QList<QStringList>(3, taxed));
        ASSERT_EQ(byCode.values(QString::number(exento)).size(), 1);
        EXPECT_EQ(byCode.value(QString::number(exento)).at(1), QString::fromUtf8(c.exemptPrice));
    }

    Labels::clear(db());
    // With an empty queue, build returns 0 and leaves no rows.
    EXPECT_EQ(Labels::build(db(), {}, core::Rate::percent(16), ws.locale()), 0);
    EXPECT_TRUE(Labels::rows(db()).isEmpty());
}

// A label sheet printed on letter paper and scanned: every product's label
// must read back as its Id, at 30 and at 80 labels a sheet.
TEST_F(LabelsTest, PrintedSheetsDecodeWithAScanner)
{
    installShippedTemplates();
    // Ids of every width a shop reaches.
    QSet<QString> codes;
    int i = 0;
    // One id for each width from one to eight digits. Grabable alternates, so both taxed and
    // exempt products get printed.
    for (const qint64 id : {7, 42, 815, 4096, 12345, 250001, 1000000, 99999999}) {
        t.db().insertRow(
            QStringLiteral("Tbl_App_Productos"),
            {{"Id", id},
             {"Nombre", QStringLiteral("Producto de prueba con nombre largo %1").arg(++i)},
             {"Precio1", money("12.50")},
             {"Grabable", i % 2 == 0}});
        Labels::add(db(), id, 1);
        codes << QString::number(id);
    }
    QTemporaryDir dir;
    for (Labels::Sheet sheet : {Labels::Sheet::Thirty, Labels::Sheet::Eighty}) {
        Labels::Options options;
        options.sheet = sheet;
        Labels::build(db(), options, core::Rate::percent(16), ws.locale());
        ReportRunner runner(ws, output);
        ASSERT_TRUE(runner.load(Labels::templateFor(options)));
        runner.addDataset(Dataset(QStringLiteral("frxDBDataset1"), Labels::rows(db())));
        ASSERT_TRUE(runner.prepare()) << runner.error().toStdString();
        // All eight labels fit on one page of either sheet.
        ASSERT_EQ(runner.prepared().pages.size(), 1u);
        const QString png = dir.filePath(QStringLiteral("hoja%1.png").arg(int(sheet)));
        const QImage page = ReportPainter::image(runner.prepared().pages.front(), 300);
        ASSERT_TRUE(page.save(png));
        const QString shots = qEnvironmentVariable("NOPALIA_SHOTS_DIR");
        if (!shots.isEmpty())
            page.save(shots + QStringLiteral("/hoja-%1-etiquetas.png")
                                  .arg(sheet == Labels::Sheet::Thirty ? 30 : 80));
        const auto decoded = runTool(QStringLiteral("zbarimg"), {QStringLiteral("-q"), png});
        // An empty optional means the tool could not be run, and the test then fails instead of
        // being skipped.
        ASSERT_TRUE(decoded.has_value()) << "zbarimg is missing (zbar-tools)";
        QSet<QString> read;
        for (const QString& line : decoded->split(u'\n', Qt::SkipEmptyParts))
            read << line.section(u':', 1);
        // A set comparison: every id must be read and nothing else may be. A label read twice
        // still counts once.
        EXPECT_EQ(read, codes) << decoded->toStdString();
    }
}

// A label list whose bar codes go out as EAN-13 is refused when one has a
// wrong check digit, naming the product; a twelve-digit stem passes (it is
// printed with its check digit computed, BarcodeTest).
TEST_F(LabelsTest, AWrongEan13CheckDigitIsRefusedNamingTheProduct)
{
    Labels::Options options;
    options.code = Labels::Code::CodigoDeBarras;
    // A twelve-digit stem and a thirteen-digit code with the right check digit. Weighting
    // 750123456789 by 1,3,1,3… sums to 117, and (10 − 7) % 10 = 3, the last digit of Azúcar's
    // code.
    Labels::add(db(), product(QStringLiteral("Arroz"), "30", true, 0, 0, "750123456789"), 1);
    Labels::add(db(), product(QStringLiteral("Azúcar"), "30", true, 0, 0, "7501234567893"), 1);
    EXPECT_TRUE(Labels::checkCodes(db(), options).ok());

    // The same stem ending in 0 instead of 3, so its check digit is wrong.
    Labels::add(db(), product(QStringLiteral("Frijol negro"), "30", true, 0, 0, "7501234567890"),
                1);
    const core::Expected<void> refused = Labels::checkCodes(db(), options);
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(refused.refusal().contains(QStringLiteral("Frijol negro")))
        << refused.refusal().toStdString();
    EXPECT_TRUE(refused.refusal().contains(QStringLiteral("7501234567890")));
    // Labels that print the product's number carry no EAN-13 to refuse.
    options.code = Labels::Code::Id;
    EXPECT_TRUE(Labels::checkCodes(db(), options).ok());
}

TEST_F(LabelsTest, SheetsLayTheirLabelsInColumnsOnLetterPaper)
{
    installShippedTemplates();
    const qint64 id = product(QStringLiteral("Arroz"), "30", true);
    struct Case
    {
        Labels::Sheet sheet;
        int perSheet;
        int columns;
    };
    // 30 labels fill 3 columns and 80 fill 4; the one extra label added below forces a second
    // page.
    for (const Case& c : {Case{Labels::Sheet::Thirty, 30, 3}, Case{Labels::Sheet::Eighty, 80, 4}}) {
        SCOPED_TRACE(c.perSheet);
        Labels::clear(db());
        Labels::add(db(), id, c.perSheet + 1);
        Labels::Options options;
        options.sheet = c.sheet;
        Labels::build(db(), options, core::Rate::percent(16), ws.locale());
        ReportRunner runner(ws, output);
        ASSERT_TRUE(runner.load(Labels::templateFor(options)));
        runner.addDataset(Dataset(QStringLiteral("frxDBDataset1"), Labels::rows(db())));
        ASSERT_TRUE(runner.prepare()) << runner.error().toStdString();
        // One full sheet, and the extra label alone on the next.
        ASSERT_EQ(runner.prepared().pages.size(), 2u);
        QSet<int> lefts;
        int barcodes = 0;
        for (const PreparedItem& item : runner.prepared().pages.front().items)
            if (item.kind == ObjectKind::Barcode) {
                ++barcodes;
                // Left edges are rounded so that each distinct value is one column.
                lefts << qRound(item.rect.left());
                // No bar code may cross the 215.9 mm width of letter paper.
                EXPECT_LE(item.rect.right(), 215.9 * UnitsPerMm);
            }
        EXPECT_EQ(barcodes, c.perSheet);
        EXPECT_EQ(lefts.size(), c.columns);

        // A save from the designer keeps the columns.
        const QString copy = folder.path() + QStringLiteral("/copia.fr3");
        // write returns an empty text when it succeeds.
        ASSERT_TRUE(TemplateFile::write(runner.report(), copy).isEmpty());
        const auto read = TemplateFile::read(copy);
        ASSERT_TRUE(read.ok());
        const Band* master = read.report.findBand(QStringLiteral("MasterData1"));
        ASSERT_NE(master, nullptr);
        EXPECT_EQ(master->columns, c.columns);
        // The data band's second object is the bar code: it is Code128B and prints no
        // human-readable text.
        EXPECT_EQ(master->objects[1].barcode, BarcodeType::Code128B);
        EXPECT_FALSE(master->objects[1].showText);
    }
}

} // namespace
