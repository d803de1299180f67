/*
 * Tests data::Workstation's settings store across two databases: the shared business database t,
 * attached with setCnn, and a separate configuration database, attached with setCnn2. Each test
 * gets its own temporary folder as the workstation folder and fresh connections, so writes made
 * through t.db() or configuration->db() are seen by the workstation. The tests cover which
 * database each setting is read from and written to, a load stopping at a malformed row, and the
 * stamping password sealed with a key file in that folder. They also cover permission checks read
 * live and the merchandise snapshot.
 */
#include "TestDatabase.h"

#include "data/DbError.h"
#include "data/SqliteConnection.h"
#include "data/Workstation.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace nopalia;
using nopalia::test::TestDatabase;

namespace {

// A workstation whose business database is the test database and whose
// configuration database is a separate SQLite file, as on a register that
// shares the business database with others.
class SettingsStoreTest : public ::testing::Test
{
protected:
    // Members are built in declaration order, so folder and t exist before ws, and configuration
    // is created in the body before setCnn2 uses it; ws is destroyed first, before the databases
    // its connections point at.
    SettingsStoreTest() : ws(folder.path() + u'/')
    {
        ws.setCnn(t.openAnother());
        configuration = std::make_unique<TestDatabase>();
        ws.setCnn2(configuration->openAnother());
    }

