#include "PosFixture.h"

#include "data/Schema.h"
#include "pos/CustomerLookup.h"
#include "pos/ProductLookup.h"
#include "pos/QuickCatalogue.h"

#include <gtest/gtest.h>

using namespace nopalia;
using namespace nopalia::test;

namespace {

QStringList names(const data::Rows& rows, const char* column = "Nombre")
{
    QStringList out;
    for (const data::Row& r : rows)
        out << r.text(column);
    return out;
}

class LookupTest : public ::testing::Test
{
protected:
    TestDatabase t;
};

TEST_F(LookupTest, NameSearchIgnoresCaseAndAccentsAndTakesQuotesAsTyped)
{
    addProduct(t.db(), {.nombre = "Café de Olla"});
    addProduct(t.db(), {.nombre = "CAFETERA"});
    addProduct(t.db(), {.nombre = "Tornillo 1/2\" O'Brien"});
    addProduct(t.db(), {.nombre = "Azúcar 100%"});
    const pos::ProductLookup products(t.db());
    EXPECT_EQ(names(products.listByName("cafe", 0)), QStringList({"CAFETERA", "Café de Olla"}));
    EXPECT_EQ(names(products.listByName("O'Brien", 0)).size(), 1);
    EXPECT_EQ(names(products.listByName("1/2\"", 0)).size(), 1);
    EXPECT_EQ(names(products.listByName("0%", 0)), QStringList({"Azúcar 100%"}));
    EXPECT_EQ(names(products.listByName("", 0)).size(), 4);
}

// Both name searches of the counter, through the full-text table of names
// on SQLite (texts of 3+ characters) and the plain comparison otherwise.
TEST_F(LookupTest, NameSearchFollowsRenamesAndDeletesAndTakesTextLiterally)
{
    data::Connection& db = t.db();
    addProduct(db, {.nombre = "Café de Olla"});
    addProduct(db, {.nombre = "Azúcar 100% \"fina\""});
    const qint64 te = addProduct(db, {.nombre = "Té verde"});
    const qint64 gone = addProduct(db, {.nombre = "Galleta María"});
    db.exec("update tbl_app_productos set Nombre = ? where Id = ?", {"Té limón", te});
    db.exec("update tbl_app_productos set Existencia = 5 where Id = ?", {te});
    db.exec("delete from tbl_app_productos where Id = ?", {gone});

    const struct
    {
        const char* text;
        QStringList found;
    } cases[] = {
        {"LIMON", {"Té limón"}},
        {"verde", {}},
        {"galleta", {}},
        {"ol", {"Café de Olla"}},            // too short for trigrams
        {"é", {"Café de Olla", "Té limón"}}, // one letter, folded
        {"de olla", {"Café de Olla"}},
        {"0% \"fi", {"Azúcar 100% \"fina\""}},
        {"\"fina\"", {"Azúcar 100% \"fina\""}},
        {"%%%", {}},
        {"a_u", {}}, // "_" is a letter here, not any letter
        {"100%\"", {}},
        {"no existe", {}},
    };
    const pos::ProductLookup products(db);
    const pos::QuickCatalogue catalogue(db);
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(names(products.listByName(text, 0)), c.found) << c.text;
        QStringList inCatalogue = names(catalogue.listByName(text));
        inCatalogue.sort();
        EXPECT_EQ(inCatalogue, c.found) << c.text;
    }
}

// With a short list and a short walk of the names: a text spread over the
// alphabet is found in the walk, one whose names all come late, a rare one
// and one under a family are found beyond it; every list is the first
// screenful in name order, as the whole comparison gives it.
TEST_F(LookupTest, NameSearchGivesTheFirstScreenfulWhereverTheNamesFall)
{
    data::Connection& db = t.db();
    const QStringList goods = {"Arroz", "Café", "Frijol", "Jabón", "Leche", "Tortillas"};
    for (const QString& good : goods)
        for (int i = 0; i < 6; ++i)
            addProduct(db, {.nombre = QStringLiteral("%1 %2 %3")
                                          .arg(good, i % 2 ? QStringLiteral("Molido")
                                                           : QStringLiteral("Entero"))
                                          .arg(i),
                            .familia = i % 3 == 0 ? 7 : 0});
    const pos::ProductLookup whole(db, 1000, 1000);
    const pos::ProductLookup walking(db, 4, 6);
    for (const char* text : {"molido", "tortillas", "jabón entero 4", "ca", "zz", "entero"}) {
        for (const qint64 family : {qint64(0), qint64(7)}) {
            QStringList expected = names(whole.listByName(QString::fromUtf8(text), family));
            expected = expected.mid(0, 4);
            EXPECT_EQ(names(walking.listByName(QString::fromUtf8(text), family)), expected)
                << text << " family " << family;
        }
    }
}

