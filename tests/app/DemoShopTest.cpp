/*
 * Checks the EAN-13 helpers and the sample shop that fillDemoShop writes into a TestDatabase. The
 * shop test reads the filled tables back with raw SQL: unique barcodes and supplier codes, prices
 * that pass the counter's checks, links between products and other tables that resolve, and
 * settings that are filled in. The last test runs the built binary with --init-db and --demo in a
 * temporary home, then opens the new database to confirm the products and the hashed admin
 * password.
 */
#include "TestDatabase.h"

#include "app/DemoShop.h"
#include "core/Money.h"
#include "data/PasswordHash.h"
#include "data/Schema.h"

#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace nopalia;
using nopalia::test::TestDatabase;

namespace {

// Runs a query that returns one value and reads it as an int, so each check below compares a plain
// count.
int count(data::Connection& db, const QString& sql)
{
    return db.scalar(sql).toInt();
}

TEST(Ean13, CheckDigitFollowsTheStandard)
{
    // By the standard weighting of 1 and 3 from the left, 4+0+0+18+3+24+1+9+3+9+9+9 = 89, and 10 -
    // 9 gives check digit 1.
    EXPECT_EQ(app::ean13CheckDigit("400638133393"), 1);
    EXPECT_EQ(app::ean13CheckDigit("978030640615"), 7);
    EXPECT_TRUE(app::isValidEan13("4006381333931"));
    // Rejected in order: a wrong check digit, 12 digits, 14 digits, a non-digit, and empty input.
    for (const char* bad : {"4006381333932", "400638133393", "40063813339310", "400638133393X", ""})
        EXPECT_FALSE(app::isValidEan13(QString::fromLatin1(bad))) << bad;
}

TEST(DemoShop, FillsASellableShop)
{
    TestDatabase t;
    data::Connection& db = t.db();
    app::fillDemoShop(db);

    const data::Rows products = db.query("select * from Tbl_App_Productos");
    EXPECT_GE(products.size(), 200);
    QSet<QString> barCodes;
    QSet<QString> supplierCodes;
    int iva = 0;
    for (const data::Row& p : products) {
        const QString code = p.text("CodigoDeBarras");
        EXPECT_TRUE(app::isValidEan13(code)) << code.toStdString();
        barCodes.insert(code);
        EXPECT_FALSE(p.text("CodigoProveedor").isEmpty());
        supplierCodes.insert(p.text("CodigoProveedor"));
        // The counter refuses sales below cost or Precio1; the sample prices
        // must never trip it.
        EXPECT_GE(p.money("Precio1"), p.money("Costo")) << p.text("Nombre").toStdString();
        for (const char* level : {"Precio2", "Precio3", "Precio4", "Precio5"})
            EXPECT_GT(p.money(level), core::Money()) << p.text("Nombre").toStdString();
        iva += p.boolean("Grabable") ? 1 : 0;
        EXPECT_GT(count(db, QStringLiteral("select count(*) from Tbl_App_Familias where Id = %1")
                                .arg(p.integer("Familia"))),
                  0);
        EXPECT_GT(count(db, QStringLiteral("select count(*) from Tbl_App_Proveedores where Id = %1")
                                .arg(p.integer("Proveedor"))),
                  0);
    }
    // A set's size equals the row count only when no code repeats.
    EXPECT_EQ(barCodes.size(), products.size());
    EXPECT_EQ(supplierCodes.size(), products.size());
    // More than half of the products must be taxable, so 200 products need at least 101.
    EXPECT_GT(iva * 2, products.size());

    // The boolean literal comes from the dialect so the same SQL runs on each backend.
    const QString yes = db.dialect().trueLiteral();
    EXPECT_GE(count(db, "select count(*) from Tbl_App_Productos where TipoProducto = 2 and "
                        "Fraccional = " +
                            yes),
              5);
    const data::Rows kits = db.query("select Id from Tbl_App_Productos where TipoProducto = 3");
    ASSERT_EQ(kits.size(), 1);
    // The left join leaves Parte null when a component Id matches no product, which the loop below
    // rejects.
    const data::Rows parts = db.query("select c.Cantidad, p.Id as Parte from Tbl_App_Componentes c "
                                      "left join Tbl_App_Productos p on p.Id = c.Componente "
                                      "where c.Producto = ?",
                                      {kits.first().integer("Id")});
    EXPECT_GE(parts.size(), 2);
    for (const data::Row& part : parts) {
        EXPECT_FALSE(part.isNull("Parte"));
        EXPECT_GT(part.real("Cantidad"), 0.0);
    }
    // The stored product counter must be greater than every Id already used.
    EXPECT_GT(db.scalar("select Productos from Tbl_App_Consecutivos").toLongLong(),
              db.scalar("select max(Id) from Tbl_App_Productos").toLongLong());

    EXPECT_GE(count(db, "select count(*) from Tbl_App_Clientes where Credito = " + yes +
                            " and LimiteCredito > 0 and DiasCredito > 0"),
              1);
    EXPECT_GE(count(db, "select count(*) from Tbl_App_Clientes where Credito = " +
                            db.dialect().falseLiteral()),
              1);
    for (const char* table :
         {"Tbl_App_Vendedores", "Tbl_App_Descuentos", "tbl_app_plazos", "Tbl_App_CuentasBancos",
          "tbl_app_almacenes", "tbl_App_Sucursales", "Tbl_App_Unidades"})
        EXPECT_GE(count(db, QStringLiteral("select count(*) from %1").arg(table)), 1) << table;
    // Stock rows whose product is missing survive the left join with a null p.Id, so the count
    // must be zero.
    EXPECT_EQ(count(db, "select count(*) from tbl_app_existencias e left join Tbl_App_Productos p "
                        "on p.Id = e.Producto where p.Id is null"),
              0);
    EXPECT_GE(count(db, "select count(*) from tbl_app_existencias"), 10);
    // A bank balance is the sum of its movements.
    EXPECT_EQ(db.query("select Saldo from Tbl_App_CuentasBancos").first().money("Saldo"),
              db.query("select sum(Cantidad) as s from Tbl_App_Bancos").first().money("s"));
    EXPECT_EQ(db.scalar("select Valor from Tbl_App_Configuracion where Id = 70").toString(), "16");
    EXPECT_FALSE(db.query("select NombreEmpresa from View_App_Datos")
                     .first()
                     .text("NombreEmpresa")
                     .isEmpty());
    for (const char* category : {"Gastos", "Pago a proveedores"})
        EXPECT_EQ(count(db, QStringLiteral("select count(*) from tbl_app_categoriasfinanzas "
                                           "where Categoria = '%1'")
                                .arg(QLatin1String(category))),
                  1);
}

TEST(DemoShop, CommandLineLaysTheSampleShop)
{
    // On PostgreSQL the command always makes the one business database of the
    // server, which InitDatabaseTest makes at the same time; the sample shop
    // itself is checked on PostgreSQL by FillsASellableShop.
    if (TestDatabase::onPostgres())
        GTEST_SKIP() << "the server's business database belongs to InitDatabaseTest";
    const QTemporaryDir home;
    const QString place = home.path() + "/datos/";
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child process gets the temporary directory as NOPALIA_HOME, and that directory is
    // removed when home goes out of scope.
    env.insert("NOPALIA_HOME", home.path());
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(NOPALIA_BINARY),
            {"--init-db", place, "--admin-user", "dueña", "--demo"});
    // The admin password goes in on stdin. Closing the write channel signals end of input so the
    // process does not wait for more.
    p.write("Tienda 2024\n");
    p.closeWriteChannel();
    // Waits up to 120000 ms, two minutes. A timeout stops the test before any database checks run.
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // Resolves the same path that was passed to --init-db.
    const auto where = data::DatabaseLocation::resolve(place);
    {
        // The inner scope destroys the connection before home, so the database is closed before
        // its directory is removed.
        auto db = where.open({});
        EXPECT_GE(db->scalar("select count(*) from Tbl_App_Productos").toInt(), 200);
        const auto admin = db->query("select * from Tbl_App_Usuarios where Usuario = ?", {"dueña"});
        ASSERT_EQ(admin.size(), 1);
        // The stored Password is a hash, so it is checked with matches against the text written on
        // stdin.
        EXPECT_TRUE(data::PasswordHash::matches(admin.first().text("Password"), "Tienda 2024"));
    }
}

} // namespace