    QTemporaryDir folder;
    TestDatabase t;
    std::unique_ptr<TestDatabase> configuration;
    data::Workstation ws;
};

TEST_F(SettingsStoreTest, PrintingSettingsComeFromTheWorkstationDatabaseOnly)
{
    // Rows 53 and 2 get different values in each database: the copies setting must come from the
    // configuration database and the company name from the business one. Row 42's printer comes
    // from the configuration database and row 70's IVA from the business one.
    t.db().exec("update Tbl_App_Configuracion set Valor = '3' where Id = 53");
    configuration->db().exec("update Tbl_App_Configuracion set Valor = '2' where Id = 53");
    configuration->db().exec(
        "update Tbl_App_Configuracion set Valor = 'EPSON TM-T20' where Id = 42");
    configuration->db().exec(
        "update Tbl_App_Configuracion set Valor = 'Otra Empresa' where Id = 2");
    t.db().exec("update Tbl_App_Configuracion set Valor = 'Abarrotes Lupita' where Id = 2");
    t.db().exec("update Tbl_App_Configuracion set Valor = '16' where Id = 70");
    ws.settings().loadAll();
    EXPECT_EQ(ws.settings().whole(data::Setting::CopiasVenta), 2);
    EXPECT_EQ(ws.settings().print(data::PrintedDocument::Venta).printer, "EPSON TM-T20");
    EXPECT_EQ(ws.settings().text(data::Setting::NombreEmpresa), "Abarrotes Lupita");
    EXPECT_DOUBLE_EQ(ws.settings().decimal(data::Setting::IVA), 16.0);
}

TEST_F(SettingsStoreTest, ANonWholeNumberStopsTheReadAtItsRow)
{
    t.db().exec("update Tbl_App_Configuracion set Valor = 'Mi Tienda' where Id = 2");
    // Row 26 holds text where a whole number is read. loadBusiness throws there: the name from row
    // 2, read earlier, is kept, while AnchoPrecio, whose row comes later, stays 0 despite row 27
    // holding '40'.
    t.db().exec("update Tbl_App_Configuracion set Valor = 'ancho' where Id = 26");
    t.db().exec("update Tbl_App_Configuracion set Valor = '40' where Id = 27");
    EXPECT_THROW(ws.settings().loadBusiness(), data::DbError);
    EXPECT_EQ(ws.settings().text(data::Setting::NombreEmpresa),
              "Mi Tienda");                                        // read before the bad row
    EXPECT_EQ(ws.settings().whole(data::Setting::AnchoPrecio), 0); // after it: never read
}

TEST_F(SettingsStoreTest, WritingStoresTextAsTypedInTheRightDatabase)
{
    // The apostrophe is stored verbatim. The company name lands in business row 2 and the sales
    // mode in configuration row 54, while business row 54 keeps its "0".
    ws.settings().write(data::Setting::NombreEmpresa, QStringLiteral("Farmacia O'Neil"));
    ws.settings().write(data::Setting::ModoVenta, QStringLiteral("1"));
    EXPECT_EQ(t.db().scalar("select Valor from Tbl_App_Configuracion where Id = 2").toString(),
              "Farmacia O'Neil");
    EXPECT_EQ(configuration->db()
                  .scalar("select Valor from Tbl_App_Configuracion where Id = 54")
                  .toString(),
              "1");
    EXPECT_EQ(t.db().scalar("select Valor from Tbl_App_Configuracion where Id = 54").toString(),
              "0");
    EXPECT_EQ(ws.settings().readStored(data::Setting::NombreEmpresa), "Farmacia O'Neil");
    // Missing rows are never created.
    ws.settings().write(data::Setting(999), QStringLiteral("x"));
    EXPECT_EQ(t.db().scalar("select count(*) from Tbl_App_Configuracion where Id = 999").toInt(),
              0);
}

TEST_F(SettingsStoreTest, TheStampingPasswordIsSealedAtRestAndClearValuesStillRead)
{
    // Row 73 must not hold the clear text, yet readStored and loadBusiness both give it back.
    // Sealing leaves a nopalia.key file in the workstation folder that group and others cannot
    // read.
    ws.settings().write(data::Setting::PasswordTimbrado, QStringLiteral("s3cr3t'o"));
    const QString stored =
        t.db().scalar("select Valor from Tbl_App_Configuracion where Id = 73").toString();
    EXPECT_FALSE(stored.contains("s3cr3t"));
    EXPECT_EQ(ws.settings().readStored(data::Setting::PasswordTimbrado), "s3cr3t'o");
    ws.settings().loadBusiness();
    EXPECT_EQ(ws.settings().text(data::Setting::PasswordTimbrado), "s3cr3t'o");
    const auto keyFile = QFileInfo(folder.filePath("nopalia.key"));
    ASSERT_TRUE(keyFile.exists());
    EXPECT_FALSE(keyFile.permissions() & (QFile::ReadGroup | QFile::ReadOther));

    // A clear value already in row 73, not sealed, is still read as it stands.
    t.db().exec("update Tbl_App_Configuracion set Valor = 'clave-antigua' where Id = 73");
    EXPECT_EQ(ws.settings().readStored(data::Setting::PasswordTimbrado), "clave-antigua");
}

TEST_F(SettingsStoreTest, RightsAreReadLiveEveryTime)
{
    // A new user starts with no rights.
    const qint64 cajero = t.db().insertRow("Tbl_App_Usuarios", {{"Usuario", "cajero"}});
    ws.setIdUsuario(int(cajero));
    EXPECT_FALSE(ws.TienePermiso(data::Right::Productos));
    auto other = t.openAnother(); // granted from another register
    // A right granted through another connection is seen at the next check, so rights are queried
    // each time rather than cached; an ungranted right stays false.
    other->exec("insert into tbl_app_permisos (Usuario, Modulo) values (?, ?)",
                {cajero, int(data::Right::Productos)});
    EXPECT_TRUE(ws.TienePermiso(data::Right::Productos));
    EXPECT_FALSE(ws.TienePermiso(data::Right::NuevoProducto));
}

TEST_F(SettingsStoreTest, MerchandiseSnapshotAppendsOneRowPerFamily)
{
    // Family 1 is worth 2 × 3 = 6 pesos and family 2 is worth 1 × 5 = 5. RegistraMercancias
    // appends one dated row per family to Tbl_Hist_Mercancias.
    t.db().insertRow("Tbl_App_Productos",
                     {{"Familia", 1},
                      {"Existencia", 2.0},
                      {"Costo", QVariant::fromValue(core::Money::fromPesos(3))}});
    t.db().insertRow("Tbl_App_Productos",
                     {{"Familia", 2},
                      {"Existencia", 1.0},
                      {"Costo", QVariant::fromValue(core::Money::fromPesos(5))}});
    ws.RegistraMercancias();
    const auto rows =
        t.db().query("select familia, total, fecha from Tbl_Hist_Mercancias order by familia");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].money("total"), core::Money::fromPesos(6));
    EXPECT_EQ(rows[1].money("total"), core::Money::fromPesos(5));
    EXPECT_TRUE(rows[0].dateTime("fecha").isValid());
}

} // namespace
