/*
 * Tests the benchmark data generator: the check digits of Ean13 barcodes, and ShopGenerator
 * filling a fresh TestDatabase at a small ShopScale. The main test compares table counts with the
 * scale and with ShopModel's own credit-payment calculation. It also checks sale totals, barcode
 * uniqueness, cut flags on either side of the last day, and that indexes and id numbering are back
 * after the load. A second test builds a full database and an uncutOnly one from the same scale
 * and requires their uncut rows to match user by user. The helpers read scalar counts and list the
 * index and trigger definitions on SQLite or PostgreSQL.
 */
#include "TestDatabase.h"

#include "generator/Ean13.h"
#include "generator/ShopGenerator.h"

#include "data/DbError.h"
#include "data/MerchandiseValue.h"
#include "data/Schema.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace nopalia;
using bench::ShopGenerator;
using bench::ShopModel;
using bench::ShopScale;

namespace {

// The counts are small enough for a quick run, and with 1000 lines over 400 sales a sale holds
// more than one line on average.
ShopScale tinyShop()
{
    ShopScale s;
    s.products = 300;
    s.families = 7;
    s.suppliers = 3;
    s.customers = 20;
    s.sales = 400;
    s.lines = 1000;
    s.users = 8;
    s.days = 5;
    s.creditEvery = 4;
    s.lastDay = QDate(2024, 3, 31);
    return s;
}

ShopGenerator::Options options(const ShopScale& scale)
{
    ShopGenerator::Options o;
    o.scale = scale;
    // Batches that do not divide the counts, so partial batches are written.
    o.salesPerBatch = 64;
    o.productsPerBatch = 70;
    return o;
}

// The params bind to the ? placeholders in order, and the scalar result is read with toLongLong.
qint64 count(data::Connection& db, const QString& sql, const data::Params& params = {})
{
    return db.scalar(sql, params).toLongLong();
}

// SQLite lists indexes and triggers from sqlite_master, where sql IS NOT NULL leaves out the
// automatic indexes. PostgreSQL lists the indexes of the current schema. Sorting makes the
// before-and-after comparison independent of catalog order.
QStringList indexDefinitions(data::Connection& db)
{
    const data::Rows rows =
        db.engine() == data::Engine::Sqlite
            ? db.query("SELECT sql FROM sqlite_master WHERE type IN ('index', 'trigger') AND "
                       "sql IS NOT NULL")
            : db.query("SELECT indexdef AS sql FROM pg_indexes WHERE schemaname = "
                       "current_schema()");
    QStringList out;
    for (const data::Row& r : rows)
        out << r.text("sql");
    out.sort();
    return out;
}

// These tables are checked for the cut rule, and all of them are queried by Corte, Fecha and
// Usuario below.
const QStringList CutTables = {"Tbl_App_Saldos",        "Tbl_App_Kardex",
                               "Tbl_App_Credito",       "Tbl_App_SaldosCredito",
                               "Tbl_App_KardexCredito", "Tbl_App_SaldosCanceladas",
                               "Tbl_App_KardexRetiros"};

} // namespace

