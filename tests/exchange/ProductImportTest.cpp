/*
 * Checks ProductImport against workbooks written by outside Python libraries, reading every result
 * straight from the database. Each test starts with one supplier, 'La Costeña', and one family,
 * 'Abarrotes' at 30 %. Tests add products with addProduct where they need them, build a one-sheet
 * workbook with sheet(), map data to columns by header name with mapOf and run the import on sheet
 * 0 through run(). Replace mode swaps the whole catalogue and Update mode matches rows to existing
 * products. Both modes are checked for what they write and what they keep, and for leaving every
 * table as it was when they refuse.
 */
#include "ExchangeFixture.h"
#include "Register.h"
#include "TestDatabase.h"

#include "core/Money.h"
#include "data/Schema.h"
#include "exchange/ProductImport.h"

using namespace nopalia;
using exchange::ColumnMap;
using exchange::Datum;
using exchange::ProductImport;
using Mode = exchange::ProductImport::Mode;

namespace {

const QJsonValue Empty;

class ProductImportTest : public ::testing::Test
{
protected:
    data::Connection& db() { return database.db(); }

    // A sheet written by python3-xlwt and opened, as the screen would.
    exchange::Workbook sheet(const test::SheetRows& rows, const QString& kind = "xls")
    {
        // The sheet is always named Hoja1, which is the name the refusals quote.
        return test::openWorkbook(test::writeWorkbook(dir, kind, {{"Hoja1", rows}}));
    }

    // Maps each datum to the column whose name is given.
    static ColumnMap mapOf(const exchange::Workbook& book,
                           const QList<QPair<Datum, QString>>& names)
    {
        // Loading zero rows still gives the header's column names, and a name that is not among
        // them maps its datum to -1.
        const QStringList columns = book.load(0, 0)->columns;
        ColumnMap map;
        for (const auto& [datum, name] : names)
            map.set(datum, int(columns.indexOf(name)));
        return map;
    }

    exchange::ImportOutcome run(const exchange::Workbook& book, const ColumnMap& map, Mode mode)
    {
        // Each run builds a fresh ProductImport on the register's workstation and always reads
        // sheet 0.
        return ProductImport(reg.ws()).run(book, 0, map, mode);
    }

    qint64 addProduct(const QString& nombre, const QString& code, qint64 precio, qint64 id)
    {
        // Every added product has Precio2 one peso under Precio1, a cost of 3 pesos, stock 7,
        // minimum 1 and maximum 2, is taxable, and points at the fixture's supplier and family;
        // the tests compare against these values.
        db().exec("insert into Tbl_App_Productos (Id, Nombre, CodigoDeBarras, Precio1, Precio2, "
                  "Costo, Existencia, Proveedor, Familia, Minimo, Maximo, Grabable) "
                  "values (?, ?, ?, ?, ?, ?, 7, ?, ?, 1, 2, ?)",
                  {id, nombre, code, QVariant::fromValue(core::Money::fromPesos(precio)),
                   QVariant::fromValue(core::Money::fromPesos(precio - 1)),
                   QVariant::fromValue(core::Money::fromPesos(3)), proveedor, familia, true});
        // The id is the caller's, not one taken from the product counter.
        return id;
    }

    data::Row product(qint64 id)
    {
        const data::Rows rows = db().query("select * from Tbl_App_Productos where Id = ?", {id});
        // Exactly one row is expected; otherwise the test fails and an empty Row comes back.
        EXPECT_EQ(rows.size(), 1) << "product " << id;
        return rows.isEmpty() ? data::Row() : rows.first();
    }
    int count(const QString& table) { return db().scalar("select count(*) from " + table).toInt(); }
    qint64 counter()
    {
        // This is the product counter; in these tests it reads one past the last number an import
        // handed out.
        return db().scalar("select Productos from tbl_app_consecutivos").toLongLong();
    }
    QString nameOf(const QString& table, qint64 id)
    {
        return db().scalar("select Nombre from " + table + " where Id = ?", {id}).toString();
    }

