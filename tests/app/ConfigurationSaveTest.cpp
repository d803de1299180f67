/*
 * Checks how the configuration save routines split settings between two databases, refuse bad
 * input and respect user rights, using two real test databases. The fixture gives a workstation
 * one connection to a business database and another to a configuration database, signs in as user
 * 1 and loads every setting into memory. Each test builds a ConfigurationForm, or calls a user,
 * discount or appearance routine, and then compares the Tbl_App_Configuracion rows of both
 * databases with a snapshot and reads the in-memory SettingsStore. Writing through the test's own
 * connection stands for another workstation, whose changes the workstation does not see in memory.
 */
#include "TestDatabase.h"

#include "app/ConfigurationSave.h"
#include "app/ConnectionSecurity.h"
#include "app/DiscountOffers.h"
#include "app/UserAccounts.h"
#include "app/UserAppearance.h"
#include "data/DbError.h"
#include "data/PasswordHash.h"
#include "data/Workstation.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace nopalia;
using app::ConfigurationForm;
using data::Setting;
using nopalia::test::TestDatabase;

namespace {

// A workstation signed in as the administrator (user 1, every right) over
// a business database and a separate configuration database, as on a
// register that shares the business database with others.
class ConfigurationSaveTest : public ::testing::Test
{
protected:
    // Members are built in declaration order, so folder exists before ws is given its path with a
    // trailing slash; moving ws above folder would hand it the path of a directory not yet built.
    ConfigurationSaveTest() : ws(folder.path() + u'/')
    {
        // Each database gives the workstation a connection of its own, so business.db() and
        // configuration.db() stay free for the test to read and to write behind the workstation's
        // back.
        ws.setCnn(business.openAnother());
        ws.setCnn2(configuration.openAnother());
        ws.setIdUsuario(1);
        // Loading now fixes the in-memory baseline that later checks compare against: a value that
        // changes in memory after a save was put there by the save itself.
        ws.settings().loadAll();
    }

    // Every Valor of a database, by setting number.
    static std::map<int, QString> stored(TestDatabase& db)
    {
        // Keyed by Id, so two snapshots compare row by row with EXPECT_EQ, and an added, missing
        // or changed row makes them differ.
        std::map<int, QString> values;
        for (const data::Row& r :
             db.db().query("select Id, Valor from Tbl_App_Configuracion order by Id"))
            values[r.toInt("Id")] = r.text("Valor");
        return values;
    }
    static QString stored(TestDatabase& db, Setting id)
    {
        // Reads one setting's stored text from the given database, for checks that care about a
        // single row.
        return db.db()
            .scalar("select Valor from Tbl_App_Configuracion where Id = ?", {int(id)})
            .toString();
    }
    // What another workstation writes meanwhile.
    void changeElsewhere(Setting id, const QString& value)
    {
        // Goes through the test's connection and not through ws, so the workstation's in-memory
        // copy still holds the value it loaded at start.
        business.db().exec("update Tbl_App_Configuracion set Valor = ? where Id = ?",
                           {value, int(id)});
    }

    // Fills every panel with accepted values, so a test can spoil one box and expect the whole
    // save to be refused; index 1 of the sales boxes is the row-height box.
    static ConfigurationForm allPanels()
    {
        ConfigurationForm form;
        app::SalesScreenPanel sales;
        // The padded " 30 " shows that boxes are trimmed before the whole-number check; it is
        // stored as "30".
        sales.boxes = {{Setting::TamanoLetra, "Tamaño de Letra", "14"},
                       {Setting::AlturaRenglon, "Altura Renglón", " 30 "},
                       {Setting::AnchoProducto, "Producto", "320"},
                       {Setting::PesoEnteros, "Peso - Enteros", "2"}};
        sales.activarPLU = true;
        form.salesScreen = sales;
        form.noBloquearSinExistencias = true;
        // The braces give the chosen picture file, the top and left margin boxes and the
        // transparency tick; the tick is stored as "Si" or "No" rather than 1 or 0.
        form.pictures =
            app::PicturesPanel{QString("/srv/logo.png"),
                               {Setting::LogotipoMargenSuperior, "Margen Superior", "15"},
                               {Setting::LogotipoMargenIzquierdo, "Margen Izquierdo", "4"},
                               true};
        form.actualizador = true;
        form.company = QList<app::SettingText>{{Setting::NombreEmpresa, "Abarrotes Lupita"},
                                               {Setting::RFC, "LUPA800101ABC"}};
        form.messages = {{Setting::MensajeTicket1, "Gracias por su compra"},
                         {Setting::MensajeCotizacion2, "Vigencia 15 días"}};
        // Each ticket row is document, print, preview, mini format, printer and copies. Venta
        // prints without preview in full format, so it stores mode 1 and format 2; Corte prints
        // with preview in mini format, so it stores mode 2 and format 1.
        form.tickets = {{data::PrintedDocument::Venta, true, false, false, "EPSON TM-T20", 2},
                        {data::PrintedDocument::Corte, true, true, true, "Laser", 1}};
        return form;
    }