// The cases cover a valid code, the same code with its last digit changed, a code one digit short
// and a code containing a letter.
TEST(Ean13, CheckDigitsOfKnownCodes)
{
    const struct
    {
        const char* code;
        bool valid;
    } cases[] = {
        {"4006381333931", true}, {"7501055300075", true},  {"7501055300076", false},
        {"750105530007", false}, {"75010553000a5", false}, {"0000000000000", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bench::Ean13::isValid(QString::fromLatin1(c.code)), c.valid) << c.code;
    // make writes the prefix, then the number, then the check digit, and here yields the valid
    // case from the table above.
    EXPECT_EQ(bench::Ean13::make("750", 105530007), QStringLiteral("7501055300075"));
}

TEST(ShopGenerator, TinyShopHasTheCountsCodesAndCutsAsked)
{
    test::TestDatabase t;
    data::Connection& db = t.db();
    // The definitions are taken before the load so they can be compared once the generator has
    // rebuilt what it dropped.
    const QStringList indexesBefore = indexDefinitions(db);
    const ShopScale scale = tinyShop();
    ShopGenerator(db, options(scale)).run();

    // Every credit document whose payment falls inside the history is paid.
    const ShopModel model(scale);
    qint64 payments = 0;
    for (qint64 c = 0; c < scale.credits(); ++c) {
        int payDay = 0;
        // The sale index is mapped proportionally onto the days; for example, credit sale 200 of
        // 400 over 5 days falls on day 2. payDay is filled in but not checked.
        const int saleDay = int(model.creditSaleIndex(c) * scale.days / scale.sales);
        payments += model.creditPaid(c, saleDay, &payDay) ? 1 : 0;
    }
    // At least one paid credit is needed, or the payment-table checks below would pass trivially.
    ASSERT_GT(payments, 0);

    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM Tbl_App_Productos"), scale.products);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM Tbl_App_Familias"), scale.families);
    // The distinct family count equals the number of families, so the products use every family id
    // from 1 to families.
    EXPECT_EQ(count(db,
                    "SELECT COUNT(DISTINCT Familia) FROM Tbl_App_Productos WHERE Familia "
                    "BETWEEN 1 AND ?",
                    {scale.families}),
              scale.families);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM Tbl_App_Clientes"), scale.customers);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM Tbl_App_Usuarios"), scale.users);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM Tbl_App_Saldos"), scale.sales);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM Tbl_App_Kardex"), scale.lines);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM Tbl_App_Credito"), scale.credits());
    // Each paid credit gives exactly one payment header and one payment line.
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM Tbl_App_SaldosCredito"), payments);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM Tbl_App_KardexCredito"), payments);
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM Tbl_App_Saldos WHERE Credito = ?", {true}),
              scale.credits());
    EXPECT_GT(count(db, "SELECT COUNT(*) FROM tbl_app_existencias"), 0);
    // There is one history row per day per family: 5 x 7 = 35.
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM Tbl_Hist_Mercancias"),
              qint64(scale.days) * scale.families);
    // The merchandise value laid after the load is the one the stock gives.
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM View_App_Mercancias v LEFT JOIN " +
                            data::MerchandiseValue::Table +
                            " m ON m.Familia = v.familia WHERE m.Total IS NULL OR m.Total <> "
                            "v.total"),
              0);

    // A header's total is the sum of its lines.
    EXPECT_EQ(count(db, "SELECT COUNT(*) FROM Tbl_App_Saldos s WHERE s.Total <> (SELECT "
                        "SUM(k.Subtotal) FROM Tbl_App_Kardex k WHERE k.Saldo = s.Id)"),
              0);

    QSet<QString> barcodes;
    QSet<QString> supplierCodes;
    for (const data::Row& r :
         db.query("SELECT CodigoDeBarras, CodigoProveedor FROM Tbl_App_Productos")) {
        EXPECT_TRUE(bench::Ean13::isValid(r.text("CodigoDeBarras")))
            << r.text("CodigoDeBarras").toStdString();
        barcodes.insert(r.text("CodigoDeBarras"));
        supplierCodes.insert(r.text("CodigoProveedor"));
    }
    // The set sizes equal the product count, so no barcode or supplier code repeats.
    EXPECT_EQ(barcodes.size(), scale.products);
    EXPECT_EQ(supplierCodes.size(), scale.products);

    // Only the last shift of each user is uncut, and every user has one.
    const QDateTime lastShift(scale.lastDay, QTime(0, 0));
    for (const QString& table : CutTables) {
        SCOPED_TRACE(table.toStdString());
        EXPECT_EQ(count(db, "SELECT COUNT(*) FROM " + table + " WHERE Corte = ? AND Fecha < ?",
                        {false, lastShift}),
                  0);
        EXPECT_EQ(count(db, "SELECT COUNT(*) FROM " + table + " WHERE Corte = ? AND Fecha >= ?",
                        {true, lastShift}),
                  0);
    }
    // Each of the 8 users has uncut sales and uncut lines.
    for (const QString& table :
         {QStringLiteral("Tbl_App_Saldos"), QStringLiteral("Tbl_App_Kardex")})
        EXPECT_EQ(
            count(db, "SELECT COUNT(DISTINCT Usuario) FROM " + table + " WHERE Corte = ?", {false}),
            scale.users)
            << table.toStdString();
    EXPECT_GT(count(db, "SELECT COUNT(*) FROM Tbl_App_Saldos WHERE Corte = ?", {true}), 0);

    // The indexes dropped for the load are back, and new rows continue the
    // numbering instead of colliding with generated ones.
    EXPECT_EQ(indexDefinitions(db), indexesBefore);
    // Cancelled sales keep their numbers too.
    const qint64 cancelled = count(db, "SELECT COUNT(*) FROM Tbl_App_SaldosCanceladas");
    // The generator writes two cancelled sales per day, so 10 here.
    EXPECT_EQ(cancelled, 2 * scale.days);
    // The next sale id is 400 + 10 + 1 = 411, so cancelled sales take their numbers from the same
    // sequence as Tbl_App_Saldos.
    EXPECT_EQ(db.insertRow("Tbl_App_Saldos", {{"Total", 0}}), scale.sales + cancelled + 1);
    // The new product follows the 300 generated ones with id 301.
    EXPECT_EQ(db.insertRow("Tbl_App_Productos", {{"Nombre", QStringLiteral("Nuevo")}}),
              scale.products + 1);

    // The name search finds generated products and the new one alike (on
    // SQLite through the full-text table, filled after the load).
    const auto idsContaining = [&](const QString& text) {
        const data::Connection::Predicate p =
            db.productNameContains(QStringLiteral("Id"), QStringLiteral("Nombre"), text);
        QList<qint64> ids;
        for (const data::Row& r :
             db.query("SELECT Id FROM Tbl_App_Productos WHERE " + p.sql, {p.value}))
            ids << r.integer("Id");
        return ids;
    };
    // The name of the middle product (id 150) is used as the search text, so it must be at least 3
    // characters long.
    const QString generated =
        db.scalar("SELECT Nombre FROM Tbl_App_Productos WHERE Id = ?", {scale.products / 2})
            .toString();
    ASSERT_GE(generated.size(), 3);
    EXPECT_TRUE(idsContaining(generated).contains(scale.products / 2)) << generated.toStdString();
    // The uppercase "NUEVO" finds the product saved as "Nuevo", so the search ignores case.
    EXPECT_EQ(idsContaining("NUEVO"), QList<qint64>({scale.products + 1}));
    if (data::Schema::hasProductNameSearch(db)) {
        // The full-text table holds one row per product: the 300 generated ones plus the new one.
        EXPECT_EQ(count(db, "SELECT COUNT(*) FROM " + data::Schema::ProductNameSearchTable),
                  scale.products + 1);
    }

    // Running the generator again on a database it has already filled throws DbError.
    EXPECT_THROW(ShopGenerator(db, options(scale)).run(), data::DbError);
}

