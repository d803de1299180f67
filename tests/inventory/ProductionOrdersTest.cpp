/*
 * Tests production orders and their bill of materials against the stock database. The fixture sets
 * the order counter to 7, builds order headers with fixed dates and sets a line's ordered and
 * delivered quantities. The tests cover how needed materials are totalled over an order's lines,
 * the printed order, releasing delivered units into stock once, when the counter advances,
 * cancelling and removing orders, searching materials, and refusing negative quantities. Materials
 * are linked to products through `Materials::addToBill` and `setBillQuantity`, and orders
 * reference products line by line.
 */
#include "StockFixture.h"

#include "Register.h"
#include "inventory/Materials.h"
#include "inventory/ProductionOrderPrinting.h"
#include "inventory/ProductionOrders.h"
#include "reports/RecordingOutput.h"
#include "reports/ReportExport.h"
#include "reports/ShippedTemplates.h"

#include <QDir>
#include <QRegularExpression>
#include <array>

using namespace nopalia;
using inventory::Materials;
using inventory::ProductionOrder;
using inventory::ProductionOrders;

namespace {

class ProductionOrdersTest : public test::StockFixture
{
protected:
    // Order numbers in these tests start at 7, so the printout can be checked for "No. de Orden:
    // 7".
    ProductionOrdersTest() { db().exec("update Tbl_App_Consecutivos set OrdenesProduccion = 7"); }

    ProductionOrder header(qint64 id)
    {
        ProductionOrder o;
        o.id = id;
        o.lote = QStringLiteral("L-01");
        o.fechaInicio = QDateTime(QDate(2026, 3, 2), QTime(9, 0));
        o.fechaFinal = QDateTime(QDate(2026, 3, 4), QTime(18, 0));
        o.fechaRecibido = QDateTime(QDate(2026, 3, 5), QTime(10, 30));
        o.quienFabrico = QStringLiteral("Rosa");
        return o;
    }
    // The quantity in the second and third places is left at zero, so only the ordered and
    // delivered amounts matter to these tests.
    void setLine(qint64 line, int cantidad, int entregados)
    {
        orders.updateLine(line, core::Quantity::fromWhole(cantidad), core::Quantity(),
                          core::Quantity(), core::Quantity::fromWhole(entregados));
    }