    QTemporaryDir folder;
    TestDatabase business;
    TestDatabase configuration;
    data::Workstation ws;
};

TEST_F(ConfigurationSaveTest, PanelsNotShownKeepWhatAnotherWorkstationStored)
{
    // Settings of the company, pictures, updater, stock and sales-screen panels; the form below
    // leaves all those panels unset, so a save must not rewrite them from the workstation's stale
    // memory.
    const QList<Setting> panelSettings = {Setting::NombreEmpresa,
                                          Setting::Direccion1,
                                          Setting::Contacto5,
                                          Setting::RazonSocial,
                                          Setting::RFC,
                                          Setting::Logotipo,
                                          Setting::LogotipoMargenSuperior,
                                          Setting::LogotipoTransparente,
                                          Setting::Actualizador,
                                          Setting::NoBloquearSinExistencias,
                                          Setting::TamanoLetra,
                                          Setting::AnchoCantidad,
                                          Setting::PLUPosicion,
                                          Setting::ActivarPLU};
    // "7" is only a marker the workstation never loaded, so finding it after the save proves the
    // row was not written.
    for (Setting s : panelSettings)
        changeElsewhere(s, "7");
    ConfigurationForm form;
    form.messages = {{Setting::MensajeTicket1, "Vuelva pronto"}};
    form.tickets = {{data::PrintedDocument::Venta, true, true, true, "Caja", 3}};

    // save returns an empty text on success and the refusal's message otherwise; ASSERT stops the
    // test before it checks rows that a refused save never wrote.
    ASSERT_EQ(app::ConfigurationSave::save(ws, form), "");

    for (Setting s : panelSettings)
        EXPECT_EQ(stored(business, s), "7") << int(s);
    EXPECT_EQ(stored(business, Setting::MensajeTicket1), "Vuelva pronto");
    // The Venta row ticks print and preview, which maps to mode 2, and it lands in the
    // workstation's configuration database, not the business one.
    EXPECT_EQ(stored(configuration, Setting::ModoVenta), "2");
}

TEST_F(ConfigurationSaveTest, EachSettingGoesToItsDatabaseAndTheRunningValuesFollow)
{
    // Snapshots of both databases, so that once the expected rows are put back in the copies, any
    // remaining difference points to an unexpected write.
    const auto businessBefore = stored(business);
    const auto configurationBefore = stored(configuration);
    ASSERT_EQ(app::ConfigurationSave::save(ws, allPanels()), "");

    // Rows the form should put in the shared business database; ticks become "1", except the
    // transparency tick, which becomes "Si".
    const std::map<Setting, QString> businessRows = {
        {Setting::TamanoLetra, "14"},
        {Setting::AlturaRenglon, "30"},
        {Setting::AnchoProducto, "320"},
        {Setting::PesoEnteros, "2"},
        {Setting::ActivarPLU, "1"},
        {Setting::NoBloquearSinExistencias, "1"},
        {Setting::Logotipo, "/srv/logo.png"},
        {Setting::LogotipoMargenSuperior, "15"},
        {Setting::LogotipoMargenIzquierdo, "4"},
        {Setting::LogotipoTransparente, "Si"},
        {Setting::Actualizador, "1"},
        {Setting::NombreEmpresa, "Abarrotes Lupita"},
        {Setting::RFC, "LUPA800101ABC"},
        {Setting::MensajeTicket1, "Gracias por su compra"},
        {Setting::MensajeCotizacion2, "Vigencia 15 días"}};
    // Print settings belong to the register and land in the configuration database, worked out
    // from the ticket rows of allPanels.
    const std::map<Setting, QString> workstationRows = {
        {Setting::FormatoVenta, "2"}, {Setting::ImpresoraVenta, "EPSON TM-T20"},
        {Setting::CopiasVenta, "2"},  {Setting::ModoVenta, "1"},
        {Setting::FormatoCorte, "1"}, {Setting::ImpresoraCorte, "Laser"},
        {Setting::CopiasCorte, "1"},  {Setting::ModoCorte, "2"}};
    auto businessAfter = stored(business);
    auto configurationAfter = stored(configuration);
    for (const auto& [s, value] : businessRows) {
        EXPECT_EQ(businessAfter[int(s)], value) << int(s);
        // Putting the old value back leaves only unexpected changes for the whole-map comparison;
        // at() also fails the test if the row did not exist before the save.
        businessAfter[int(s)] = businessBefore.at(int(s));
    }
    for (const auto& [s, value] : workstationRows) {
        EXPECT_EQ(configurationAfter[int(s)], value) << int(s);
        configurationAfter[int(s)] = configurationBefore.at(int(s));
    }
    // Nothing else was touched, on either side.
    EXPECT_EQ(businessAfter, businessBefore);
    EXPECT_EQ(configurationAfter, configurationBefore);

    // Most saved values take effect in memory at once, and they are read back as numbers, ticks or
    // text.
    const data::SettingsStore& s = ws.settings();
    EXPECT_EQ(s.whole(Setting::AlturaRenglon), 30);
    EXPECT_TRUE(s.flag(Setting::ActivarPLU));
    EXPECT_TRUE(s.flag(Setting::NoBloquearSinExistencias));
    EXPECT_EQ(s.text(Setting::NombreEmpresa), "Abarrotes Lupita");
    EXPECT_EQ(s.text(Setting::MensajeTicket1), "Gracias por su compra");
    EXPECT_EQ(s.print(data::PrintedDocument::Venta).printer, "EPSON TM-T20");
    EXPECT_EQ(s.print(data::PrintedDocument::Corte).mode, 2);
    // The picture and the updater count from the next start.
    EXPECT_EQ(s.text(Setting::Logotipo), "");
    EXPECT_FALSE(s.yes(Setting::LogotipoTransparente));
    EXPECT_NE(s.text(Setting::Actualizador), "1");
}

TEST_F(ConfigurationSaveTest, PicturesWithoutAChosenFileKeepTheStoredPicture)
{
    // A path stored by another workstation, which the form must keep because the panel carries no
    // chosen file.
    changeElsewhere(Setting::Logotipo, "/srv/fondo.jpg");
    ConfigurationForm form;
    // std::nullopt means no file was chosen; the margin boxes and the unticked transparency box
    // are still written.
    form.pictures = app::PicturesPanel{std::nullopt,
                                       {Setting::LogotipoMargenSuperior, "Margen Superior", "8"},
                                       {Setting::LogotipoMargenIzquierdo, "Margen Izquierdo", "9"},
                                       false};
    ASSERT_EQ(app::ConfigurationSave::save(ws, form), "");
    EXPECT_EQ(stored(business, Setting::Logotipo), "/srv/fondo.jpg");
    EXPECT_EQ(stored(business, Setting::LogotipoMargenSuperior), "8");
    EXPECT_EQ(stored(business, Setting::LogotipoMargenIzquierdo), "9");
    // An unticked transparency box is written as "No", not left alone and not stored as 0.
    EXPECT_EQ(stored(business, Setting::LogotipoTransparente), "No");
}

TEST_F(ConfigurationSaveTest, PrintBoxesAndFormatChoiceMapToModeAndFormat)
{
    // Each case pairs the three ticks with the mode and format they must produce.
    struct Case
    {
        bool print, preview, mini;
        const char* mode;
        const char* format;
    };
    // Worked through: print off gives mode 0 whatever the preview; print on gives 1, or 2 with
    // preview; the mini tick gives format 1, else 2. The same databases carry over between cases,
    // so each save overwrites the last.
    for (const Case c : {Case{false, false, true, "0", "1"}, Case{false, true, false, "0", "2"},
                         Case{true, false, true, "1", "1"}, Case{true, true, false, "2", "2"}}) {
        ConfigurationForm form;
        form.tickets = {{data::PrintedDocument::Apartado, c.print, c.preview, c.mini, "P", 4}};
        ASSERT_EQ(app::ConfigurationSave::save(ws, form), "");
        EXPECT_EQ(stored(configuration, Setting::ModoApartado), c.mode);
        EXPECT_EQ(stored(configuration, Setting::FormatoApartado), c.format);
        // The other controls are written as shown, even with printing off.
        EXPECT_EQ(stored(configuration, Setting::ImpresoraApartado), "P");
        EXPECT_EQ(stored(configuration, Setting::CopiasApartado), "4");
    }
}

TEST_F(ConfigurationSaveTest, ABoxThatIsNoWholeNumberIsNamedAndNothingIsWritten)
{
    // Empty, blank, letters, a decimal, a thousands separator, and 99,999,999,999, which is past
    // the largest 32-bit int of 2,147,483,647; each must be refused before any row is written.
    for (const char* bad : {"", " ", "12a", "3.5", "1,000", "99999999999"}) {
        // The same text is tried in a sales-screen box and in a picture margin, so the boxes of
        // both panels are held to the same rule.
        for (const bool inPictures : {false, true}) {
            ConfigurationForm form = allPanels();
            if (inPictures)
                form.pictures->left.text = bad;
            else
                form.salesScreen->boxes[1].text = bad;
            const auto businessBefore = stored(business);
            const auto configurationBefore = stored(configuration);
            // The refusal names the box by its caption, as notWhole builds it, so the user knows
            // which box to correct.
            EXPECT_EQ(app::ConfigurationSave::save(ws, form),
                      app::ConfigurationSave::notWhole(inPictures ? "Margen Izquierdo"
                                                                  : "Altura Renglón"))
                << bad;
            // Neither database changed, so every box is checked before the first write; the
            // in-memory name check below shows memory was not updated either.
            EXPECT_EQ(stored(business), businessBefore) << bad;
            EXPECT_EQ(stored(configuration), configurationBefore) << bad;
            EXPECT_EQ(ws.settings().text(Setting::NombreEmpresa),
                      businessBefore.at(int(Setting::NombreEmpresa)));
        }
    }
}

TEST_F(ConfigurationSaveTest, ANumberOutsideWhatItsSettingCanMeanIsRefusedAndNothingIsWritten)
{
    // Each case gives a box, its caption, a text that is a whole number but out of range, and the
    // range that outOfRange must report.
    const struct
    {
        Setting setting;
        const char* caption;
        const char* text;
        int min;
        int max;
    } cases[] = {
        {Setting::AlturaRenglon, "Altura Renglón", "-5", 0, 300},
        {Setting::TamanoLetra, "Tamaño de Letra", "500", 0, 72},
        {Setting::AnchoProducto, "Producto", "-1", 0, 3000},
        {Setting::PesoEnteros, "Peso - Enteros", "-2", 0, 50},
        {Setting::LogotipoMargenIzquierdo, "Margen Izquierdo", "-4", 0, 10000},
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE tags any failure inside the loop with the caption of its case.
        SCOPED_TRACE(c.caption);
        ConfigurationForm form = allPanels();
        if (c.setting == Setting::LogotipoMargenIzquierdo)
            form.pictures->left.text = c.text;
        else
            form.salesScreen->boxes.append({c.setting, c.caption, c.text});
        const auto businessBefore = stored(business);
        EXPECT_EQ(app::ConfigurationSave::save(ws, form),
                  app::ConfigurationSave::outOfRange(c.caption, c.min, c.max));
        EXPECT_EQ(stored(business), businessBefore);
    }
    // The edges themselves are kept.
    ConfigurationForm form = allPanels();
    // Bounds are inclusive: 0 for row height and 72 for letter size are accepted. Because "72"
    // follows the "14" box for the same setting, the stored "72" shows that the later box wins.
    form.salesScreen->boxes.append({Setting::AlturaRenglon, "Altura Renglón", "0"});
    form.salesScreen->boxes.append({Setting::TamanoLetra, "Tamaño de Letra", "72"});
    EXPECT_EQ(app::ConfigurationSave::save(ws, form), QString());
    EXPECT_EQ(stored(business, Setting::TamanoLetra), "72");
}

TEST_F(ConfigurationSaveTest, AFailingConfigurationDatabaseKeepsTheBusinessWritesOnly)
{
    // Renaming the Valor column makes every write to the configuration database fail while the
    // business database still works.
    configuration.db().exec("alter table Tbl_App_Configuracion rename column Valor to Otro");
    // The failure comes out as a thrown DbError, not as a returned message.
    EXPECT_THROW(app::ConfigurationSave::save(ws, allPanels()), data::DbError);
    // The company name was written to the business database first and stays committed even though
    // the second database failed.
    EXPECT_EQ(stored(business, Setting::NombreEmpresa), "Abarrotes Lupita");
}

TEST_F(ConfigurationSaveTest, AFailureHalfwayLeavesNothingOfThatDatabase)
{
    // The business database refuses the RFC, written after the sales
    // screen, inventory, pictures and company name.
    if (TestDatabase::onPostgres()) {
        // On PostgreSQL a trigger must call a function, so the refusal lives in a plpgsql function
        // that raises an exception for the row with Id 16.
        business.db().execScript(
            "create function refuse_rfc() returns trigger as $$ begin "
            "if new.Id = 16 then raise exception 'RFC rechazado'; end if; return new; end; "
            "$$ language plpgsql");
        business.db().execScript(
            "create trigger refuse_rfc before update on "
            "Tbl_App_Configuracion for each row execute function refuse_rfc()");
    } else {
        // The file database takes the condition and RAISE(ABORT) in the trigger itself.
        business.db().execScript(
            "create trigger refuse_rfc before update on Tbl_App_Configuracion "
            "when new.Id = 16 begin select raise(abort, 'RFC rechazado'); end");
    }
    const auto businessBefore = stored(business);
    const auto configurationBefore = stored(configuration);
    const QString nameInMemory = ws.settings().text(Setting::NombreEmpresa);
    EXPECT_THROW(app::ConfigurationSave::save(ws, allPanels()), data::DbError);
    // Every earlier business write was undone along with the refused one, so the business writes
    // stand or fall together.
    EXPECT_EQ(stored(business), businessBefore);
    // The configuration database comes after; it is not reached.
    EXPECT_EQ(stored(configuration), configurationBefore);
    // Memory still holds the loaded values, because the save updates memory only after the
    // databases accept everything; the row height, 30 in the form, still reads 0.
    EXPECT_EQ(ws.settings().text(Setting::NombreEmpresa), nameInMemory);
    EXPECT_EQ(ws.settings().whole(Setting::AlturaRenglon), 0);
}

TEST_F(ConfigurationSaveTest, EveryChangeNeedsTheConfigurationRight)
{
    // A clerk who holds a Configuraciones row but, as the last check shows, not
    // ConfiguracionGeneral.
    const int clerk = int(business.db().insertRow(
        "Tbl_App_Usuarios", {{"Nombre", "Cajero"}, {"Usuario", "cajero"}, {"Password", "x"}}));
    business.db().exec("insert into tbl_app_permisos (Usuario, Modulo, Opcion) values (?, ?, 0)",
                       {clerk, int(data::Right::Configuraciones)});
    // Switching the signed-in user makes every routine below check the clerk's rights.
    ws.setIdUsuario(clerk);
    const auto before = stored(business);
    app::UserAccounts users(ws);
    app::UserAccount someone{0, "Otro", "otro", false};
    app::DiscountOffer offer{0, "Mayoreo", 0};
    // Each routine answers SinPermiso, and the counts below confirm that none of them wrote: the
    // two users are the administrator and the clerk, and no discount offer exists.
    EXPECT_EQ(app::ConfigurationSave::save(ws, allPanels()), data::Workstation::SinPermiso);
    EXPECT_EQ(app::ConfigurationSave::saveFlag(ws, Setting::PedirCantidad, true),
              data::Workstation::SinPermiso);
    EXPECT_EQ(users.save(someone, "clave"), data::Workstation::SinPermiso);
    EXPECT_EQ(users.setGranted(clerk, int(data::Right::ConfiguracionGeneral), true),
              data::Workstation::SinPermiso);
    EXPECT_EQ(users.remove(clerk), data::Workstation::SinPermiso);
    EXPECT_EQ(app::DiscountOffers(ws).save(offer, "10"), data::Workstation::SinPermiso);
    EXPECT_EQ(stored(business), before);
    EXPECT_EQ(business.db().scalar("select count(*) from Tbl_App_Usuarios").toInt(), 2);
    EXPECT_EQ(business.db().scalar("select count(*) from Tbl_App_Descuentos").toInt(), 0);
    EXPECT_FALSE(ws.TienePermiso(data::Right::ConfiguracionGeneral));
}

TEST_F(ConfigurationSaveTest, TheUsersLookIsKeptOnlyWithItsRights)
{
    // Estilo starts at 0, so the refused colour save can be seen leaving it there.
    const int clerk = int(business.db().insertRow(
        "Tbl_App_Usuarios",
        {{"Nombre", "Cajero"}, {"Usuario", "cajero"}, {"Password", "x"}, {"Estilo", 0}}));
    ws.setIdUsuario(clerk);
    auto grant = [&](data::Right right) {
        business.db().exec(
            "insert into tbl_app_permisos (Usuario, Modulo, Opcion) values (?, ?, 0)",
            {clerk, int(right)});
    };
    // Apariencia alone is not enough: the colours and the background each need their own right.
    grant(data::Right::Apariencia);
    // Without the colours' own right, and without the background's.
    EXPECT_EQ(app::UserAppearance::saveColour(ws, 2), data::Workstation::SinPermiso);
    EXPECT_EQ(app::UserAppearance::saveBackground(ws, "/srv/fondo.png"),
              data::Workstation::SinPermiso);
    EXPECT_EQ(app::UserAppearance::of(ws)->estilo, 0);
    EXPECT_TRUE(app::UserAppearance::of(ws)->fondoPantalla.isEmpty());

    grant(data::Right::Colores);
    grant(data::Right::ImagenDeFondo);
    EXPECT_EQ(app::UserAppearance::saveColour(ws, 2), QString());
    EXPECT_EQ(app::UserAppearance::saveBackground(ws, "/srv/fondo.png"), QString());
    // A path longer than its column is refused, never cut.
    EXPECT_FALSE(app::UserAppearance::saveBackground(
                     ws, "/" + QString(app::UserAppearance::MaxPathLength, 'a'))
                     .isEmpty());
    EXPECT_EQ(app::UserAppearance::of(ws)->estilo, 2);
    EXPECT_EQ(app::UserAppearance::of(ws)->fondoPantalla, "/srv/fondo.png");
}

TEST_F(ConfigurationSaveTest, AServerWhoseCertificateIsNotCheckedIsSaidToBeUnverified)
{
    // Of these modes, only verify-full checks the server's certificate and host name, so the other
    // two must warn on a server connection.
    for (const char* mode : {"prefer", "require", "verify-full"}) {
        SCOPED_TRACE(mode);
        data::DatabaseAccess access(ws.databaseAccess());
        access.sslMode = QString::fromLatin1(mode);
        ws.setDatabaseAccess(access);
        const QString warning = app::unverifiedConnectionWarning(ws);
        // A local file has no connection to verify.
        const bool unverified =
            TestDatabase::onPostgres() && QByteArray(mode) != QByteArray("verify-full");
        EXPECT_EQ(!warning.isEmpty(), unverified) << warning.toStdString();
        if (unverified) {
            // The warning quotes the mode in the sslmode=... form, so the user sees which setting
            // to change.
            EXPECT_TRUE(warning.contains(QStringLiteral("sslmode=%1").arg(mode)));
        }
    }
}

TEST_F(ConfigurationSaveTest, TicksThatCountAtOnceWriteOneOrZero)
{
    // Saving on and then off shows both values being written, the second overwriting the first.
    for (const bool on : {true, false}) {
        ASSERT_EQ(app::ConfigurationSave::saveFlag(ws, Setting::NoProcesarSinTotalPagado, on), "");
        EXPECT_EQ(stored(business, Setting::NoProcesarSinTotalPagado), on ? "1" : "0");
        // Unlike the form's picture and updater settings, this flag takes effect in memory
        // straight away.
        EXPECT_EQ(ws.settings().flag(Setting::NoProcesarSinTotalPagado), on);
    }
}

// Users and their rights, edited by the administrator.
using UserAccountsTest = ConfigurationSaveTest;

TEST_F(UserAccountsTest, APasswordIsStoredHashedAndAUserWithoutOneIsRefused)
{
    app::UserAccounts users(ws);
    app::UserAccount maria{0, "María López", "maria", false};
    // A new user with no password is refused and keeps id 0, so nothing was inserted.
    EXPECT_EQ(users.save(maria, ""), app::UserAccounts::PasswordRequired);
    EXPECT_EQ(maria.id, 0);
    ASSERT_EQ(users.save(maria, "Caja#2024"), "");
    // Saving fills in the new id, which must be above 1, the administrator's.
    ASSERT_GT(maria.id, 1);
    auto password = [&] {
        return business.db()
            .scalar("select Password from Tbl_App_Usuarios where Id = ?", {maria.id})
            .toString();
    };
    // The column holds a hash, never the typed text, and the hash matches the password.
    EXPECT_TRUE(data::PasswordHash::isHashed(password()));
    EXPECT_TRUE(data::PasswordHash::matches(password(), "Caja#2024"));
    // Fecha is filled in on insert.
    EXPECT_EQ(business.db()
                  .scalar("select Fecha from Tbl_App_Usuarios where Id = ?", {maria.id})
                  .isNull(),
              false);

    // Renaming without typing a password keeps it; typing one replaces it.
    maria.nombre = "María L.";
    // An empty password for an existing user with a stored hash means the hash is kept.
    ASSERT_EQ(users.save(maria, ""), "");
    EXPECT_TRUE(data::PasswordHash::matches(password(), "Caja#2024"));
    ASSERT_EQ(users.save(maria, "nueva"), "");
    EXPECT_TRUE(data::PasswordHash::matches(password(), "nueva"));
    EXPECT_FALSE(data::PasswordHash::matches(password(), "Caja#2024"));

    // A user whose password was emptied elsewhere must be given one.
    business.db().exec("update Tbl_App_Usuarios set Password = '' where Id = ?", {maria.id});
    // With the stored password now empty, an empty entry can no longer mean "keep", so it is
    // refused.
    EXPECT_EQ(users.save(maria, ""), app::UserAccounts::PasswordRequired);

    app::UserAccount twin{0, "Otra María", "maria", false};
    // A duplicate login name, a 51-character login and an empty login are each refused with their
    // own message.
    EXPECT_EQ(users.save(twin, "x"), app::UserAccounts::UsuarioTaken);
    app::UserAccount longUsuario{0, "Largo", QString(51, u'u'), false};
    EXPECT_EQ(users.save(longUsuario, "x"), app::UserAccounts::TooLong);
    app::UserAccount nameless{0, "Sin usuario", "", false};
    EXPECT_EQ(users.save(nameless, "x"), app::UserAccounts::UsuarioRequired);

    const QList<app::UserAccount> listed = users.all();
    // Two users, the administrator and María; none of the refused saves added a row.
    ASSERT_EQ(listed.size(), 2);
    const auto listedMaria = std::find_if(
        listed.begin(), listed.end(), [&](const app::UserAccount& u) { return u.id == maria.id; });
    ASSERT_NE(listedMaria, listed.end());
    EXPECT_EQ(listedMaria->nombre, "María L.");
    // The listing shows the renamed name, and hasPassword reflects the password emptied above.
    EXPECT_FALSE(listedMaria->hasPassword);
}

TEST_F(UserAccountsTest, UserOneIsNeverDeletedAndDeletingAnotherKeepsItsRights)
{
    app::UserAccounts users(ws);
    app::UserAccount pedro{0, "Pedro", "pedro", false};
    ASSERT_EQ(users.save(pedro, "p"), "");
    ASSERT_EQ(users.setGranted(pedro.id, int(data::Right::Productos), true), "");

    // User 1 cannot be deleted, and its row is still there afterwards.
    EXPECT_EQ(users.remove(1), app::UserAccounts::CannotDeleteFirst);
    EXPECT_EQ(business.db().scalar("select count(*) from Tbl_App_Usuarios where Id = 1").toInt(),
              1);
    ASSERT_EQ(users.remove(pedro.id), "");
    EXPECT_EQ(business.db().scalar("select count(*) from Tbl_App_Usuarios").toInt(), 1);
    // Deleting Pedro leaves his rights row in tbl_app_permisos: removing a user does not remove
    // its rights.
    EXPECT_EQ(business.db()
                  .scalar("select count(*) from tbl_app_permisos where Usuario = ?", {pedro.id})
                  .toInt(),
              1);
}

TEST_F(UserAccountsTest, RightsRoundTripForAnotherUser)
{
    app::UserAccounts users(ws);
    app::UserAccount ana{0, "Ana", "ana", false};
    ASSERT_EQ(users.save(ana, "a"), "");

    // Ids of the modules under padre that users.modules marks as granted to Ana.
    auto ticked = [&](int padre) {
        QList<int> ids;
        for (const app::ModuleChoice& m : users.modules(padre, ana.id))
            if (m.granted)
                ids << m.id;
        return ids;
    };
    const QList<app::ModuleChoice> top = users.modules(0, ana.id);
    ASSERT_FALSE(top.isEmpty());
    // A new user starts with nothing ticked at the top level.
    EXPECT_TRUE(ticked(0).isEmpty());
    // The administrator's own rights do not tick Ana's list.
    EXPECT_TRUE(ws.TienePermiso(data::Right::Productos));

    const int productos = int(data::Right::Productos);
    const int nuevo = int(data::Right::NuevoProducto);
    const QList<app::ModuleChoice> options = users.modules(productos, ana.id);
    ASSERT_TRUE(std::any_of(options.begin(), options.end(),
                            [&](const app::ModuleChoice& m) { return m.id == nuevo; }));
    ASSERT_EQ(users.setGranted(ana.id, productos, true), "");
    // Granting the same right again returns no error, and the module still appears only once in
    // the ticked list.
    ASSERT_EQ(users.setGranted(ana.id, productos, true), ""); // a second row is harmless
    ASSERT_EQ(users.setGranted(ana.id, nuevo, true), "");
    EXPECT_EQ(ticked(0), QList<int>{productos});
    EXPECT_EQ(ticked(productos), QList<int>{nuevo});

    // Revoking removes every row for the module, the duplicate included, as the count of 0 shows.
    ASSERT_EQ(users.setGranted(ana.id, productos, false), "");
    EXPECT_TRUE(ticked(0).isEmpty());
    EXPECT_EQ(business.db()
                  .scalar("select count(*) from tbl_app_permisos where Usuario = ? and Modulo = ?",
                          {ana.id, productos})
                  .toInt(),
              0);
    // The child right stays granted after its parent is revoked; revoking does not reach down the
    // tree.
    EXPECT_EQ(ticked(productos), QList<int>{nuevo});
}

TEST_F(ConfigurationSaveTest, DiscountOffersAreAddedChangedAndRemoved)
{
    app::DiscountOffers offers(ws);
    app::DiscountOffer mayoreo{0, "Mayoreo", 0};
    // Words, an empty box, a decimal, and -1 and 101, each just outside a percent, all get the
    // same NotWhole message.
    for (const char* bad : {"diez", "", "7.5", "-1", "101"})
        EXPECT_EQ(offers.save(mayoreo, bad), app::DiscountOffers::NotWhole) << bad;
    app::DiscountOffer longName{0, QString(51, u'x'), 0};
    EXPECT_EQ(offers.save(longName, "5"), app::DiscountOffers::NameTooLong);
    // Neither refusal stored an offer.
    EXPECT_TRUE(offers.all().isEmpty());
    ASSERT_EQ(offers.save(mayoreo, "10"), "");
    app::DiscountOffer socio{0, "Socio", 0};
    ASSERT_EQ(offers.save(socio, "5"), "");
    mayoreo.nombre = "Medio mayoreo";
    // Saving an offer that already has an id updates it rather than adding one; " 12 " is trimmed
    // and stored as 12.
    ASSERT_EQ(offers.save(mayoreo, " 12 "), "");
    // remove uses the id that save filled in.
    ASSERT_EQ(offers.remove(socio.id), "");
    const QList<app::DiscountOffer> left = offers.all();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].nombre, "Medio mayoreo");
    EXPECT_EQ(left[0].descuento, 12);
}

} // namespace
