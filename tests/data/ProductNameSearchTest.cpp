#include "TestDatabase.h"

#include "data/Schema.h"

#include <gtest/gtest.h>

using namespace nopalia;
using nopalia::test::TestDatabase;

namespace {

QList<qint64> idsContaining(data::Connection& db, const QString& text)
{
    const data::Connection::Predicate p =
        db.productNameContains(QStringLiteral("Id"), QStringLiteral("Nombre"), text);
    QList<qint64> out;
    for (const data::Row& r : db.query(
             "select Id from Tbl_App_Productos where " + p.sql + " order by Nombre, Id", {p.value}))
        out << r.integer("Id");
    return out;
}

// Products laid before the full-text table existed are found once the
// database is upgraded, and the search works before it too.
TEST(ProductNameSearch, AnUpgradeIndexesTheProductsAlreadyThere)
{
    TestDatabase t(TestDatabase::Content::Empty);
    data::Connection& db = t.db();
    data::Schema::createAtVersion(db, 5);
    const qint64 id = db.insertRow("Tbl_App_Productos", {{"Nombre", "Piñata Grande"}});
    db.insertRow("Tbl_App_Productos", {{"Nombre", QVariant()}});
    EXPECT_FALSE(data::Schema::hasProductNameSearch(db));
    EXPECT_FALSE(data::Schema::hasFoldedProductName(db));
    EXPECT_EQ(idsContaining(db, "PINATA"), QList<qint64>({id}));

    data::Schema::upgrade(db);
    EXPECT_EQ(data::Schema::hasProductNameSearch(db), db.engine() == data::Engine::Sqlite);
    // PostgreSQL keeps the folded name in a column the server computes.
    EXPECT_EQ(data::Schema::hasFoldedProductName(db), db.engine() == data::Engine::Postgres);
    EXPECT_EQ(idsContaining(db, "PINATA"), QList<qint64>({id}));
    EXPECT_EQ(idsContaining(db, "ata gr"), QList<qint64>({id}));
    EXPECT_EQ(idsContaining(db, "chica"), QList<qint64>());
}

TEST(ProductNameSearch, SqliteSearchReadsTheFullTextTable)
{
    TestDatabase t;
    data::Connection& db = t.db();
    if (db.engine() != data::Engine::Sqlite)
        GTEST_SKIP() << "PostgreSQL serves it from its trigram index";
    const data::Connection::Predicate p =
        db.productNameContains(QStringLiteral("p.Id"), QStringLiteral("p.Nombre"), "molido");
    QStringList plan;
    for (const data::Row& r :
         db.query("EXPLAIN QUERY PLAN select p.Id from Tbl_App_Productos p where " + p.sql +
                      " order by p.Nombre, p.Id limit 50",
                  {p.value}))
        plan << r.text("detail");
    EXPECT_TRUE(plan.join(u'\n').contains(data::Schema::ProductNameSearchTable +
                                          " VIRTUAL TABLE INDEX 0:M"))
        << plan.join(u'\n').toStdString();
    EXPECT_FALSE(plan.join(u'\n').contains("SCAN p")) << plan.join(u'\n').toStdString();
}

} // namespace