    // Both helpers share the fixture's workstation, so what one writes the other reads.
    ProductionOrders orders{ws()};
    Materials materials{ws()};
};

TEST_F(ProductionOrdersTest, MaterialsNeededAddUpOverTheLinesOfTheOrder)
{
    const qint64 mesa = product("Mesa", 0);
    const qint64 silla = product("Silla", 0);
    const qint64 madera = db().insertRow("Tbl_App_Materiales", {{"Nombre", "Madera"}});
    const qint64 clavo = db().insertRow("Tbl_App_Materiales", {{"Nombre", "Clavo"}});
    // Adds material `mat` to product `p`'s bill and sets how much of it one unit of `p` needs.
    const auto bill = [&](qint64 p, qint64 mat, int q) {
        materials.setBillQuantity(materials.addToBill(p, mat), core::Quantity::fromWhole(q));
    };
    bill(mesa, madera, 2);
    bill(silla, madera, 3);
    bill(silla, clavo, 8);
    const qint64 order = orders.nextNumber();
    // The order makes 10 mesas and 4 sillas, so madera totals 10 × 2 + 4 × 3 = 32 and clavo 4 × 8
    // = 32.
    setLine(orders.addLine(order, mesa), 10, 0);
    setLine(orders.addLine(order, silla), 4, 0);
    // Another order's lines stay out of it.
    setLine(orders.addLine(order + 1, mesa), 100, 0);

    const auto rows = orders.materialsNeeded(order);
    ASSERT_EQ(rows.size(), 2);
    // Rows come ordered by material name, so "Clavo" precedes "Madera".
    EXPECT_EQ(rows[0].text("NomMaterial"), "Clavo");
    EXPECT_DOUBLE_EQ(rows[0].real("totalnecesitado"), 32);
    EXPECT_EQ(rows[1].text("NomMaterial"), "Madera");
    EXPECT_DOUBLE_EQ(rows[1].real("totalnecesitado"), 32); // 10 x 2 + 4 x 3
}

// The printout carries the header, the lines and each material's total; with
// NOPALIA_SHOTS_DIR set its first page is kept as a picture.
TEST_F(ProductionOrdersTest, PrintoutShowsLinesAndMaterialsNeeded)
{
    const qint64 mesa = product("Mesa de pino", 0);
    const qint64 silla = product("Silla de pino", 0);
    const qint64 madera = db().insertRow("Tbl_App_Materiales", {{"Nombre", "Tabla de pino"}});
    const qint64 clavo = db().insertRow("Tbl_App_Materiales", {{"Nombre", "Clavo 2 pulgadas"}});
    materials.setBillQuantity(materials.addToBill(mesa, madera), core::Quantity::fromWhole(2));
    materials.setBillQuantity(materials.addToBill(silla, madera), core::Quantity::fromWhole(3));
    materials.setBillQuantity(materials.addToBill(silla, clavo), core::Quantity::fromWhole(8));
    const qint64 order = orders.nextNumber();
    setLine(orders.addLine(order, mesa), 10, 9);
    setLine(orders.addLine(order, silla), 4, 4);
    orders.save(header(order));

    // The printout runs through a second register on its own connection after the shipped report
    // templates are installed in its system folder. `RecordingOutput` keeps the printed job
    // instead of sending it to a printer.
    test::Register station(database.openAnother());
    ASSERT_TRUE(reports::ShippedTemplates::install(station.ws().CarpetaSistema()).ok());
    reports::RecordingOutput output;
    const auto result = inventory::ProductionOrderPrinting(station.ws(), output).show(order);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    ASSERT_EQ(output.jobs.size(), 1u);
    const QString text = output.jobs[0].text;
    for (const char* expected : {"No. de Orden: 7", "Lote: L-01", "Mesa de pino", "Silla de pino",
                                 "Tabla de pino", "Clavo 2 pulgadas"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    // The material's name followed by its total of 32 shows that the totals are printed next to
    // their materials.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Tabla de pino\\s+32\\b"))))
        << text.toStdString();

    const QString dir = qEnvironmentVariable("NOPALIA_SHOTS_DIR");
    if (!dir.isEmpty()) {
        // `ReportExport::write` returns an empty string when the picture was written.
        EXPECT_EQ(reports::ReportExport::write(*output.jobs[0].job.report,
                                               reports::ReportExport::Format::Png,
                                               QDir(dir).filePath("OrdenDeProduccion.png")),
                  QString());
    }
}

TEST_F(ProductionOrdersTest, ReleaseAddsDeliveredUnitsOnce)
{
    // The second argument of `product` is the starting main stock: mesa starts at 1 and silla at
    // 2.
    const qint64 mesa = product("Mesa", 1);
    const qint64 silla = product("Silla", 2);
    const qint64 order = orders.nextNumber();
    const qint64 l1 = orders.addLine(order, mesa);
    const qint64 l2 = orders.addLine(order, silla);
    setLine(l1, 6, 5);
    setLine(l2, 3, 0);
    orders.save(header(order));

    // Before releasing, the screen can ask about lines with nothing delivered: silla has 0
    // delivered, mesa has 5.
    EXPECT_EQ(orders.zeroDelivered(order), QStringList{"Silla"});
    EXPECT_EQ(ProductionOrders::zeroDeliveredQuestion("Silla"),
              "El producto: Silla cuenta con 0 productos entregados, deseas continuar?");
    EXPECT_EQ(orders.release(order), QString());
    // Release adds the delivered units, not the ordered ones: mesa goes from 1 to 6 (+5), silla
    // stays at 2 (+0).
    EXPECT_DOUBLE_EQ(mainStock(mesa), 6);
    EXPECT_DOUBLE_EQ(mainStock(silla), 2);
    EXPECT_TRUE(orders.load(order)->liberado);

    // A second release (another register, a stale screen) adds nothing.
    EXPECT_EQ(orders.release(order), ProductionOrders::AlreadyReleased);
    EXPECT_DOUBLE_EQ(mainStock(mesa), 6);
    // An order never saved has nothing to release.
    EXPECT_EQ(orders.release(order + 50), ProductionOrders::AlreadyReleased);
}

TEST_F(ProductionOrdersTest, EverySaveAdvancesTheCounterAndCancelledNewOrdersLeaveNoLines)
{
    const qint64 mesa = product("Mesa", 0);
    const qint64 first = orders.nextNumber();
    EXPECT_EQ(first, 7);
    orders.addLine(first, mesa);
    orders.save(header(first));
    EXPECT_EQ(orders.nextNumber(), 8);

    ProductionOrder again = header(first);
    again.lote = QStringLiteral("L-02");
    // Saving always takes a number from the counter, even for an order that was already saved, so
    // the counter moves from 8 to 9 here.
    orders.save(again); // an existing order saved again still moves the counter
    EXPECT_EQ(orders.nextNumber(), 9);
    EXPECT_EQ(orders.load(first)->lote, "L-02");
    EXPECT_EQ(orders.load(first)->fechaRecibido, QDateTime(QDate(2026, 3, 5), QTime(10, 30)));
    // The one line added to the first order is still a single row after two saves.
    EXPECT_EQ(count("Tbl_App_SaldosOrdenesDeProduccion"), 1);

    // A new order cancelled before its first save takes its lines away; a
    // saved order's lines survive a cancel.
    const qint64 next = orders.nextNumber();
    orders.addLine(next, mesa);
    // `cancelNew` deletes the lines of an order with no saved header. On a saved order it leaves
    // the lines in place.
    orders.cancelNew(next);
    EXPECT_TRUE(orders.lines(next).isEmpty());
    orders.cancelNew(first);
    EXPECT_EQ(orders.lines(first).size(), 1);

    // Removing an order also removes its lines and its kardex rows.
    orders.remove(first);
    EXPECT_EQ(count("Tbl_App_SaldosOrdenesDeProduccion"), 0);
    EXPECT_EQ(count("tbl_app_kardexOrdenesDeProduccion"), 0);
}

TEST_F(ProductionOrdersTest, MaterialSearchFiltersByNameCategoryAndCode)
{
    QList<qint64> cats;
    for (const char* c : {"Metales", "Maderas", "Telas"})
        cats << materials.addCategory(c);
    const auto material = [&](const char* name, qint64 cat, const char* barras,
                              const char* interno) {
        return db().insertRow("Tbl_App_Materiales", {{"Nombre", name},
                                                     {"Categoria", cat},
                                                     {"CodigoDeBarras", barras},
                                                     {"CodigoInterno", interno}});
    };
    const qint64 tornillo = material("Tornillo", cats[0], "750100", "T-1");
    const qint64 pino = material("Tabla de pino", cats[1], "750200", "M-9");
    const qint64 lona = material("Lona", cats[2], "", "T-77");
    const auto ids = [](const data::Rows& rows) {
        QList<qint64> out;
        for (const auto& r : rows)
            out << r.integer("Id");
        return out;
    };
    // An empty text with category 0 lists every material, ordered by name.
    EXPECT_EQ(ids(materials.search({}, 0)), (QList<qint64>{lona, pino, tornillo}));
    const QList<qint64> byCategory{tornillo, pino, lona};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ids(materials.search({}, cats[i])), QList<qint64>{byCategory[i]});
    EXPECT_EQ(materials.search({}, cats[1]).first().text("NomCategoria"), "Maderas");
    // The name search ignores case, and it combines with the category: "pino" in "Metales" finds
    // nothing.
    EXPECT_EQ(ids(materials.search("PINO", 0)), QList<qint64>{pino});
    EXPECT_TRUE(materials.search("pino", cats[0]).isEmpty());
    // `searchByCode` matches part of the internal code, the Id as text or part of the bar code.
    // Lona, with an empty bar code, is found by its internal code "T-77".
    EXPECT_EQ(ids(materials.searchByCode("T-")), (QList<qint64>{lona, tornillo}));
    EXPECT_EQ(ids(materials.searchByCode(QString::number(pino))), QList<qint64>{pino});
    EXPECT_EQ(ids(materials.searchByCode("7502")), QList<qint64>{pino});
}

// A negative delivery would lower the stock at the release; a negative
// bill quantity would print a negative need. Both are refused and nothing
// changes.
TEST_F(ProductionOrdersTest, NegativeQuantitiesAreRefused)
{
    const qint64 mesa = product("Mesa", 2);
    const qint64 madera = db().insertRow("Tbl_App_Materiales", {{"Nombre", "Madera"}});
    const qint64 order = orders.nextNumber();
    // The header is saved before the line is added, so the release below works on a saved order.
    ASSERT_EQ(orders.save(header(order)), QString());
    const qint64 line = orders.addLine(order, mesa);
    const core::Quantity one = core::Quantity::fromWhole(1), minus = core::Quantity::fromWhole(-3);
    // Each row puts a negative value in a different one of the four places of `updateLine`, and
    // every one of them must be refused.
    const std::array<core::Quantity, 4> typed[] = {{minus, one, one, one},
                                                   {one, minus, one, one},
                                                   {one, one, minus, one},
                                                   {one, one, one, minus}};
    for (const auto& q : typed)
        EXPECT_EQ(orders.updateLine(line, q[0], q[1], q[2], q[3]),
                  ProductionOrders::NegativeQuantity);
    // An empty quantity in the third place is accepted, and only the delivered 1 reaches the
    // release: mesa goes from 2 to 3.
    EXPECT_EQ(orders.updateLine(line, one, one, {}, one), QString());
    EXPECT_EQ(orders.lines(order).first().real("Entregados"), 1);
    EXPECT_EQ(orders.release(order), QString());
    EXPECT_DOUBLE_EQ(mainStock(mesa), 3);

    const qint64 row = materials.addToBill(mesa, madera);
    EXPECT_EQ(materials.setBillQuantity(row, core::Quantity::fromWhole(-1)),
              Materials::NegativeQuantity);
    // The bill row is created at quantity 0, and the refused negative value leaves it there.
    EXPECT_EQ(materials.billOf(mesa).first().real("Cantidad"), 0);
}

} // namespace
