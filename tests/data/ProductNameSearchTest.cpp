#include "TestDatabase.h"

#include "data/Dialect.h"
#include "data/Schema.h"

#include <QSet>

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

using WordRows = QSet<QString>;

// Where the word rows carry the folded name it is the row's last field.
QString wordRow(const QString& word, const QString& name, qint64 id, qint64 family = 0,
                const QString& folded = {})
{
    return QStringLiteral("%1|%2|%3|%4|%5").arg(word, name).arg(id).arg(family).arg(folded);
}

WordRows storedWords(data::Connection& db)
{
    const bool carriesFolded = data::Schema::hasFoldedNameInWords(db);
    WordRows out;
    for (const data::Row& r : db.query(
             QStringLiteral("select Palabra, Nombre, Id, Familia, %1 as Plegado from %2")
                 .arg(carriesFolded ? data::Schema::FoldedProductNameColumn : QStringLiteral("''"),
                      data::Schema::ProductWordsTable)))
        out << wordRow(r.text("Palabra"), r.text("Nombre"), r.integer("Id"), r.integer("Familia"),
                       r.text("Plegado"));
    return out;
}

WordRows recomputedWords(data::Connection& db)
{
    const bool carriesFolded = data::Schema::hasFoldedNameInWords(db);
    WordRows out;
    for (const data::Row& r : db.query("select Id, Nombre, Familia from Tbl_App_Productos")) {
        const QString folded = data::Dialect::fold(r.text("Nombre"));
        for (const QString& w : data::Dialect::words(folded))
            out << wordRow(w, r.text("Nombre"), r.integer("Id"), r.integer("Familia"),
                           carriesFolded ? folded : QString());
    }
    return out;
}

// The word index follows every change of the names and families, as computing it again
// from the products gives it; the vocabulary holds every word listed.
TEST(ProductNameSearch, TheWordIndexFollowsInsertsRenamesAndDeletes)
{
    TestDatabase t(TestDatabase::Content::Empty);
    data::Connection& db = t.db();
    data::Schema::createAtVersion(db, 11);
    const qint64 before = db.insertRow("Tbl_App_Productos", {{"Nombre", "Café molido (1 kg)"}});
    data::Schema::upgrade(db); // the migrations list what was there
    ASSERT_TRUE(data::Schema::hasProductWords(db));
    // PostgreSQL's rows carry the folded name; SQLite folds the name itself.
    EXPECT_EQ(data::Schema::hasFoldedNameInWords(db), db.engine() == data::Engine::Postgres);
    EXPECT_EQ(storedWords(db), recomputedWords(db));
    EXPECT_TRUE(storedWords(db).contains(
        wordRow("cafe", "Café molido (1 kg)", before, 0,
                data::Schema::hasFoldedNameInWords(db) ? "cafe molido (1 kg)" : "")));

    const auto insert = [&](const QVariant& name) {
        return db.insertRow("Tbl_App_Productos", {{"Nombre", name}});
    };
    const qint64 a = insert("Tortillas de MAÍZ, tortillas-maíz");
    const qint64 b = insert("Piñata   grande_azul 100%");
    const qint64 c = insert(QVariant());
    const qint64 d = insert("Jabón Zote rosa");
    insert("Jabón Zote rosa"); // the same name twice
    insert("...");
    EXPECT_EQ(storedWords(db), recomputedWords(db));

    db.exec("update Tbl_App_Productos set Nombre = ? where Id = ?", {"Tortilla de harina", a});
    db.exec("update Tbl_App_Productos set Nombre = ? where Id = ?", {"Ya tiene nombre", c});
    db.exec("update Tbl_App_Productos set Nombre = NULL where Id = ?", {b});
    db.exec("update Tbl_App_Productos set Existencia = 3 where Id = ?", {d});
    db.exec("update Tbl_App_Productos set Familia = 4 where Id = ?", {a});
    db.exec("delete from Tbl_App_Productos where Id = ?", {before});
    db.exec("delete from Tbl_App_Productos where Id = ?", {d});
    EXPECT_EQ(storedWords(db), recomputedWords(db));
    EXPECT_FALSE(storedWords(db).contains(wordRow("maiz", "Tortillas de MAÍZ, tortillas-maíz", a)));

    QSet<QString> vocabulary;
    for (const data::Row& r : db.query("select Palabra from " + data::Schema::WordsTable))
        vocabulary << r.text("Palabra");
    for (const QString& row : recomputedWords(db))
        EXPECT_TRUE(vocabulary.contains(row.section(u'|', 0, 0))) << row.toStdString();

    // A load that went around the triggers is laid again from the products.
    db.exec("delete from " + data::Schema::ProductWordsTable);
    data::Schema::refillProductWords(db);
    EXPECT_EQ(storedWords(db), recomputedWords(db));
}

// A server that could not keep the folded name beside the product (its
// column missing) still gets it in the word rows, folded by the trigger.
TEST(ProductNameSearch, WordRowsFoldTheNameWhereTheProductHasNoFoldedColumn)
{
    TestDatabase t(TestDatabase::Content::Empty);
    data::Connection& db = t.db();
    if (db.engine() != data::Engine::Postgres)
        GTEST_SKIP() << "SQLite folds the listed names itself";
    data::Schema::createAtVersion(db, 16);
    db.execScript("alter table Tbl_App_Productos drop column " +
                  data::Schema::FoldedProductNameColumn);
    const qint64 before = db.insertRow("Tbl_App_Productos", {{"Nombre", "Árbol DE Navidad"}});
    // Known (and kept by the connection) before the upgrade, learnt again after it.
    EXPECT_FALSE(data::Schema::hasFoldedNameInWords(db));
    data::Schema::upgrade(db);
    ASSERT_TRUE(data::Schema::hasFoldedNameInWords(db));
    const qint64 after = db.insertRow("Tbl_App_Productos", {{"Nombre", "Piñón Ñandú"}});
    db.exec("update Tbl_App_Productos set Nombre = ? where Id = ?", {"Árbol de Mayo", before});
    EXPECT_EQ(storedWords(db), recomputedWords(db));
    EXPECT_TRUE(storedWords(db).contains(wordRow("nandu", "Piñón Ñandú", after, 0, "pinon nandu")));
    // The table laid again was vacuumed after the upgrade, so walks of its
    // key read no table pages.
    EXPECT_GT(db.scalar("select relallvisible from pg_class where oid = to_regclass(lower(?))",
                        {data::Schema::ProductWordsTable})
                  .toInt(),
              0);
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
    // The few matches the full-text table gave are bound as a list, read by key.
    EXPECT_TRUE(plan.join(u'\n').contains("json_each")) << plan.join(u'\n').toStdString();
    EXPECT_FALSE(plan.join(u'\n').contains("SCAN p")) << plan.join(u'\n').toStdString();
}

} // namespace