// A text within one word is found through the word index: inside longer
// words, under several words of the vocabulary, once per product, cut at
// the screenful, as the plain comparison over every name gives it. A text
// of several words is looked for under its rarest part, the whole text still
// deciding: parts cut inside words, a part found nowhere, words out of order.
TEST_F(LookupTest, NameSearchThroughTheWordIndexEqualsThePlainComparison)
{
    data::Connection& db = t.db();
    const QStringList names_ = {"Tortillas de maíz",  "MINITORTILLAS",         "Tostadas tortilla",
                                "tortilla tortillas", "Harina para tortillas", "Tortillería 7",
                                "Pan tostado",        "Maíz pozolero",         "Zote tortillas"};
    const qint64 z = db.insertRow("Tbl_App_Familias", {{"Nombre", "Zapatería"}});
    const qint64 a = db.insertRow("Tbl_App_Familias", {{"Nombre", "Abarrotes"}});
    // A second family of the same name: the two interleave their products by Id.
    const qint64 a2 = db.insertRow("Tbl_App_Familias", {{"Nombre", "Abarrotes"}});
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < names_.size(); ++i)
            addProduct(db, {.nombre = names_[i],
                            .familia = i % 3 == 0   ? z
                                       : i % 3 == 1 ? (round == 1 ? a2 : a)
                                                    : 0});
    const qint64 moved = addProduct(db, {.nombre = "Tortillas sueltas", .familia = z});
    db.exec("update tbl_app_productos set Familia = ? where Id = ?", {a, moved});
    const data::Dialect& d = db.dialect();
    for (const char* text : {"tortilla", "TORTILLAS", "maiz", "tost", "illa", "zzqx", "7",
                             "tortillas de maíz", "as de ma", "para tortillas", "ería 7",
                             "tortilla zzqx", "maíz tortillas", "tostado pan"}) {
        const QString name = QString::fromUtf8(text);
        for (const qint64 family : {qint64(0), a}) {
            const QString sql = "select Nombre from tbl_app_productos where " +
                                d.contains(QStringLiteral("Nombre")) +
                                (family ? QStringLiteral(" and Familia = ?") : QString()) +
                                " order by Nombre, Id limit 5";
            data::Params params{data::Dialect::containsPattern(name)};
            if (family)
                params << family;
            const pos::ProductLookup products(db, 5, 5);
            EXPECT_EQ(names(products.listByName(name, family)), names(db.query(sql, params)))
                << text << " family " << family;
        }
        // The quick catalogue, by family name then Id.
        const QString byFamily =
            "select p.Nombre from tbl_app_productos p left join tbl_app_familias f on f.Id = "
            "p.Familia where " +
            d.contains(QStringLiteral("p.Nombre")) + " order by f.Nombre, p.Id limit 5";
        EXPECT_EQ(names(pos::QuickCatalogue(db, 5).listByName(name)),
                  names(db.query(byFamily, {data::Dialect::containsPattern(name)})))
            << text;
    }
}

// A text of several words is looked for under its rarest part, wherever it
// comes in the text; a part found in no word leaves nothing to look for.
TEST_F(LookupTest, ATextOfSeveralWordsIsLookedForUnderItsRarestPart)
{
    data::Connection& db = t.db();
    for (int i = 0; i < 60; ++i)
        addProduct(db, {.nombre = QStringLiteral("Común %1").arg(i)});
    addProduct(db, {.nombre = "Común raro"});
    addProduct(db, {.nombre = "Raro"});
    if (db.engine() == data::Engine::Postgres) // the statistics a server keeps
        db.exec("analyze " + data::Schema::ProductWordsTable);
    EXPECT_EQ(pos::ProductLookup::wordsOfRarestPart(db, "común raro"), QStringList({"raro"}));
    EXPECT_EQ(pos::ProductLookup::wordsOfRarestPart(db, "raro común"), QStringList({"raro"}));
    EXPECT_EQ(pos::ProductLookup::wordsOfRarestPart(db, "común zzqx"), QStringList());
    EXPECT_EQ(names(pos::ProductLookup(db).listByName("común raro", 0)),
              QStringList({"Común raro"}));
}