    void SetUp() override
    {
        // A count of 1 in either table after a refused import shows that the table was left
        // untouched.
        proveedor =
            db().insertRow("Tbl_App_Proveedores", {{"Nombre", QStringLiteral("La Costeña")}});
        familia = db().insertRow("Tbl_App_Familias",
                                 {{"Nombre", QStringLiteral("Abarrotes")}, {"Porcentaje", 30}});
    }

    test::TestDatabase database;
    test::Register reg{database.openAnother()};
    QTemporaryDir dir;
    qint64 proveedor = 0;
    qint64 familia = 0;
};

// These are the header names of the first test's sheet. Precio2, Familia and IdInterno stay
// unmapped, and that test relies on it.
const QList<QPair<Datum, QString>> fullMap = {
    {Datum::Nombre, "Nombre"},
    {Datum::Precio1, "Precio"},
    {Datum::CodigoDeBarras, "Codigo"},
    {Datum::Costo, "Costo"},
    {Datum::Existencia, "Existencia"},
    {Datum::Proveedor, "Proveedor"},
    {Datum::Minimo, "Min"},
    {Datum::Maximo, "Max"},
    {Datum::Gravable, "IVA"},
    {Datum::TipoProducto, "Tipo"},
    {Datum::Precio3, "Mayoreo"},
    {Datum::CodigoProveedor, "Clave"},
};

} // namespace

