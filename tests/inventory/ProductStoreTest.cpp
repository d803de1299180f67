/*
 * Checks the product store against a live catalogue database: how product numbers are taken from
 * the counter, how codes and typed values are refused before anything is written, how kit
 * components are saved and read back, and how a failed save is undone. Each test starts from the
 * `CatalogueTest` fixture, whose `add` and `form` helpers build products with a fixed family,
 * unit, supplier and prices. The tests read tables and the counter directly through `db()` and
 * compare them with what `store` reports. The last test runs two stores on separate connections at
 * once to show that numbers are never shared.
 */
#include "CatalogueFixture.h"

#include "data/DbError.h"
#include "inventory/CatalogueTexts.h"

#include <algorithm>
#include <thread>

namespace {

using namespace nopalia;
using inventory::Component;
using inventory::ProductKind;
namespace texts = inventory::texts;
using test::CatalogueTest;

TEST_F(CatalogueTest, NewProductsTakeTheirNumbersFromTheCounter)
{
    // The counter holds the next free number: each add takes it as the new Id and moves it on by
    // one, so after two adds from 500 it reads 502.
    setCounter(500);
    EXPECT_EQ(add("Frijol bayo"), 500);
    EXPECT_EQ(add("Frijol negro"), 501);
    EXPECT_EQ(counter(), 502);
    EXPECT_EQ(store.nextNumber(), 502);
    EXPECT_EQ(store.allIds(), (QList<qint64>{500, 501}));
}

TEST_F(CatalogueTest, RefusedSaveSkipsItsNumberAndWritesNothingElse)
{
    const qint64 parte = add("Tornillo");
    // A row written elsewhere already holds the counter's number.
    db().insertPlain("Tbl_App_Productos", {{"Id", 7}, {"Nombre", QStringLiteral("Importado")}});
    // The counter now points at an Id that is already taken, so the insert has to fail on the
    // existing row rather than overwrite it.
    setCounter(7);
    auto kit = form("Juego de tornillos");
    kit.tipoProducto = int(ProductKind::Compuesto);
    kit.components = {Component{0, parte, {}, {}, 4}};

    const auto refused = store.add(kit);
    // A refused save writes no components and leaves the clashing row as it was, yet it still uses
    // up its number.
    EXPECT_EQ(refused.refusal, texts::SaveFailed);
    EXPECT_EQ(db().scalar("select count(*) from tbl_app_componentes").toInt(), 0);
    EXPECT_EQ(db().scalar("select Nombre from Tbl_App_Productos where Id = 7").toString(),
              "Importado");

    // The same form succeeds on the next try because the counter moved past 7 during the refused
    // save.
    const auto next = store.add(kit);
    ASSERT_TRUE(next.ok()) << next.refusal.toStdString();
    EXPECT_EQ(next.id, 8); // 7 was skipped by the refused save
}

TEST_F(CatalogueTest, ADatabaseFailureWhileAddingIsThrownWithNothingWritten)
{
    const qint64 parte = add("Tornillo");
    const qint64 before = counter();
    // Without the component table the kit's components can't be written, so the add fails after
    // the product insert has been attempted.
    db().execScript(QStringLiteral("drop table tbl_app_componentes"));
    auto kit = form("Juego de tornillos");
    kit.tipoProducto = int(ProductKind::Compuesto);
    kit.components = {Component{0, parte, {}, {}, 4}};

    EXPECT_THROW(store.add(kit), data::DbError);
    // Only the component part "Tornillo" remains. The kit's row and the counter's advance are
    // undone together with the failed component write.
    EXPECT_EQ(db().scalar("select count(*) from Tbl_App_Productos").toInt(), 1);
    EXPECT_EQ(counter(), before); // the number stays free
}

TEST_F(CatalogueTest, AProductCreatedHereIsFoundByIdBarCodeAndSupplierCode)
{
    const qint64 id = add("Atún en agua", "7501045401234", "COS-77");

    // Each lookup column is queried directly, and on SQLite its query plan must mention "USING",
    // meaning an index or primary key is used instead of a full table scan.
    for (const char* column : {"Id", "CodigoDeBarras", "CodigoProveedor"}) {
        const QVariant key = QString::fromLatin1(column) == "Id" ? QVariant(id)
                             : QString::fromLatin1(column) == "CodigoDeBarras"
                                 ? QVariant(QStringLiteral("7501045401234"))
                                 : QVariant(QStringLiteral("COS-77"));
        const QString sql =
            QStringLiteral("select Id from Tbl_App_Productos where %1 = ?").arg(column);
        EXPECT_EQ(db().scalar(sql, {key}).toLongLong(), id) << column;
        if (db().engine() == data::Engine::Sqlite) {
            const data::Rows plan = db().query("explain query plan " + sql, {key});
            ASSERT_FALSE(plan.isEmpty());
            EXPECT_TRUE(plan.first().text("detail").contains("USING")) << column;
        }
    }
    // `findByCode` answers to any of the three codes: the Id as text, the bar code or the supplier
    // code. An unknown bar code gives no product.
    for (const QString& code :
         {QString::number(id), QStringLiteral("7501045401234"), QStringLiteral("COS-77")})
        EXPECT_EQ(store.findByCode(code).value_or(inventory::ProductRecord{}).id, id)
            << code.toStdString();
    EXPECT_FALSE(store.findByCode("7501045409999").has_value());

    // What the counter sells from: every price level, cost and the IVA flag.
    const data::Row row = db().query("select * from Tbl_App_Productos where Id = ?", {id}).first();
    // The price levels and the cost come from the fixture's form. `Precio5` is given as a raw
    // value with four decimals (102525 is shown as "10.2525" on the product screen), and an empty
    // `Precio4` is stored as zero money.
    EXPECT_EQ(row.money("Precio1"), core::Money::fromCents(1200));
    EXPECT_EQ(row.money("Precio2"), core::Money::fromCents(1150));
    EXPECT_EQ(row.money("Precio3"), core::Money::fromCents(1100));
    EXPECT_EQ(row.money("Precio4"), core::Money());
    EXPECT_EQ(row.money("Precio5"), core::Money::fromRaw(102525));
    EXPECT_EQ(row.money("Costo"), core::Money::fromCents(850));
    EXPECT_TRUE(row.boolean("Grabable"));
    EXPECT_FALSE(row.boolean("Fraccional"));
    EXPECT_EQ(row.real("Existencia"), 0.0);
    // No category is chosen in the fixture's form, so the column stays null rather than holding
    // zero.
    EXPECT_TRUE(row.isNull("Categoria"));
    EXPECT_EQ(row.toInt("Familia"), familia);
    EXPECT_EQ(row.toInt("Unidad"), unidad);
    EXPECT_EQ(row.toInt("Proveedor"), proveedor);
    EXPECT_EQ(row.toInt("Minimo"), 5);
    EXPECT_EQ(row.toInt("Maximo"), 40);
    EXPECT_EQ(row.toInt("TiempoResurtido"), 1);
    EXPECT_EQ(row.toInt("ComisionTipo"), 1);
    EXPECT_DOUBLE_EQ(row.real("ComisionCant"), 2.5);
}

TEST_F(CatalogueTest, NoSupplierOrUnitChosenIsStoredAsNone)
{
    auto f = form("Granel");
    // Resetting the optionals stands for "none chosen" in the lists. It must reach the database as
    // null, and loading it back gives an empty optional.
    f.proveedor.reset();
    f.unidad.reset();
    const auto saved = store.add(f);
    ASSERT_TRUE(saved.ok());
    const data::Row row =
        db().query("select * from Tbl_App_Productos where Id = ?", {saved.id}).first();
    EXPECT_TRUE(row.isNull("Proveedor"));
    EXPECT_TRUE(row.isNull("Unidad"));
    EXPECT_FALSE(store.load(saved.id)->proveedor.has_value());
}

TEST_F(CatalogueTest, ANewProductMayNotAnswerToACodeAnotherAlreadyAnswersTo)
{
    // Only the existing product uses a number here, so a refused add that consumed one would leave
    // the counter above 101.
    setCounter(100);
    const qint64 existing = add("Sardina", "7500000000011", "PRV-1");
    const int before = count("Tbl_App_Productos");

    // The table shows that each new code is compared with every code an existing product answers
    // to: its Id, bar code and supplier code. The comparison ignores case, so "prv-1" clashes with
    // "PRV-1". In the last case the bar code is free, so the refusal comes from the supplier code.
    const struct
    {
        QString barcode;
        QString supplierCode;
        QString refusal;
    } cases[] = {
        {"7500000000011", "", texts::DuplicateBarcode},
        {QString::number(existing), "", texts::DuplicateBarcode},
        {"prv-1", "", texts::DuplicateBarcode},
        {"", "7500000000011", texts::DuplicateSupplierCode},
        {"", QString::number(existing), texts::DuplicateSupplierCode},
        {"7509999999999", "PRV-1", texts::DuplicateSupplierCode},
    };
    for (const auto& c : cases) {
        const auto outcome = store.add(form("Otra sardina", c.barcode, c.supplierCode));
        EXPECT_EQ(outcome.refusal, c.refusal)
            << c.barcode.toStdString() << " / " << c.supplierCode.toStdString();
    }
    EXPECT_EQ(count("Tbl_App_Productos"), before);
    EXPECT_EQ(counter(), 101); // a refused code uses up no number

    // No code at all collides with nothing, however many products lack one.
    EXPECT_TRUE(store.add(form("Sin código")).ok());
    EXPECT_TRUE(store.add(form("Otro sin código")).ok());
}

TEST_F(CatalogueTest, ModifyingRefusesACodeTakenByAnotherProductOnlyWhenTheCodeChanges)
{
    const qint64 a = add("Arroz", "111", "A-1");
    const qint64 b = add("Avena", "222", "B-1");

    auto f = inventory::ProductForm::fromRecord(*store.load(b),
                                                QLocale(QLocale::Spanish, QLocale::Mexico));
    f.codigoDeBarras = QStringLiteral("111");
    // Changing `b`'s bar code to the one `a` uses is refused. Restoring it and then changing the
    // supplier code to `a`'s, in lower case, is refused too, and the stored supplier code is left
    // as it was.
    EXPECT_EQ(store.modify(b, f).refusal, texts::DuplicateBarcode);
    f.codigoDeBarras = QStringLiteral("222");
    f.codigoProveedor = QStringLiteral("a-1");
    EXPECT_EQ(store.modify(b, f).refusal, texts::DuplicateSupplierCode);
    EXPECT_EQ(store.load(b)->codigoProveedor, "B-1");

    // Codes shared in older data do not block a price change.
    db().exec("update Tbl_App_Productos set CodigoDeBarras = '111' where Id = ?", {b});
    f = inventory::ProductForm::fromRecord(*store.load(b),
                                           QLocale(QLocale::Spanish, QLocale::Mexico));
    f.precios[0] = QStringLiteral("19.90");
    ASSERT_TRUE(store.modify(b, f).ok());
    EXPECT_EQ(store.load(b)->precios[0], core::Money::fromCents(1990));
    EXPECT_EQ(store.load(a)->codigoDeBarras, "111");
}

TEST_F(CatalogueTest, TextTypedInANumberBoxIsRefusedBeforeAnythingIsStored)
{
    // Each case spoils one field of a valid form and names the refusal it must produce. The
    // refusal must be the same for add and for modify. "-3" counts as not a number, "1.5" is not a
    // whole number, and a component quantity of zero is refused.
    const struct
    {
        void (*spoil)(inventory::ProductForm&);
        QString refusal;
    } cases[] = {
        {[](auto& f) { f.costo = QStringLiteral("ocho"); }, texts::notANumber("Costo")},
        {[](auto& f) { f.precios[0] = QStringLiteral("12a"); }, texts::notANumber("Precio 1")},
        {[](auto& f) { f.precios[3] = QStringLiteral("$$"); }, texts::notANumber("Precio 4")},
        {[](auto& f) { f.precios[4] = QStringLiteral("-3"); }, texts::notANumber("Precio 5")},
        {[](auto& f) { f.minimo = QStringLiteral("1.5"); }, texts::notAWholeNumber("Mínimo")},
        {[](auto& f) { f.maximo = QStringLiteral("muchos"); }, texts::notAWholeNumber("Máximo")},
        {[](auto& f) { f.ventaMinima = QStringLiteral("x"); },
         texts::notAWholeNumber("Venta Mínima")},
        {[](auto& f) { f.comisionCant = QStringLiteral("5%"); }, texts::notANumber("Comisión")},
        {[](auto& f) {
             f.components = {Component{0, 1, {}, {}, 0}};
         },
         texts::ComponentQuantity},
        // Required data comes first, in the order the shop knows.
        {[](auto& f) { f.nombre = QStringLiteral("   "); }, texts::MissingData},
        {[](auto& f) { f.precios[0].clear(); }, texts::MissingData},
        {[](auto& f) { f.familia.reset(); }, texts::MissingData},
        {[](auto& f) { f.costo.clear(); }, texts::MissingData},
        {[](auto& f) { f.minimo.clear(); }, texts::MissingData},
        {[](auto& f) {
             // A missing required field together with a bad number gives `MissingData`, so
             // required data is checked before any number is parsed.
             f.maximo.clear();
             f.costo = QStringLiteral("abc");
         },
         texts::MissingData},
    };
    const qint64 existing = add("Existente");
    const qint64 counterBefore = counter();
    for (const auto& c : cases) {
        auto f = form("Producto malo");
        c.spoil(f);
        EXPECT_EQ(store.add(f).refusal, c.refusal);
        EXPECT_EQ(store.modify(existing, f).refusal, c.refusal);
    }
    // Only "Existente" is stored, the counter didn't move and the product's name is unchanged, so
    // every refusal came before any write.
    EXPECT_EQ(count("Tbl_App_Productos"), 1);
    EXPECT_EQ(counter(), counterBefore);
    EXPECT_EQ(store.load(existing)->nombre, "Existente");
}

TEST_F(CatalogueTest, AKitsComponentsAreSavedWithItAndReadBackNewestFirst)
{
    const qint64 shampoo = add("Shampoo");
    const qint64 crema = add("Crema");
    const qint64 jabon = add("Jabón");

    auto f = form("Kit de baño");
    f.tipoProducto = int(ProductKind::Compuesto);
    // As the screen lists them: the last one added first.
    f.components = {Component{0, crema, {}, {}, 2.5}, Component{0, shampoo, {}, {}, 1}};
    const auto kit = store.add(f);
    ASSERT_TRUE(kit.ok());

    auto stored = store.load(kit.id);
    ASSERT_EQ(stored->components.size(), 2);
    EXPECT_EQ(stored->tipoProducto, int(ProductKind::Compuesto));
    EXPECT_EQ(stored->components[0].componente, crema);
    EXPECT_EQ(stored->components[0].nombre, "Crema");
    EXPECT_EQ(stored->components[0].unidad, "Pieza");
    EXPECT_DOUBLE_EQ(stored->components[0].cantidad, 2.5);
    EXPECT_EQ(stored->components[1].componente, shampoo);

    // Modify: take the shampoo out, put soap in.
    auto edit =
        inventory::ProductForm::fromRecord(*stored, QLocale(QLocale::Spanish, QLocale::Mexico));
    // Row 1 (shampoo) is dropped and soap is put first, so `edit.components[1]` is now crema with
    // the row id it got when loaded.
    edit.components.removeAt(1);
    edit.components.prepend(Component{0, jabon, {}, {}, 3});
    ASSERT_TRUE(store.modify(kit.id, edit).ok());
    stored = store.load(kit.id);
    ASSERT_EQ(stored->components.size(), 2);
    EXPECT_EQ(stored->components[0].componente, jabon);
    EXPECT_EQ(stored->components[1].componente, crema);
    // An unchanged component keeps its row id, so modify updates the stored rows in place instead
    // of deleting and reinserting them all, while the dropped component's row is removed.
    EXPECT_EQ(stored->components[1].rowId, edit.components[1].rowId); // kept, not rewritten
    EXPECT_EQ(
        db().scalar("select count(*) from tbl_app_componentes where Componente = ?", {shampoo})
            .toInt(),
        0);
}

TEST_F(CatalogueTest, DeletingAProductLeavesItsComponentRows)
{
    const qint64 parte = add("Parte");
    auto f = form("Kit");
    f.tipoProducto = int(ProductKind::Compuesto);
    f.components = {Component{0, parte, {}, {}, 1}};
    const qint64 kit = store.add(f).id;
    // Removing the kit makes it unloadable and drops it from `allIds`, but its one component row
    // stays in the table.
    store.remove(kit);
    EXPECT_FALSE(store.load(kit).has_value());
    EXPECT_EQ(store.allIds(), QList<qint64>{parte});
    EXPECT_EQ(count("tbl_app_componentes"), 1);
}

TEST_F(CatalogueTest, ComponentLookupByIdOrBarCodeWithItsUnit)
{
    const qint64 id = add("Clavo", "CLV-2", "PROV-CLAVO");
    // Components are found by Id or bar code and come back with their product's name and unit.
    // Supplier codes and an empty code find nothing.
    for (const QString& code : {QString::number(id), QStringLiteral("CLV-2")}) {
        const auto c = store.findComponent(code);
        ASSERT_TRUE(c.has_value()) << code.toStdString();
        EXPECT_EQ(c->componente, id);
        EXPECT_EQ(c->nombre, "Clavo");
        EXPECT_EQ(c->unidad, "Pieza");
    }
    // The components panel does not look at supplier codes.
    EXPECT_FALSE(store.findComponent("PROV-CLAVO").has_value());
    EXPECT_FALSE(store.findComponent("").has_value());
}

TEST_F(CatalogueTest, ListsAreOrderedByName)
{
    // The fixture's own family "Abarrotes" must sort between the two added here, so the list is
    // ordered by name and not by insertion.
    db().insertRow("Tbl_App_Familias", {{"Nombre", QStringLiteral("Abarrotes Finos")}});
    db().insertRow("Tbl_App_Familias", {{"Nombre", QStringLiteral("Abarrote")}});
    QStringList names;
    for (const auto& e : store.families())
        names << e.text;
    EXPECT_EQ(names, (QStringList{"Abarrote", "Abarrotes", "Abarrotes Finos"}));
}

} // namespace

