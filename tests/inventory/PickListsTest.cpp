/*
 * Tests the queries the inventory screens fill their pick lists from. PickLists orders suppliers,
 * warehouses and families by name and then by Id. Warehouses::removalRefusal decides whether a
 * warehouse may be deleted. MassPriceChange::product finds an exception by Id or bar code, and
 * Materials::billProduct reads a product together with its family name. names flattens a Choice
 * list to its names so whole lists compare in one check.
 */
#include "Register.h"
#include "StockFixture.h"

#include "inventory/MassPriceChange.h"
#include "inventory/Materials.h"
#include "inventory/PickLists.h"
#include "inventory/Warehouses.h"

#include <QStringList>

using namespace nopalia;
using inventory::Choice;
using inventory::PickLists;

namespace {

using PickListsTest = test::StockFixture;

QStringList names(const QList<Choice>& list)
{
    QStringList out;
    for (const Choice& c : list)
        out << c.name;
    return out;
}

TEST_F(PickListsTest, EachKindIsListedByNameThenId)
{
    const qint64 z = db().insertRow("Tbl_App_Proveedores", {{"Nombre", QStringLiteral("Zeta")}});
    // Both Alfa rows come after Zeta, and a2 is inserted before a1, so a2 has the lower Id and
    // must come first.
    const qint64 a2 = db().insertRow("Tbl_App_Proveedores", {{"Nombre", QStringLiteral("Alfa")}});
    const qint64 a1 = db().insertRow("Tbl_App_Proveedores", {{"Nombre", QStringLiteral("Alfa")}});
    const QList<Choice> suppliers = PickLists(db()).suppliers();
    ASSERT_EQ(suppliers.size(), 3);
    EXPECT_EQ(QList<qint64>({suppliers[0].id, suppliers[1].id, suppliers[2].id}),
              QList<qint64>({a2, a1, z})); // equal names by Id

    warehouse("Norte");
    const qint64 bodega = warehouse("Bodega");
    const QList<Choice> warehouses = PickLists(db()).warehouses();
    EXPECT_EQ(names(warehouses), QStringList({"Bodega", "Norte"}));
    EXPECT_EQ(warehouses.first().id, bodega);

    db().insertRow("Tbl_App_Familias", {{"Nombre", QStringLiteral("Abarrotes")}});
    // Herramientas is the fixture's own family, as the bill test below reads it back by that name.
    EXPECT_EQ(names(PickLists(db()).families()), QStringList({"Abarrotes", "Herramientas"}));
}

TEST_F(PickListsTest, AWarehouseIsRefusedBeforeTheQuestionOnlyWithPositiveStock)
{
    struct Case
    {
        const char* what;
        QList<double> rows;
        bool refused;
    };
    // Only a row above zero refuses removal. Zero and negative stock never block it.
    const Case cases[] = {
        {"no rows", {}, false},
        {"rows at zero", {0, 0}, false},
        {"a negative row", {-3, 0}, false},
        {"one positive row among negatives", {-5, 0.5}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case adds a new warehouse with the same name, so earlier cases' stock rows do not
        // count for it.
        const qint64 w = warehouse("Bodega");
        for (double s : c.rows)
            stockRow(product("x", 0), w, s);
        // Goods held by another warehouse must not count against this one.
        stockRow(product("y", 0), warehouse("Otra"), 4); // another warehouse's goods
        EXPECT_EQ(inventory::Warehouses(db()).removalRefusal(w),
                  c.refused ? inventory::Warehouses::HasProducts : QString());
    }
}

TEST_F(PickListsTest, AnExceptionIsFoundByIdOrBarCode)
{
    const qint64 tornillo = product("Tornillo", 0, familia, QStringLiteral("7501"));
    // Tuerca's bar code is Tornillo's Id written as text, which sets up the clash tested below.
    const qint64 tuerca = product("Tuerca", 0, familia, QString::number(tornillo));
    test::Register station(database.openAnother(), 1);
    inventory::MassPriceChange change(station.ws());
    struct Case
    {
        QString typed;
        std::optional<qint64> found;
    };
    const Case cases[] = {
        {QStringLiteral("7501"), tornillo},
        {QStringLiteral(" 7501 "), tornillo},
        {QString::number(tuerca), tuerca},
        // A number that is one product's Id and another's bar code: the lowest Id.
        {QString::number(tornillo), tornillo},
        {QStringLiteral("9999"), std::nullopt},
        {QStringLiteral("  "), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const std::optional<Choice> found = change.product(c.typed);
        EXPECT_EQ(found ? std::optional<qint64>(found->id) : std::nullopt, c.found);
    }
    EXPECT_EQ(change.product(QStringLiteral("7501"))->name, "Tornillo");
}

TEST_F(PickListsTest, TheBillShowsItsProductWithTheFamilyName)
{
    const qint64 p = product("Mesa", 0, familia, QStringLiteral("750123"));
    const data::Rows shown = inventory::Materials(db()).billProduct(p);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first().text("Nombre"), "Mesa");
    EXPECT_EQ(shown.first().text("Familia"), "Herramientas");
    EXPECT_EQ(shown.first().text("CodigoDeBarras"), "750123");
    // An Id with no product gives an empty result rather than an error.
    EXPECT_TRUE(inventory::Materials(db()).billProduct(p + 100).isEmpty());
}

} // namespace