TEST_F(ProductImportTest, ReplacingNumbersInSheetOrderAndSharesSuppliersByTrimmedName)
{
    addProduct("Viejo", "111", 10, 40);
    // The second data row has no name and is skipped, so six of the seven rows are written, and
    // its supplier 'Otro' never becomes a row.
    const auto s = sheet({
        {"Nombre", "Precio", "Codigo", "Costo", "Existencia", "Proveedor", "Min", "Max", "IVA",
         "Tipo", "Mayoreo", "Clave"},
        {"Atún", 13.67, 7501234567890.0, 9.5, 12, "La Costeña", 2, 20, "Si", "F", 12.35, "AT-1"},
        {Empty, 1, "222", Empty, Empty, "Otro", Empty, Empty, "Si", Empty, Empty, Empty},
        {"Sal", "8.25", "0033", Empty, 1.5, "  la costeña ", Empty, Empty, " Si ", "C", Empty,
         Empty},
        {"Azúcar", 20, Empty, Empty, Empty, "LA COSTEÑA", Empty, Empty, "si", "I", Empty, Empty},
        {"Arroz", 18, Empty, Empty, Empty, "Granos del Norte", Empty, Empty, "SI", "X", Empty,
         Empty},
        {"Café", 90, Empty, Empty, Empty, Empty, Empty, Empty, "No", "U", Empty, Empty},
        {"Té", 30, Empty, Empty, Empty, "Granos del Norte", Empty, Empty, Empty, Empty, Empty,
         Empty},
    });
    const auto outcome = run(s, mapOf(s, fullMap), Mode::Replace);
    ASSERT_TRUE(outcome.ok()) << outcome.refusal.toStdString();
    EXPECT_EQ(outcome.written, 6);

    EXPECT_EQ(count("Tbl_App_Productos"), 6);
    // Replace numbers the products 1 to 6 in sheet order and leaves the counter at 7.
    EXPECT_EQ(counter(), 7);
    const data::Row atun = product(1);
    EXPECT_EQ(atun.text("Nombre"), QStringLiteral("Atún"));
    // The 13.67 in the sheet becomes 1367 cents, the 12.35 under Mayoreo lands in Precio3, and the
    // unmapped Precio2 stays null.
    EXPECT_EQ(atun.money("Precio1"), core::Money::fromCents(1367));
    EXPECT_EQ(atun.money("Precio3"), core::Money::fromCents(1235));
    EXPECT_TRUE(atun.isNull("Precio2"));
    EXPECT_EQ(atun.money("Costo"), core::Money::fromCents(950));
    // The bar code, read as the number 7501234567890.0, is stored as text without its decimal
    // part.
    EXPECT_EQ(atun.text("CodigoDeBarras"), QStringLiteral("7501234567890"));
    EXPECT_EQ(atun.text("CodigoProveedor"), QStringLiteral("AT-1"));
    EXPECT_DOUBLE_EQ(atun.real("Existencia"), 12);
    EXPECT_EQ(atun.toInt("Minimo"), 2);
    EXPECT_EQ(atun.toInt("Maximo"), 20);
    // Unidad and Fraccional are not in the sheet; the written row has 1 and false for them.
    EXPECT_EQ(atun.toInt("Unidad"), 1);
    EXPECT_FALSE(atun.boolean("Fraccional"));
    const data::Row sal = product(2);
    EXPECT_EQ(sal.text("Nombre"), QStringLiteral("Sal"));
    // A code given as text keeps its leading zeros, and the text '8.25' is read as 825 cents.
    EXPECT_EQ(sal.text("CodigoDeBarras"), QStringLiteral("0033"));
    EXPECT_EQ(sal.money("Precio1"), core::Money::fromCents(825));
    EXPECT_DOUBLE_EQ(sal.real("Existencia"), 1.5);
    // Empty Min and Max cells give 5 and 10 in this mode.
    EXPECT_EQ(sal.toInt("Minimo"), 5);
    EXPECT_EQ(sal.toInt("Maximo"), 10);

    // "Si" after trimming is the only yes; the type letters and the fallback.
    const QList<std::tuple<qint64, bool, int>> flags = {
        {1, true, 2}, {2, true, 3}, {3, false, 4}, {4, false, 1}, {5, false, 1}, {6, false, 1}};
    for (const auto& [id, grabable, tipo] : flags) {
        EXPECT_EQ(product(id).boolean("Grabable"), grabable) << id;
        EXPECT_EQ(product(id).toInt("TipoProducto"), tipo) << id;
    }

    // Three spellings of one supplier give one row; the old ones are gone.
    EXPECT_EQ(count("Tbl_App_Proveedores"), 3);
    // Supplier names are matched after trimming and regardless of case, so '  la costeña ' and 'LA
    // COSTEÑA' join product 1's supplier, and both 'Granos del Norte' rows share one supplier.
    EXPECT_EQ(product(1).integer("Proveedor"), product(2).integer("Proveedor"));
    EXPECT_EQ(product(1).integer("Proveedor"), product(3).integer("Proveedor"));
    EXPECT_EQ(product(4).integer("Proveedor"), product(6).integer("Proveedor"));
    EXPECT_EQ(nameOf("Tbl_App_Proveedores", product(1).integer("Proveedor")),
              QStringLiteral("La Costeña"));
    // Café's empty supplier cell gives a new supplier named 'Proveedor 1'; with La Costeña and
    // Granos del Norte, that makes the three rows counted.
    EXPECT_EQ(nameOf("Tbl_App_Proveedores", product(5).integer("Proveedor")),
              QStringLiteral("Proveedor 1"));
    // No family column: one new "Familia 1" at 50 %.
    EXPECT_EQ(count("Tbl_App_Familias"), 1);
    const data::Rows families = db().query("select Id, Nombre, Porcentaje from Tbl_App_Familias");
    EXPECT_EQ(families.first().text("Nombre"), QStringLiteral("Familia 1"));
    EXPECT_EQ(families.first().toInt("Porcentaje"), 50);
    EXPECT_EQ(product(6).integer("Familia"), families.first().integer("Id"));
}

