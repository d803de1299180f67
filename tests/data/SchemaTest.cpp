/*
 * Tests data::Schema: that every declared table takes a row, what a newly created database holds,
 * and how older databases are upgraded with a backup copy and notices for the administrator. It
 * also checks that newer or foreign databases are refused, how duplicate user names are settled
 * during an upgrade, and the rules for creating a schema and adding its first user. Each test
 * builds its own TestDatabase, full or empty through Content::Empty, so no state passes between
 * tests. Checks that only make sense for SQLite's file are skipped on PostgreSQL.
 */
#include "TestDatabase.h"

#include "data/DbError.h"
#include "data/EngineError.h"
#include "data/FixedRows.h"
#include "data/PasswordHash.h"
#include "data/Schema.h"
#include "data/SqliteConnection.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace nopalia;
using nopalia::test::TestDatabase;

namespace {

TEST(Schema, EveryTableAcceptsARowWithEveryColumn)
{
    TestDatabase t;
    // Walks every declared table and builds one value per column from its declared type, so a type
    // the schema maps wrongly fails the insert.
    for (const data::TableDef& table : data::Schema::tables()) {
        data::Fields fields;
        for (const data::ColumnDef& c : table.columns) {
            QVariant v;
            switch (c.type) {
            case data::ColumnType::Identity:
                // Inside the switch, continue moves on to the next column, so Identity columns get
                // no field and are left for the database to fill.
                continue;
            case data::ColumnType::Key:
            case data::ColumnType::Integer:
                v = 7;
                break;
            case data::ColumnType::Text:
            case data::ColumnType::Memo:
                v = QStringLiteral("texto");
                break;
            case data::ColumnType::Bool:
                v = true;
                break;
            case data::ColumnType::DateTime:
                v = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
                break;
            case data::ColumnType::Money:
                v = QVariant::fromValue(core::Money::fromRaw(12345));
                break;
            case data::ColumnType::Real:
                v = 1.5;
                break;
            }
            // "default" is a reserved SQL word, so a column of that name is quoted; every other
            // name is lower-cased.
            const QString name = c.name.compare("Default", Qt::CaseInsensitive) == 0
                                     ? QStringLiteral("\"default\"")
                                     : c.name.toLower(); // lower case reaches the mixed-case name
            fields.append({name, v});
        }
        // A table made only of Identity columns would give an empty insert, so it is skipped.
        if (fields.isEmpty())
            continue;
        // The table name is upper-cased to check that table names are matched regardless of case.
        EXPECT_NO_THROW(t.db().insertPlain(table.name.toUpper(), fields))
            << table.name.toStdString();
    }
}

TEST(Schema, NewDatabaseHasItsFixedRows)
{
    TestDatabase t;
    auto& db = t.db();
    EXPECT_EQ(data::Schema::version(db), data::Schema::latestVersion());
    // One configuration row per entry of defaultSettings, and row 70, which the settings tests
    // read as IVA, starts at "0".
    EXPECT_EQ(db.scalar("select count(*) from Tbl_App_Configuracion").toInt(),
              int(data::defaultSettings().size()));
    EXPECT_EQ(db.scalar("select Valor from tbl_app_configuracion where id = ?", {70}).toString(),
              "0");
    EXPECT_EQ(db.scalar("select count(*) from tbl_app_modulos").toInt(),
              int(data::moduleRows().size()));
    // Every option hangs from a top-level module.
    EXPECT_EQ(db.scalar("select count(*) from tbl_app_modulos m where Padre <> 0 and not exists "
                        "(select 1 from tbl_app_modulos p where p.Id = m.Padre and p.Padre = 0)")
                  .toInt(),
              0);
    const auto consecutivos = db.query("select * from Tbl_App_Consecutivos");
    ASSERT_EQ(consecutivos.size(), 1);
    EXPECT_EQ(consecutivos.first().toInt("Productos"), 1);
    EXPECT_EQ(db.scalar("select Empresa from Tbl_app_empresas where Id = 1").toString(),
              "Principal");

    const auto users = db.query("select * from tbl_app_usuarios");
    ASSERT_EQ(users.size(), 1);
    const auto& admin = users.first();
    EXPECT_EQ(admin.toInt("Id"), 1);
    EXPECT_EQ(admin.text("Usuario"), TestDatabase::AdminUser);
    // The stored password differs from the clear one yet matches it, so the administrator's
    // password is kept as a hash.
    EXPECT_NE(admin.text("Password"), TestDatabase::AdminPassword);
    EXPECT_TRUE(data::PasswordHash::matches(admin.text("Password"), TestDatabase::AdminPassword));
    EXPECT_FALSE(data::PasswordHash::matches(admin.text("Password"), "Secreto"));
    // The administrator gets one permission row per module row.
    EXPECT_EQ(db.scalar("select count(*) from tbl_app_permisos where Usuario = 1").toInt(),
              int(data::moduleRows().size()));
}

TEST(Schema, GeneratedNumbersContinueAfterTheFixedRows)
{
    TestDatabase t;
    // The next module's Id must exceed 104, and the next user, after the administrator's Id 1,
    // must get 2.
    EXPECT_GT(t.db().insertRow("tbl_app_modulos", {{"Nombre", "Extra"}, {"Padre", 0}}), 104);
    EXPECT_EQ(t.db().insertRow("Tbl_App_Usuarios", {{"Usuario", "cajero"}}), 2);
}

TEST(Schema, PasswordsLeftInClearByAnEarlierInstallationAreComparedExactly)
{
    // A stored value that is not a hash is compared to the typed password exactly: case and a
    // trailing space both make it fail.
    EXPECT_TRUE(data::PasswordHash::matches("Clave1", "Clave1"));
    EXPECT_FALSE(data::PasswordHash::matches("Clave1", "clave1"));
    EXPECT_FALSE(data::PasswordHash::matches("Clave1", "Clave1 "));
}

TEST(Schema, SavedViewsAnswerWithTheirColumns)
{
    TestDatabase t;
    auto& db = t.db();
    // The apostrophe checks that parameters pass quotes through; rows 2 and 36 are the ones the
    // view must show as NombreEmpresa and Mensaje2.
    db.exec("update Tbl_App_Configuracion set Valor = ? where Id = ?",
            {QStringLiteral("Abarrotes O'Higgins"), 2});
    db.exec("update Tbl_App_Configuracion set Valor = ? where Id = ?",
            {QStringLiteral("Gracias"), 36});
    const auto datos = db.query("select * from View_App_Datos");
    ASSERT_EQ(datos.size(), 1);
    EXPECT_EQ(datos.first().text("NombreEmpresa"), "Abarrotes O'Higgins");
    EXPECT_EQ(datos.first().text("Mensaje2"), "Gracias");
    // These columns must exist in the view's answer even though the test never sets them.
    for (const char* c : {"Direccion1", "Contacto5", "RazonSocial", "RFC", "Mensaje", "Mensaje3",
                          "Mensaje4", "Mensaje5", "Logotipo"})
        EXPECT_TRUE(datos.first().has(QString::fromLatin1(c))) << c;

    // Merchandise value by family: main store and warehouses, at cost.
    const qint64 p1 = db.insertRow("Tbl_App_Productos",
                                   {{"Familia", 3},
                                    {"Existencia", 2.0},
                                    {"Costo", QVariant::fromValue(core::Money::fromPesos(10))}});
    // Family 3 at cost: the first product has 2 in the main store and 3 in warehouse 1 at 10
    // pesos, giving 50; the second has 1.5 at 4, giving 6; total 56 in one row.
    db.insertRow("Tbl_App_Productos", {{"Familia", 3},
                                       {"Existencia", 1.5},
                                       {"Costo", QVariant::fromValue(core::Money::fromPesos(4))}});
    db.insertRow("tbl_app_existencias", {{"Producto", p1}, {"Almacen", 1}, {"Existencia", 3.0}});
    const auto merc = db.query("select familia, total from View_App_Mercancias");
    ASSERT_EQ(merc.size(), 1);
    EXPECT_EQ(merc.first().toInt("familia"), 3);
    EXPECT_EQ(merc.first().money("total"), core::Money::fromPesos(56));

    // The kardex view merges sales from Tbl_App_Kardex with purchases from Tbl_App_KardexCompras;
    // ordered by NumMovimiento, the purchase is expected first even though it was inserted second.
    db.insertRow("Tbl_App_Kardex", {{"Codigo", p1},
                                    {"Nombre", "Lápiz"},
                                    {"Cantidad", 2.0},
                                    {"Fecha", QDateTime::currentDateTime()},
                                    {"Saldo", 9}});
    db.insertRow("Tbl_App_KardexCompras", {{"Codigo", p1},
                                           {"Nombre", "Lápiz"},
                                           {"Cantidad", 5.0},
                                           {"Fecha", QDateTime::currentDateTime()},
                                           {"Saldo", 4}});
    const auto moves = db.query("select * from view_app_Kardexproducto where CodProd = ? "
                                "order by NumMovimiento",
                                {p1});
    ASSERT_EQ(moves.size(), 2);
    EXPECT_EQ(moves[0].text("TipoMovimiento"), "Compra");
    EXPECT_EQ(moves[1].text("TipoMovimiento"), "Venta");
    EXPECT_EQ(moves[1].text("NomProd"), "Lápiz");
}

TEST(Schema, AnOlderDatabaseIsMigratedAndReopens)
{
    TestDatabase t(TestDatabase::Content::Empty);
    // Builds the schema as it stood at version 1; the product inserted next must survive the
    // upgrade with its Id.
    data::Schema::createAtVersion(t.db(), 1);
    EXPECT_EQ(data::Schema::version(t.db()), 1);
    const qint64 id =
        t.db().insertRow("Tbl_App_Productos", {{"Nombre", "Antes"}, {"CodigoDeBarras", "750100"}});

    data::Schema::upgrade(t.db());
    EXPECT_EQ(data::Schema::version(t.db()), data::Schema::latestVersion());
    data::Schema::upgrade(t.db()); // nothing left to do
    // A second connection checks that the version and data were written to the database, not just
    // held by the first connection.
    auto reopened = t.openAnother();
    EXPECT_EQ(data::Schema::version(*reopened), data::Schema::latestVersion());
    EXPECT_EQ(
        reopened->scalar("select Id from Tbl_App_Productos where CodigoDeBarras = ?", {"750100"})
            .toLongLong(),
        id);
    // On SQLite the plan's detail mentioning INDEX shows the upgraded schema has an index usable
    // for a barcode lookup.
    if (reopened->engine() == data::Engine::Sqlite) {
        const auto plan = reopened->query("EXPLAIN QUERY PLAN select Id from Tbl_App_Productos "
                                          "where CodigoDeBarras = ?",
                                          {"750100"});
        EXPECT_TRUE(plan.first().text("detail").contains("INDEX"))
            << plan.first().text("detail").toStdString();
    }
}

TEST(Schema, OpeningUpgradesAnOlderDatabaseAfterACopyAndRefusesANewerOne)
{
    TestDatabase t(TestDatabase::Content::Empty);
    // One version back, so bringUpToDate has a single step to run and takes a single copy first.
    const int older = data::Schema::latestVersion() - 1;
    data::Schema::createAtVersion(t.db(), older);
    t.db().insertRow("Tbl_App_Productos", {{"Nombre", "Antes"}});

    // The administrator is told, once, where the copy from before is.
    const QStringList notices = data::Schema::bringUpToDate(t.db());
    ASSERT_EQ(notices.size(), 1) << notices.join('\n').toStdString();
    EXPECT_EQ(data::Schema::version(t.db()), data::Schema::latestVersion());
    if (!TestDatabase::onPostgres()) {
        // The copy taken before the upgrade: the older version, owner-only.
        const QFileInfo file(t.location().path());
        // The copy sits beside the database file and is named after it with ".v<version>-" and the
        // suffix ".respaldo"; exactly one must exist.
        const QStringList copies = file.dir().entryList({file.fileName() + ".v*.respaldo"});
        ASSERT_EQ(copies.size(), 1);
        const QString copy = file.dir().filePath(copies.first());
        EXPECT_TRUE(notices.first().contains(copy)) << notices.first().toStdString();
        EXPECT_TRUE(copy.contains(QStringLiteral(".v%1-").arg(older))) << copy.toStdString();
        // The copy must not be readable by group or others, and opening it shows the older version
        // with the row added before.
        EXPECT_FALSE(QFileInfo(copy).permissions() & (QFile::ReadGroup | QFile::ReadOther));
        data::SqliteConnection saved(copy);
        EXPECT_EQ(data::Schema::version(saved), older);
        EXPECT_EQ(saved.scalar("select Nombre from Tbl_App_Productos").toString(), "Antes");
    }
    // Up to date: nothing more is done.
    EXPECT_TRUE(data::Schema::bringUpToDate(t.db()).isEmpty());

    // Setting the stored version above the latest makes the database look newer than this program.
    t.db().exec("update Tbl_App_VersionEsquema set Version = ?",
                {data::Schema::latestVersion() + 3});
    try {
        data::Schema::bringUpToDate(t.db());
        FAIL() << "a newer database was taken";
    } catch (const data::DbError& e) {
        // The refusal is classified as NewerDatabase, refusesUse says to stop, and the message
        // names both the database's version and the program's.
        EXPECT_EQ(data::kindOf(e), data::EngineError::Kind::NewerDatabase);
        EXPECT_TRUE(data::refusesUse(e));
        EXPECT_TRUE(e.message().contains(
            QStringLiteral("versión %1").arg(data::Schema::latestVersion() + 3)));
        EXPECT_TRUE(
            e.message().contains(QStringLiteral("versión %1").arg(data::Schema::latestVersion())));
    }
    // The refused database is left as it was.
    EXPECT_EQ(data::Schema::version(t.db()), data::Schema::latestVersion() + 3);

    TestDatabase empty(TestDatabase::Content::Empty);
    try {
        data::Schema::bringUpToDate(empty.db());
        FAIL() << "a database without our tables was taken";
    } catch (const data::DbError& e) {
        // A database without the program's tables is refused as NotADatabase rather than upgraded.
        EXPECT_EQ(data::kindOf(e), data::EngineError::Kind::NotADatabase);
    }
}

TEST(Schema, DuplicateUserNamesBecomeDistinctAndTheAdministratorIsTold)
{
    TestDatabase t(TestDatabase::Content::Empty);
    // Version 6 allows duplicate user names. The fourth user takes the very name the upgrade would
    // give the third, to force a second suffix.
    data::Schema::createAtVersion(t.db(), 6);
    QList<qint64> ids;
    auto add = [&](const QString& name) {
        ids << t.db().insertRow("Tbl_App_Usuarios", {{"Usuario", name}, {"Nombre", name}});
    };
    add("ana");
    add("luis");
    add("ana");
    add(QStringLiteral("ana_%1").arg(ids[2])); // the name the third would get
    add("ana");

    // Tracing the upgrade: the first "ana" keeps its name; the third would become ana_<its id>,
    // which the fourth holds, so it gets ana_<its id>_1; the fourth keeps its name; the fifth
    // becomes ana_<its id>.
    const QStringList notices = data::Schema::upgrade(t.db());
    ASSERT_EQ(notices.size(), 1);
    const auto names = t.db().query("select Id, Usuario from Tbl_App_Usuarios order by Id");
    QStringList got;
    for (const data::Row& r : names)
        got << r.text("Usuario");
    // The first keeps its name; the third's was taken, so it gets another.
    EXPECT_EQ(got, QStringList({"ana", "luis", QStringLiteral("ana_%1_1").arg(ids[2]),
                                QStringLiteral("ana_%1").arg(ids[2]),
                                QStringLiteral("ana_%1").arg(ids[4])}))
        << got.join(",").toStdString();
    EXPECT_TRUE(notices.first().contains(QStringLiteral("\"ana\" (Id %1)").arg(ids[4])))
        << notices.first().toStdString();
    // After the upgrade a repeated name is rejected by the database itself.
    EXPECT_THROW(t.db().insertRow("Tbl_App_Usuarios", {{"Usuario", "luis"}}), data::DbError);
}

TEST(Schema, CreatingOverAnExistingSchemaIsRefused)
{
    TestDatabase t;
    // Creating over an existing schema is refused, and on an empty database so is an empty user
    // name or an empty password (the first and third fields).
    EXPECT_THROW(data::Schema::create(t.db(), {"otro", "", "x"}), data::DbError);
    TestDatabase empty(TestDatabase::Content::Empty);
    EXPECT_THROW(data::Schema::create(empty.db(), {"", "", "x"}), data::DbError);
    EXPECT_THROW(data::Schema::create(empty.db(), {"admin", "", ""}), data::DbError);
}

TEST(Schema, AnEmptyDatabaseHasNoUserUntilItsFirstIsAddedOnce)
{
    TestDatabase t(TestDatabase::Content::Empty);
    auto& db = t.db();
    // Builds the tables and settings at the latest version but adds no user.
    data::Schema::createEmpty(db);
    EXPECT_EQ(data::Schema::version(db), data::Schema::latestVersion());
    EXPECT_EQ(db.scalar("select count(*) from Tbl_App_Configuracion").toInt(),
              int(data::defaultSettings().size()));
    EXPECT_FALSE(data::Schema::hasUsers(db));
    // An empty password is refused and leaves no user behind.
    EXPECT_THROW(data::Schema::addFirstUser(db, {"dueña", "", ""}), data::DbError);
    EXPECT_FALSE(data::Schema::hasUsers(db));

    data::Schema::addFirstUser(db, {"dueña", "Dueña de la Tienda", "Nopal 2024"});
    EXPECT_TRUE(data::Schema::hasUsers(db));
    const auto users = db.query("select * from Tbl_App_Usuarios");
    ASSERT_EQ(users.size(), 1);
    EXPECT_EQ(users.first().text("Nombre"), "Dueña de la Tienda");
    EXPECT_TRUE(data::PasswordHash::matches(users.first().text("Password"), "Nopal 2024"));
    // The first user gets a permission row for every module, like the administrator of a full
    // creation.
    EXPECT_EQ(db.scalar("select count(*) from tbl_app_permisos where Usuario = ?",
                        {users.first().toInt("Id")})
                  .toInt(),
              int(data::moduleRows().size()));

    // A second first start, on another register, makes no second administrator.
    auto other = t.openAnother();
    // Once a user exists, a first start on another connection is refused and the user count stays
    // at one.
    EXPECT_THROW(data::Schema::addFirstUser(*other, {"intruso", "", "otra"}), data::DbError);
    EXPECT_EQ(db.scalar("select count(*) from Tbl_App_Usuarios").toInt(), 1);
    // createEmpty also refuses to run over an existing schema.
    EXPECT_THROW(data::Schema::createEmpty(db), data::DbError);
}

TEST(Schema, SqliteFileIsReadableByItsOwnerOnly)
{
    if (TestDatabase::onPostgres())
        GTEST_SKIP() << "a file of SQLite's";
    TestDatabase t(TestDatabase::Content::Empty);
    // The file TestDatabase creates must be readable by its owner and neither readable nor
    // writable by group or others.
    const auto perms = QFileInfo(t.location().path()).permissions();
    EXPECT_TRUE(perms & QFile::ReadOwner);
    EXPECT_FALSE(perms &
                 (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther));
}

} // namespace