// The quick catalogue's filter, whether it gathers every match or walks
// the families, lists the first rows by family name then Id, as the whole
// filter gives them; products without a family included.
TEST_F(LookupTest, QuickCatalogueFilterGivesTheSameRowsWalkingOrGathering)
{
    data::Connection& db = t.db();
    const qint64 zapateria = db.insertRow("Tbl_App_Familias", {{"Nombre", "Zapatería"}});
    const qint64 abarrotes = db.insertRow("Tbl_App_Familias", {{"Nombre", "Abarrotes"}});
    const QStringList goods = {"Tortillas", "Arroz", "Café", "Jabón"};
    for (const QString& good : goods)
        for (int i = 0; i < 6; ++i)
            addProduct(db, {.nombre = QStringLiteral("%1 %2 %3")
                                          .arg(good, i % 2 ? QStringLiteral("Molido")
                                                           : QStringLiteral("Entero"))
                                          .arg(i),
                            .familia = i % 3 == 0   ? zapateria
                                       : i % 3 == 1 ? abarrotes
                                                    : 0});
    const pos::QuickCatalogue whole(db, 1000, 1'000'000);
    const pos::QuickCatalogue gathering(db, 5, 1'000'000);
    const pos::QuickCatalogue walking(db, 5, 1);
    for (const char* text : {"molido", "tortillas", "jabón entero 4", "ca", "zz", "entero"}) {
        const QString name = QString::fromUtf8(text);
        const QStringList expected = names(whole.listByName(name)).mid(0, 5);
        EXPECT_EQ(names(gathering.listByName(name)), expected) << text;
        EXPECT_EQ(names(walking.listByName(name)), expected) << text;
    }
}

TEST_F(LookupTest, FamilyOneListsFamilyOneOnly)
{
    for (qint64 f = 1; f <= 19; ++f)
        t.db().insertRow("Tbl_App_Familias", {{"Nombre", QString("Familia %1").arg(f)}});
    addProduct(t.db(), {.nombre = "Uno", .familia = 1});
    addProduct(t.db(), {.nombre = "Diez", .familia = 10});
    addProduct(t.db(), {.nombre = "Once", .familia = 11});
    const pos::ProductLookup products(t.db());
    EXPECT_EQ(names(products.listByName("", 1)), QStringList({"Uno"}));
    EXPECT_EQ(names(products.listByName("", 10)), QStringList({"Diez"}));
    EXPECT_EQ(products.families().size(), 19);
}

TEST_F(LookupTest, CodeSearchFindsIdsAndCodesContainingTheText)
{
    const qint64 byId = addProduct(t.db(), {.nombre = "Por Id"});
    addProduct(t.db(), {.nombre = "Por Barras", .codigoDeBarras = "07501055300075"});
    addProduct(t.db(), {.nombre = "Por Proveedor", .codigoProveedor = "PROV-7501055300075-A"});
    const pos::ProductLookup products(t.db());
    EXPECT_EQ(names(products.listByCode("7501055300075")),
              QStringList({"Por Barras", "Por Proveedor"}));
    EXPECT_TRUE(names(products.listByCode(QString::number(byId))).contains("Por Id"));
    // The counter's lookup compares whole codes.
    EXPECT_FALSE(products.byCode("7501055300075"));
    EXPECT_EQ(products.byCode("07501055300075")->nombre, "Por Barras");
    EXPECT_EQ(products.byCode("prov-7501055300075-a"), std::nullopt);
}