TEST_F(ProductImportTest, UpdatingByBarCodeKeepsEmptyPricesAndAddsNothingTheSecondTime)
{
    // Atún is number 3, with code ABC-1 and price 15; Sal is number 8, with code 0033 and price 9.
    addProduct("Atún", "ABC-1", 15, 3);
    addProduct("Sal", "0033", 9, 8);
    // With the counter at 20, the one new product gets number 20, which shows that new numbers
    // come from the counter.
    db().exec("update tbl_app_consecutivos set Productos = 20");
    // Rows without a code or without a name are not written, so three rows count: Atún, Sal and
    // Nuevo.
    const auto s = sheet({
        {"Nombre", "Precio", "Codigo", "Familia", "Min"},
        {"Atún nuevo nombre", Empty, "abc-1", "Otra", 4},
        {"Sal", 10.5, "0033", Empty, Empty},
        {"Nuevo", 7, "999", " abarrotes ", Empty},
        {"Sin código", 7, Empty, Empty, Empty},
        {Empty, 7, "555", Empty, Empty},
    });
    const ColumnMap map = mapOf(s, {{Datum::Nombre, "Nombre"},
                                    {Datum::Precio1, "Precio"},
                                    {Datum::CodigoDeBarras, "Codigo"},
                                    {Datum::Familia, "Familia"},
                                    {Datum::Minimo, "Min"}});
    // The second pass runs the same sheet again: Nuevo is now found by its code 999, so nothing is
    // added and the counter stays at 21.
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        const auto outcome = run(s, map, Mode::Update);
        ASSERT_TRUE(outcome.ok()) << outcome.refusal.toStdString();
        EXPECT_EQ(outcome.written, 3);
        EXPECT_EQ(count("Tbl_App_Productos"), 3);

        const data::Row atun = product(3);
        // The cell 'abc-1' finds ABC-1, so bar codes match regardless of case. The matched product
        // keeps its price and Precio2 where the price cell is empty, and it keeps its stock of 7.
        EXPECT_EQ(atun.text("Nombre"), QStringLiteral("Atún")); // kept
        EXPECT_EQ(atun.money("Precio1"), core::Money::fromPesos(15));
        EXPECT_EQ(atun.money("Precio2"), core::Money::fromPesos(14));
        EXPECT_TRUE(atun.money("Costo").isZero()); // no cost column
        EXPECT_DOUBLE_EQ(atun.real("Existencia"), 7);
        // The family cell 'Otra' leaves Atún's family as it was and adds no family; Minimo 4 comes
        // from the sheet, while Maximo reads 10.
        EXPECT_EQ(atun.integer("Familia"), familia);
        EXPECT_EQ(atun.toInt("Minimo"), 4);
        EXPECT_EQ(atun.toInt("Maximo"), 10);
        // Sal's price cell of 10.5 replaces its 9 pesos.
        EXPECT_EQ(product(8).money("Precio1"), core::Money::fromCents(1050));

        const data::Row nuevo = product(20);
        EXPECT_EQ(nuevo.text("Nombre"), QStringLiteral("Nuevo"));
        EXPECT_EQ(nuevo.integer("Familia"), familia);     // matched by trimmed name
        EXPECT_EQ(nuevo.integer("Proveedor"), proveedor); // first supplier
        EXPECT_EQ(counter(), 21);
    }
    EXPECT_EQ(count("Tbl_App_Familias"), 1);
}

