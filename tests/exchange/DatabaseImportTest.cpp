/*
 * Tests copying the product catalogue from another business database and deducting that database's
 * recent sales from stock here. Two separate test databases play the sides: here() is the one the
 * register works on, there() the source handed to DatabaseImport. The helpers write families,
 * products and kardex sale lines straight into either side. breakTable adds a trigger that aborts
 * inserts or deletes on the synchronisation history table, and repairTable removes it. This lets a
 * test interrupt synchronisation at a chosen step, then rerun it and check that each line is still
 * deducted exactly once. openSource is checked on its own against a real source and several
 * non-databases.
 */
#include "Register.h"
#include "TestDatabase.h"

#include "core/Money.h"
#include "data/DbError.h"
#include "exchange/DatabaseImport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace nopalia;
using exchange::DatabaseImport;

namespace {

class DatabaseImportTest : public ::testing::Test
{
protected:
    data::Connection& here() { return local.db(); }
    data::Connection& there() { return branch.db(); }

    // Returns the new family's id.
    static qint64 family(data::Connection& db, const QString& name)
    {
        return db.insertRow("Tbl_App_Familias", {{"Nombre", name}, {"Porcentaje", 30}});
    }
    // Ids are given explicitly, so both sides can hold the same product under the same id. Cost is
    // half the price in whole pesos, so 25 gives 12. The barcode is "75" followed by the id, so id
    // 4 gives "754".
    static void product(data::Connection& db, qint64 id, const QString& nombre, qint64 familia,
                        qint64 precio, double existencia)
    {
        db.exec("insert into Tbl_App_Productos (Id, Nombre, Familia, Precio1, Costo, Existencia, "
                "CodigoDeBarras, Minimo, Maximo, Grabable, Fraccional) "
                "values (?, ?, ?, ?, ?, ?, ?, 1, 9, ?, ?)",
                {id, nombre, familia, QVariant::fromValue(core::Money::fromPesos(precio)),
                 QVariant::fromValue(core::Money::fromPesos(precio / 2)), existencia,
                 QStringLiteral("75%1").arg(id), true, false});
    }
    // Expects exactly one row. When there is none it returns an empty Row, so the test goes on to
    // fail on the values instead of crashing.
    data::Row productHere(qint64 id)
    {
        const data::Rows rows = here().query("select * from Tbl_App_Productos where Id = ?", {id});
        EXPECT_EQ(rows.size(), 1) << id;
        return rows.isEmpty() ? data::Row() : rows.first();
    }
    double stockHere(qint64 id) { return productHere(id).real("Existencia"); }
    // Sale lines live in the source database only; the returned id is what the history table later
    // keys on.
    qint64 saleLine(qint64 codigo, double cantidad, const QDateTime& when)
    {
        return there().insertRow("Tbl_App_Kardex", {{"Codigo", codigo},
                                                    {"Nombre", QStringLiteral("venta")},
                                                    {"Cantidad", cantidad},
                                                    {"Fecha", when}});
    }
    int count(data::Connection& db, const QString& sql, const data::Params& p = {})
    {
        return db.scalar(sql, p).toInt();
    }
    DatabaseImport::SyncOutcome sync(int sucursal)
    {
        return DatabaseImport(reg.ws(), there()).synchronizeSales(sucursal);
    }
    // Makes every insert into (or delete from) the synchronisation table of
    // `db` fail, as a full disk or a dropped network would.
    static void breakTable(data::Connection& db, const char* event)
    {
        // SQLite takes the trigger body inline, and raise(abort) fails the statement. PostgreSQL
        // needs a PL/pgSQL function first, so repairTable drops both the trigger and the function.
        if (db.engine() == data::Engine::Sqlite)
            db.execScript(QStringLiteral("create trigger falla before %1 on "
                                         "Tbl_App_HistorialSincronizacion begin select "
                                         "raise(abort, 'disco lleno'); end")
                              .arg(QLatin1String(event)));
        else
            db.execScript(QStringLiteral("create function falla() returns trigger language "
                                         "plpgsql as $$ begin raise exception 'disco lleno'; "
                                         "end $$; create trigger falla before %1 on "
                                         "Tbl_App_HistorialSincronizacion for each row execute "
                                         "function falla()")
                              .arg(QLatin1String(event)));
    }
    static void repairTable(data::Connection& db)
    {
        db.execScript(db.engine() == data::Engine::Sqlite
                          ? QStringLiteral("drop trigger falla")
                          : QStringLiteral("drop trigger falla on Tbl_App_HistorialSincronizacion; "
                                           "drop function falla()"));
    }