// Codes that share their first characters (a country or supplier prefix)
// and differ at the end: a long text is found as the plain comparison of
// both codes finds it, whether its end is shared or not, its first part
// common or not; case and accents ignored, LIKE's wildcards taken as typed.
TEST_F(LookupTest, CodeSearchOfLongTextsEqualsThePlainComparison)
{
    data::Connection& db = t.db();
    for (int i = 0; i < 12; ++i)
        addProduct(db, {.nombre = QStringLiteral("Barras %1").arg(i, 2, 10, QChar(u'0')),
                        .codigoDeBarras = QStringLiteral("75000001%1").arg(i % 4 * 11111)});
    // Same end, other beginnings.
    addProduct(db, {.nombre = "Otro país", .codigoDeBarras = "84100001" + QString::number(22222)});
    addProduct(db, {.nombre = "Proveedor largo", .codigoProveedor = "PRV-ÁRBOL-0000122222-x"});
    addProduct(db, {.nombre = "Comodines", .codigoProveedor = "A%_\\B-123456789"});
    addProduct(db, {.nombre = "Sin comodines", .codigoProveedor = "AXYZB-123456789"});
    const data::Dialect& d = db.dialect();
    const pos::ProductLookup products(db);
    for (const char* text :
         {"7500000122222", "750000012222", "0000122222", "8410000122222", "prv-arbol-0000122222",
          "ÁRBOL-0000122222-X", "7500000199999", "75000001", "22222", "a%_\\b-123456789",
          "A%_\\B-1234567890", "  7500000133333  ", "zb-123456789", "b-123456789-", "prv-arbol-"}) {
        const QString code = QString::fromUtf8(text);
        const QVariant pattern = data::Dialect::containsPattern(code.trimmed());
        const data::Rows plain =
            db.query("select Nombre from tbl_app_productos where " + d.contains("CodigoDeBarras") +
                         " or " + d.contains("CodigoProveedor") + " order by Nombre, Id",
                     {pattern, pattern});
        EXPECT_EQ(names(products.listByCode(code)), names(plain)) << text;
    }
    EXPECT_EQ(names(products.listByCode("7500000122222")),
              QStringList({"Barras 02", "Barras 06", "Barras 10"}));
}

TEST_F(LookupTest, CustomerSearchUsesTheFirstBoxWithText)
{
    t.db().insertRow(
        "Tbl_App_Clientes",
        {{"Nombre", "José Pérez"}, {"RFC", "PEPJ800101AAA"}, {"Direccion", "Hidalgo 5"}});
    t.db().insertRow(
        "Tbl_App_Clientes",
        {{"Nombre", "Ana Ruiz"}, {"RFC", "RUAA900202BBB"}, {"Direccion", "Juárez 10"}});
    const pos::CustomerLookup customers(t.db());
    EXPECT_EQ(names(customers.search("jose", "", "")), QStringList({"José Pérez"}));
    EXPECT_EQ(names(customers.search("", "ruaa", "")), QStringList({"Ana Ruiz"}));
    EXPECT_EQ(names(customers.search("", "", "juarez")), QStringList({"Ana Ruiz"}));
    EXPECT_EQ(names(customers.search("", "", "")), QStringList({"Ana Ruiz", "José Pérez"}));
    EXPECT_EQ(names(customers.search("ana", "PEPJ", "")), QStringList({"Ana Ruiz"}));
}

TEST_F(LookupTest, QuickCatalogueOrdersFiltersAndSavesOnlyWhatChanged)
{
    const qint64 fa = t.db().insertRow("Tbl_App_Familias", {{"Nombre", "Abarrotes"}});
    const qint64 fz = t.db().insertRow("Tbl_App_Familias", {{"Nombre", "Zapatería"}});
    const qint64 b = addProduct(t.db(), {.nombre = "Bota", .precio1 = pesos("500"), .familia = fz});
    addProduct(t.db(),
               {.nombre = "Arroz", .precio1 = pesos("20"), .codigoDeBarras = "750", .familia = fa});
    const pos::QuickCatalogue catalogue(t.db());
    using Order = pos::QuickCatalogue::Order;
    EXPECT_EQ(names(catalogue.list(Order::Familia)), QStringList({"Arroz", "Bota"}));
    EXPECT_EQ(names(catalogue.list(Order::Codigo)), QStringList({"Bota", "Arroz"}));
    EXPECT_EQ(catalogue.list(Order::Familia).first().text("Familia"), "Abarrotes");
    EXPECT_EQ(names(catalogue.listByCode("750")), QStringList({"Arroz"}));
    EXPECT_EQ(names(catalogue.listByName("BOTA")), QStringList({"Bota"}));

    t.db().exec("update tbl_app_productos set Existencia = 42 where Id = ?", {b});
    pos::QuickCatalogue::Changes c;
    c.nombre = "Bota vaquera";
    c.precio1 = pesos("550.50");
    EXPECT_TRUE(catalogue.save(b, c));
    const data::Row row = t.db().query("select * from tbl_app_productos where Id = ?", {b}).first();
    EXPECT_EQ(row.text("Nombre"), "Bota vaquera");
    EXPECT_EQ(row.money("Precio1"), pesos("550.50"));
    EXPECT_EQ(row.real("Existencia"), 42); // not in the changes: left as stored
}

} // namespace