TEST_F(ProductImportTest, UpdatingByInternalIdMatchesTheProductNumber)
{
    addProduct("Atún", "111", 15, 3);
    // With an ID column, rows are matched by product number. Row 3 takes the new price and cost
    // but keeps bar code 111. Row 77 matches no number, so it is added as product 4, even though
    // its code 111 is Atún's.
    const auto s = sheet({
        {"ID", "Nombre", "Precio", "Codigo", "Costo"},
        {3, "Atún", 16, "otro", 11},
        {77, "Nuevo", 5, "111", Empty},
    });
    const auto outcome = run(s,
                             mapOf(s, {{Datum::IdInterno, "ID"},
                                       {Datum::Nombre, "Nombre"},
                                       {Datum::Precio1, "Precio"},
                                       {Datum::CodigoDeBarras, "Codigo"},
                                       {Datum::Costo, "Costo"}}),
                             Mode::Update);
    ASSERT_TRUE(outcome.ok()) << outcome.refusal.toStdString();
    EXPECT_EQ(product(3).money("Precio1"), core::Money::fromPesos(16));
    EXPECT_EQ(product(3).money("Costo"), core::Money::fromPesos(11));
    EXPECT_EQ(product(3).text("CodigoDeBarras"), QStringLiteral("111"));
    EXPECT_EQ(product(4).text("Nombre"), QStringLiteral("Nuevo"));
    EXPECT_EQ(count("Tbl_App_Productos"), 2);
}

TEST_F(ProductImportTest, ABadCellStopsEitherModeWithNothingWrittenAndNamesItsPlace)
{
    addProduct("Viejo", "111", 10, 40);
    // Row numbers count the header as row 1, and column C is the third column, Precio.
    const auto s = sheet({
        {"Nombre", "Codigo", "Precio"},
        {"Uno", "1", 1},
        {"Dos", "2", 2},
        {"Tres", "3", "doce pesos"},
    });
    const ColumnMap map = mapOf(
        s,
        {{Datum::Nombre, "Nombre"}, {Datum::Precio1, "Precio"}, {Datum::CodigoDeBarras, "Codigo"}});
    // In either mode the bad last row leaves 'Viejo', the one supplier and the one family in
    // place, even though two good rows come before it.
    for (Mode mode : {Mode::Replace, Mode::Update}) {
        const auto outcome = run(s, map, mode);
        EXPECT_EQ(outcome.refusal,
                  QStringLiteral("La fila 4, columna C («Precio») de la hoja «Hoja1» no tiene un "
                                 "número: «doce pesos». No se importó nada."));
        EXPECT_EQ(count("Tbl_App_Productos"), 1);
        EXPECT_EQ(product(40).text("Nombre"), QStringLiteral("Viejo"));
        EXPECT_EQ(count("Tbl_App_Proveedores"), 1);
        EXPECT_EQ(count("Tbl_App_Familias"), 1);
    }
}

TEST_F(ProductImportTest, MissingColumnsAndAMissingRightRefuseBeforeAnything)
{
    addProduct("Viejo", "111", 10, 40);
    const auto s = sheet({{"Nombre", "Precio", "Codigo"}, {"Uno", 1, "1"}});
    // Replace refuses without either Nombre or Precio1; Update refuses even with both, when there
    // is neither a bar code nor an ID to match on.
    const QList<std::tuple<Mode, QList<QPair<Datum, QString>>>> cases = {
        {Mode::Replace, {{Datum::Nombre, "Nombre"}}},
        {Mode::Replace, {{Datum::Precio1, "Precio"}, {Datum::CodigoDeBarras, "Codigo"}}},
        {Mode::Update, {{Datum::Nombre, "Nombre"}, {Datum::Precio1, "Precio"}}},
    };
    for (const auto& [mode, names] : cases)
        EXPECT_EQ(run(s, mapOf(s, names), mode).refusal, ProductImport::MissingColumns);

    // Switching the workstation to a newly added user, 'Caja', gives SinPermiso even with both
    // columns mapped, and still nothing is written.
    const qint64 clerk = db().insertRow("Tbl_App_Usuarios", {{"Nombre", QStringLiteral("Caja")},
                                                             {"Usuario", QStringLiteral("caja")},
                                                             {"Activo", true}});
    reg.ws().setIdUsuario(int(clerk));
    EXPECT_EQ(
        run(s, mapOf(s, {{Datum::Nombre, "Nombre"}, {Datum::Precio1, "Precio"}}), Mode::Replace)
            .refusal,
        data::Workstation::SinPermiso);
    EXPECT_EQ(count("Tbl_App_Productos"), 1);
}