    test::TestDatabase local;
    test::TestDatabase branch;
    test::Register reg{local.openAnother()};
    // Taken once, so every sale date in a test is relative to the same moment.
    const QDateTime now = QDateTime::currentDateTime();
};

} // namespace

// Without options, product 1 takes the source's name but keeps its price, stock and family here.
// Products 4 and 6 are new: they arrive with the source price and no stock, and share one
// 'Lácteos' family created here. Components here are replaced by the source's. The product counter
// is set to 7, one past the highest id copied. With both options set, a rerun overwrites price and
// stock and adds no family or component rows.
TEST_F(DatabaseImportTest, CatalogueUpdateKeepsStockAndPricesUnlessAskedAndSharesNewFamilies)
{
    const qint64 abarrotesHere = family(here(), "Abarrotes");
    product(here(), 1, "Atún viejo", abarrotesHere, 20, 5);
    here().insertRow("Tbl_App_Componentes", {{"Producto", 1}, {"Componente", 1}, {"Cantidad", 9}});

    const qint64 abarrotes = family(there(), "Abarrotes");
    const qint64 lacteos = family(there(), "Lácteos");
    product(there(), 1, "Atún", abarrotes, 25, 50);
    product(there(), 4, "Leche", lacteos, 30, 12);
    product(there(), 6, "Yogur", lacteos, 10, 3.5);
    there().insertRow("Tbl_App_Componentes", {{"Producto", 6}, {"Componente", 4}, {"Cantidad", 2}});

    DatabaseImport import(reg.ws(), there());
    QStringList statuses;
    // The callback fires repeatedly with the same status, so only changes are kept, giving the two
    // phases in order.
    const auto first = import.updateCatalogue({}, [&](const QString& status, int, int) {
        if (statuses.isEmpty() || statuses.last() != status)
            statuses << status;
    });
    ASSERT_TRUE(first.ok()) << first.refusal.toStdString();
    EXPECT_EQ(statuses, QStringList({DatabaseImport::ImportingProducts,
                                     DatabaseImport::ImportingComponents}));
    EXPECT_EQ(productHere(1).text("Nombre"), QStringLiteral("Atún"));
    EXPECT_EQ(productHere(1).money("Precio1"), core::Money::fromPesos(20)); // kept
    EXPECT_DOUBLE_EQ(stockHere(1), 5);                                      // kept
    EXPECT_EQ(productHere(1).integer("Familia"), abarrotesHere);
    EXPECT_EQ(productHere(4).money("Precio1"), core::Money::fromPesos(30));
    EXPECT_DOUBLE_EQ(stockHere(4), 0); // new, without stock
    EXPECT_EQ(productHere(4).integer("Familia"), productHere(6).integer("Familia"));
    EXPECT_EQ(count(here(), "select count(*) from Tbl_App_Familias where Nombre = ?",
                    {QStringLiteral("Lácteos")}),
              1);
    const data::Rows components =
        here().query("select Producto, Componente, Cantidad from Tbl_App_Componentes");
    ASSERT_EQ(components.size(), 1);
    EXPECT_EQ(components.first().integer("Producto"), 6);
    EXPECT_EQ(here().scalar("select Productos from tbl_app_consecutivos").toLongLong(), 7);

    ASSERT_TRUE(import.updateCatalogue({true, true}).ok());
    EXPECT_EQ(productHere(1).money("Precio1"), core::Money::fromPesos(25));
    EXPECT_DOUBLE_EQ(stockHere(1), 50);
    EXPECT_DOUBLE_EQ(stockHere(6), 3.5);
    EXPECT_EQ(count(here(), "select count(*) from Tbl_App_Familias"), 2);
    EXPECT_EQ(count(here(), "select count(*) from Tbl_App_Componentes"), 1);
}