TEST(ShopGenerator, UncutOnlyCopyHoldsExactlyTheUncutRowsOfTheFullHistory)
{
    test::TestDatabase full;
    test::TestDatabase uncut;
    ShopScale scale = tinyShop();
    ShopGenerator(full.db(), options(scale)).run();
    scale.uncutOnly = true;
    ShopGenerator(uncut.db(), options(scale)).run();

    for (const QString& table : CutTables) {
        SCOPED_TRACE(table.toStdString());
        // The count of uncut rows and the sum of their ids per user match only if both copies hold
        // the same rows under the same ids.
        const QString perUser = "SELECT Usuario, COUNT(*) AS n, SUM(Id) AS ids FROM " + table +
                                " WHERE Corte = ? GROUP BY Usuario ORDER BY Usuario";
        const data::Rows a = full.db().query(perUser, {false});
        const data::Rows b = uncut.db().query(perUser, {false});
        ASSERT_EQ(a.size(), b.size());
        for (int i = 0; i < a.size(); ++i)
            EXPECT_EQ(a[i].values(), b[i].values());
        EXPECT_EQ(count(uncut.db(), "SELECT COUNT(*) FROM " + table + " WHERE Corte = ?", {true}),
                  0);
    }
    // The total of every sale in the uncut copy equals the total of the uncut sales in the full
    // history.
    EXPECT_EQ(count(uncut.db(), "SELECT SUM(Total) FROM Tbl_App_Saldos"),
              count(full.db(), "SELECT SUM(Total) FROM Tbl_App_Saldos WHERE Corte = ?", {false}));
}