TEST_F(ProductImportTest, AMalformedFileReplacesNothingAndThePlanCountsWhatAReplaceDoes)
{
    addProduct("Viejo", "111", 10, 40);
    addProduct("Otro", "222", 10, 41);
    QFile csv(dir.filePath("catalogo.csv"));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    // The quote opened on row 3 never closes: read as written it would be
    // one product whose name is the rest of the file.
    csv.write("Nombre,Precio\nAtun,13.5\n\"Sal,8\nFrijol,20\nArroz,18\n");
    csv.close();
    const exchange::Workbook book = test::openWorkbook(csv.fileName());
    const ColumnMap map = mapOf(book, {{Datum::Nombre, "Nombre"}, {Datum::Precio1, "Precio"}});
    const QString refusal = QStringLiteral("El archivo %1 no está bien formado: las comillas que "
                                           "abren en la fila 3 no se cierran. No se importó nada.")
                                .arg(csv.fileName());
    // check and run give the same refusal for the unclosed quote, and neither touches the two
    // products or the supplier.
    EXPECT_EQ(ProductImport(reg.ws()).check(book, 0, map, Mode::Replace).refusal, refusal);
    EXPECT_EQ(run(book, map, Mode::Replace).refusal, refusal);
    EXPECT_EQ(count("Tbl_App_Productos"), 2);
    EXPECT_EQ(product(40).text("Nombre"), QStringLiteral("Viejo"));
    EXPECT_EQ(count("Tbl_App_Proveedores"), 1);

    ASSERT_TRUE(csv.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Doubled quotes inside a quoted cell stand for one quote, and the row ',9' has no name, so
    // three products are planned.
    csv.write("Nombre,Precio\nAtun,13.5\n\"Sal, \"\"fina\"\"\",8\n,9\nFrijol,20\n");
    csv.close();
    const exchange::Workbook fixed = test::openWorkbook(csv.fileName());
    const exchange::ImportPlan plan = ProductImport(reg.ws()).check(fixed, 0, map, Mode::Replace);
    ASSERT_TRUE(plan.ok()) << plan.refusal.toStdString();
    EXPECT_EQ(plan.products, 3);
    // removed counts the two existing products the replace would delete, and replaceCounts turns
    // products and removed into the question's sentence.
    EXPECT_EQ(plan.removed, 2);
    EXPECT_EQ(ProductImport::replaceCounts(plan),
              QStringLiteral("Se borrarán 2 productos (con sus familias y proveedores) y se "
                             "agregarán 3."));
    EXPECT_EQ(count("Tbl_App_Productos"), 2); // checking writes nothing
    const auto outcome = run(fixed, map, Mode::Replace);
    ASSERT_TRUE(outcome.ok()) << outcome.refusal.toStdString();
    EXPECT_EQ(outcome.written, 3);
    EXPECT_EQ(product(2).text("Nombre"), QStringLiteral("Sal, \"fina\""));
}

TEST_F(ProductImportTest, EveryTextIsHeldToItsColumnsWidth)
{
    const QStringList names = {"Nombre", "Precio", "Codigo", "Clave", "Familia", "Proveedor"};
    const QList<Datum> data = {Datum::Nombre,          Datum::Precio1, Datum::CodigoDeBarras,
                               Datum::CodigoProveedor, Datum::Familia, Datum::Proveedor};
    ColumnMap map;
    // Each datum maps to its position in names, so sheet column k holds datum k.
    for (int column = 0; column < data.size(); ++column)
        map.set(data[column], column);
    struct Case
    {
        int sheetColumn;
        int width;
        const char* table;
        const char* column;
    };
    // Each case names the sheet column to fill, the width the database column allows, and the
    // table and column where the text lands.
    const QList<Case> cases = {
        {0, 250, "Tbl_App_Productos", "Nombre"},
        {2, 255, "Tbl_App_Productos", "CodigoDeBarras"},
        {3, 255, "Tbl_App_Productos", "CodigoProveedor"},
        {4, 50, "Tbl_App_Familias", "Nombre"},
        {5, 250, "Tbl_App_Proveedores", "Nombre"},
    };
    // Every other cell keeps a value that fits, so only the column under test can be refused.
    const auto rowWith = [&](int column, const QString& text) {
        QJsonArray row = {"Producto", 5, "C1", "K1", "Abarrotes", "La Costeña"};
        row[column] = text;
        return row;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(names[c.sheetColumn].toStdString());
        // An accented letter counts as one character, however many bytes.
        const QString fits = QString(c.width, u'ñ');
        const QString wide = fits + u'ñ';
        // Row 2 fits and row 3 is one character too wide, so the refusal names row 3 after row 2
        // has passed.
        const auto s = sheet({QJsonArray::fromStringList(names), rowWith(c.sheetColumn, fits),
                              rowWith(c.sheetColumn, wide)});
        for (const Mode mode : {Mode::Replace, Mode::Update}) {
            EXPECT_EQ(run(s, map, mode).refusal,
                      QStringLiteral("La fila 3, columna %1 («%2») de la hoja «Hoja1»: «%3» "
                                     "admite hasta %4 caracteres y el texto tiene %5. No se "
                                     "importó nada.")
                          .arg(exchange::Sheet::columnLetters(c.sheetColumn), names[c.sheetColumn],
                               QString::fromLatin1(c.column))
                          .arg(c.width)
                          .arg(c.width + 1));
            // The good row 2 is not written either.
            EXPECT_EQ(count("Tbl_App_Productos"), 0);
        }
        // At its width a text is stored whole.
        ASSERT_TRUE(run(sheet({QJsonArray::fromStringList(names), rowWith(c.sheetColumn, fits)}),
                        map, Mode::Replace)
                        .ok());
        // Exactly one row in the target table holds the text, so it was neither cut short nor
        // written twice.
        EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from %1 where %2 = ?")
                                  .arg(QLatin1String(c.table), QLatin1String(c.column)),
                              {fits})
                      .toInt(),
                  1);
        // Products are cleared so that the next case's refusal again finds none.
        db().exec("delete from Tbl_App_Productos");
    }
}