namespace {

TEST_F(CatalogueTest, TwoRegistersAddingAtOnceNeverShareANumber)
{
    // Each thread opens its own connection and store, so the two add products at the same time
    // through separate sessions.
    constexpr int PerRegister = 15;
    auto work = [this](int registerNo, QList<qint64>* ids, QStringList* refusals) {
        test::Register till(database.openAnother());
        inventory::ProductStore own(till.ws());
        // Errors are recorded, not thrown inside the thread.
        for (int i = 0; i < PerRegister; ++i) {
            // A `DbError` escaping the lambda would end the program, so it is turned into a
            // refusal text and reported by the check below.
            try {
                const auto outcome =
                    own.add(form(QStringLiteral("Caja %1-%2").arg(registerNo).arg(i)));
                if (outcome.ok())
                    *ids << outcome.id;
                else
                    *refusals << outcome.refusal;
            } catch (const data::DbError& e) {
                *refusals << e.message();
            }
        }
    };
    QList<qint64> first, second;
    QStringList refusals1, refusals2;
    std::thread one(work, 1, &first, &refusals1);
    std::thread two(work, 2, &second, &refusals2);
    one.join();
    two.join();

    EXPECT_TRUE(refusals1.isEmpty() && refusals2.isEmpty())
        << (refusals1 + refusals2).join('|').toStdString();
    QList<qint64> all = first + second;
    std::sort(all.begin(), all.end());
    // After sorting, any number taken twice would sit next to its copy, and `adjacent_find` would
    // point at it.
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    EXPECT_EQ(count("Tbl_App_Productos"), 2 * PerRegister);
    // The counter starts at 1 in this fixture, so 30 adds leave it at 31 only if no number was
    // skipped or reused.
    EXPECT_EQ(counter(), 1 + 2 * PerRegister);
}

} // namespace