// The source's columns take any length. Each case stretches one text of product 2 one character
// past its width here, for example 251 'ñ' against a 250-character name. The whole copy must then
// be refused with a message naming product, column, limit and length, and this database stays
// untouched.
TEST_F(DatabaseImportTest, ATextWiderThanItsColumnHereRefusesTheWholeCopy)
{
    const qint64 abarrotesHere = family(here(), "Abarrotes");
    product(here(), 1, "Atún viejo", abarrotesHere, 20, 5);
    const qint64 abarrotes = family(there(), "Abarrotes");
    // The other database's columns hold any length; this one's do not.
    struct Case
    {
        const char* what;
        const char* update;
        QString text;
        QString refusal;
    };
    const QList<Case> cases = {
        {"name", "update Tbl_App_Productos set Nombre = ? where Id = 2", QString(251, u'ñ'),
         QStringLiteral("El producto 2 de la otra base de datos: «Nombre» admite hasta 250 "
                        "caracteres y el texto tiene 251. No se importó nada.")},
        {"description", "update Tbl_App_Productos set Descripcion = ? where Id = 2",
         QString(256, u'x'),
         QStringLiteral("El producto 2 de la otra base de datos: «Descripcion» admite hasta 255 "
                        "caracteres y el texto tiene 256. No se importó nada.")},
        {"family",
         "update Tbl_App_Familias set Nombre = ? where Id = (select Familia from "
         "Tbl_App_Productos where Id = 2)",
         QString(51, u'f'),
         QStringLiteral("El producto 2 de la otra base de datos: «Familia» admite hasta 50 "
                        "caracteres y el texto tiene 51. No se importó nada.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Resets the source each round so only the case's one change makes product 2 too wide.
        there().exec("delete from Tbl_App_Productos");
        product(there(), 1, "Atún", abarrotes, 25, 50);
        product(there(), 2, "Sal", family(there(), "Condimentos"), 8, 3);
        there().exec(QString::fromLatin1(c.update), {c.text});
        EXPECT_EQ(DatabaseImport(reg.ws(), there()).updateCatalogue({}).refusal, c.refusal);
        EXPECT_EQ(count(here(), "select count(*) from Tbl_App_Productos"), 1);
        EXPECT_EQ(productHere(1).text("Nombre"), QStringLiteral("Atún viejo"));
    }
}

// Only sales from the last month count. Product 1 loses 2 (10 to 8) and product 2 loses 1.5 (1 to
// -0.5). The line for product 99 is recorded in the source's history but deducts nothing, and the
// two-month-old line is ignored entirely. So deducted is 2 and branch 3 has three history rows,
// each keyed by kardex id, product and branch. A second run finds them and deducts nothing. Branch
// 4 has no rows yet, so it deducts again, 8 to 6.
TEST_F(DatabaseImportTest, SynchronisingTwiceDeductsOnceAndRecordsMissingProductsWithoutDeducting)
{
    const qint64 f = family(here(), "Abarrotes");
    product(here(), 1, "Atún", f, 20, 10);
    product(here(), 2, "Sal", f, 8, 1);
    const qint64 a = saleLine(1, 2, now.addDays(-3));
    saleLine(2, 1.5, now.addDays(-1));
    saleLine(99, 4, now.addDays(-2));    // not a product here
    saleLine(1, 100, now.addMonths(-2)); // older than a month

    const auto first = sync(3);
    ASSERT_TRUE(first.ok()) << first.refusal.toStdString();
    EXPECT_EQ(first.deducted, 2);
    // UpdatedSuffix is appended straight to the count to form the message shown.
    EXPECT_EQ(QString::number(first.deducted) + DatabaseImport::UpdatedSuffix,
              QStringLiteral("2 productos actualizados!"));
    EXPECT_DOUBLE_EQ(stockHere(1), 8);
    EXPECT_DOUBLE_EQ(stockHere(2), -0.5); // may go below zero
    EXPECT_EQ(count(there(), "select count(*) from Tbl_App_HistorialSincronizacion where "
                             "Sucursal = 3"),
              3);
    EXPECT_EQ(count(there(),
                    "select count(*) from Tbl_App_HistorialSincronizacion where "
                    "Nota = ? and Producto = 1 and Sucursal = 3",
                    {a}),
              1);

    const auto second = sync(3);
    EXPECT_EQ(second.deducted, 0);
    EXPECT_DOUBLE_EQ(stockHere(1), 8);
    EXPECT_EQ(count(there(), "select count(*) from Tbl_App_HistorialSincronizacion"), 3);
    // Nothing of the run stays behind here.
    EXPECT_EQ(count(here(), "select count(*) from Tbl_App_HistorialSincronizacion"), 0);

    // Another branch number is its own synchronisation.
    EXPECT_EQ(sync(4).deducted, 2);
    EXPECT_DOUBLE_EQ(stockHere(1), 6);
}

// First failure: the source's history refuses inserts, so sync throws. Stock already reads 5 (10
// minus 2 minus 3), so the deduction here stood while the source recorded nothing. The rerun
// deducts nothing, records both lines, and leaves no marks here.
TEST_F(DatabaseImportTest, AnInterruptedSynchronisationRerunDeductsEachLineExactlyOnce)
{
    const qint64 f = family(here(), "Abarrotes");
    product(here(), 1, "Atún", f, 20, 10);
    saleLine(1, 2, now.addDays(-3));
    saleLine(1, 3, now.addDays(-2));

    // Stopped before the source could record anything.
    breakTable(there(), "insert");
    EXPECT_THROW(sync(1), data::DbError);
    repairTable(there());
    EXPECT_DOUBLE_EQ(stockHere(1), 5);
    const auto rerun = sync(1);
    EXPECT_EQ(rerun.deducted, 0);
    EXPECT_EQ(rerun.recorded, 2);
    EXPECT_DOUBLE_EQ(stockHere(1), 5);
    EXPECT_EQ(count(there(), "select count(*) from Tbl_App_HistorialSincronizacion"), 2);
    EXPECT_EQ(count(here(), "select count(*) from Tbl_App_HistorialSincronizacion"), 0);

    // Stopped after the source recorded, before the marks here were cleared.
    saleLine(1, 1, now.addDays(-1));
    // Second failure: the source has recorded the new line, but deleting the marks here fails.
    // Stock is already 4, and the rerun deducts nothing and clears what remained here.
    breakTable(here(), "delete");
    EXPECT_THROW(sync(1), data::DbError);
    repairTable(here());
    EXPECT_DOUBLE_EQ(stockHere(1), 4);
    EXPECT_EQ(sync(1).deducted, 0);
    EXPECT_DOUBLE_EQ(stockHere(1), 4);
    EXPECT_EQ(count(there(), "select count(*) from Tbl_App_HistorialSincronizacion"), 3);
    EXPECT_EQ(count(here(), "select count(*) from Tbl_App_HistorialSincronizacion"), 0);
}

// Branch opens with its password. A text file with the database's name, a missing file, an empty
// path and a database created with empty content each return null with OpenFailed. whereOf gives a
// SQLite file's path, or place followed by file name for the other engine.
TEST_F(DatabaseImportTest, OnlyABusinessDatabaseOpensAsASource)
{
    const auto whereOf = [](const test::TestDatabase& db) {
        return db.location().engine() == data::Engine::Sqlite ? db.location().path()
                                                              : db.place() + db.fileName();
    };
    QString error;
    EXPECT_NE(DatabaseImport::openSource(whereOf(branch), test::TestDatabase::password(), &error),
              nullptr)
        << error.toStdString();

    QTemporaryDir dir;
    QFile text(dir.filePath("NOPALIA_PuntoDeVenta.db"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("no soy una base de datos");
    text.close();
    test::TestDatabase empty(test::TestDatabase::Content::Empty);
    for (const QString& bad :
         {text.fileName(), dir.filePath("falta.db"), QString(), whereOf(empty)}) {
        error.clear();
        EXPECT_EQ(DatabaseImport::openSource(bad, test::TestDatabase::password(), &error), nullptr);
        EXPECT_EQ(error, DatabaseImport::OpenFailed);
    }
}