TEST_F(ProductImportTest, ANewProductTakesPricesOnlyFromCellsThatHoldOne)
{
    addProduct("Atún", "111", 15, 3);
    const auto s = sheet({
        {"Nombre", "Precio", "Mayoreo", "Codigo"},
        {"Atún", Empty, Empty, "111"},
        {"Nuevo sin precio", Empty, 4, "222"},
        {"Nuevo con precio", 7, Empty, "333"},
    });
    const ColumnMap map = mapOf(s, {{Datum::Nombre, "Nombre"},
                                    {Datum::Precio1, "Precio"},
                                    {Datum::Precio2, "Mayoreo"},
                                    {Datum::CodigoDeBarras, "Codigo"}});
    // In Update mode Atún is found by code 111, and the other two rows are new.
    ASSERT_TRUE(run(s, map, Mode::Update).ok());
    EXPECT_EQ(product(3).money("Precio1"), core::Money::fromPesos(15)); // kept
    // The new products' numbers are not asserted here, so they are looked up by bar code.
    const auto id = [&](const char* code) {
        return db()
            .scalar("select Id from Tbl_App_Productos where CodigoDeBarras = ?",
                    {QString::fromLatin1(code)})
            .toLongLong();
    };
    // A new product gets a price only from a cell that holds one; an empty cell leaves the column
    // null, not zero.
    EXPECT_TRUE(product(id("222")).isNull("Precio1"));
    EXPECT_EQ(product(id("222")).money("Precio2"), core::Money::fromPesos(4));
    EXPECT_EQ(product(id("333")).money("Precio1"), core::Money::fromPesos(7));
    EXPECT_TRUE(product(id("333")).isNull("Precio2"));
}

TEST_F(ProductImportTest, BulkWritesLeaveTheSearchTablesWholeAndKeptAfterwards)
{
    addProduct("Viejo", "111", 10, 40);
    const auto s = sheet({{"Nombre", "Precio", "Codigo", "Costo", "Existencia"},
                          {"Atún en agua", 13.5, "AT-1", 9.5, 4},
                          {"Sal de mar", 8, "SA-2", 5, 10},
                          {"Frijol negro", 20, "FR-3", 15.25, 2.5}});
    const ColumnMap map = mapOf(s, {{Datum::Nombre, "Nombre"},
                                    {Datum::Precio1, "Precio"},
                                    {Datum::CodigoDeBarras, "Codigo"},
                                    {Datum::Costo, "Costo"},
                                    {Datum::Existencia, "Existencia"}});
    // Lists a product's search words, sorted, from the words table the schema names.
    const auto wordsOf = [&](qint64 id) {
        QStringList words;
        for (const data::Row& r :
             db().query(QStringLiteral("select Palabra from %1 where Id = ? order by Palabra")
                            .arg(data::Schema::ProductWordsTable),
                        {id}))
            words << r.text("Palabra");
        return words;
    };
    const auto searchRows = [&](const QString& table) {
        return db().scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt();
    };
    const auto expectKept = [&] {
        // A product written the ordinary way afterwards is kept by the
        // triggers again.
        db().exec("insert into Tbl_App_Productos (Id, Nombre, CodigoDeBarras, Existencia, Costo, "
                  "Familia) values (90, 'Arroz blanco', 'AR-9', 3, ?, ?)",
                  {QVariant::fromValue(core::Money::fromPesos(7)), familia});
        EXPECT_EQ(wordsOf(90), QStringList({"arroz", "blanco"}));
        // The families' kept values add up to the stock at cost.
        EXPECT_EQ(db().scalar("select sum(Total) from TblCtrl_ValorMercancias").toLongLong(),
                  db().scalar("select sum(total) from View_App_Mercancias").toLongLong());
        // The name and code search tables are checked only where the schema reports them.
        if (data::Schema::hasProductNameSearch(db())) {
            EXPECT_EQ(searchRows(data::Schema::ProductNameSearchTable), count("Tbl_App_Productos"));
        }
        if (data::Schema::hasProductCodeSearch(db())) {
            EXPECT_EQ(searchRows(data::Schema::ProductCodeSearchTable), count("Tbl_App_Productos"));
        }
        db().exec("delete from Tbl_App_Productos where Id = 90");
        EXPECT_TRUE(wordsOf(90).isEmpty());
    };

    // Cancelled after the first row: everything rolls back, the triggers too.
    EXPECT_EQ(ProductImport(reg.ws())
                  .run(s, 0, map, Mode::Replace, [](int, int) { return false; })
                  .refusal,
              ProductImport::Cancelled);
    // Product 40 keeps its one word, so nothing of the cancelled replace survived.
    EXPECT_EQ(wordsOf(40), QStringList({"viejo"}));
    expectKept();

    ASSERT_TRUE(run(s, map, Mode::Replace).ok());
    EXPECT_TRUE(wordsOf(40).isEmpty());
    // Words are lower-cased and lose their accents, so 'Atún en agua' gives agua, atun and en.
    EXPECT_EQ(wordsOf(1), QStringList({"agua", "atun", "en"}));
    EXPECT_EQ(wordsOf(3), QStringList({"frijol", "negro"}));
    // The word 'viejo' is gone from the shared words table too, not only from product 40's list.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from %1 where Palabra = 'viejo'")
                              .arg(data::Schema::WordsTable))
                  .toInt(),
              0);
    expectKept();
}
