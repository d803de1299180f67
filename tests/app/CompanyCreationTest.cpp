/*
 * Tests the copying of the principal company into a new company database. The copy is driven by
 * two boxes, operations and catalogues, and the tests also cover the rules for company names and
 * the deletion of companies, directly and through the multi-company dialog. The fixture puts one
 * row into every table either box may empty, plus products, counters and branches. Each test then
 * creates companies through a CompanyCreation built on demand and opens their databases by the
 * file name derived from the company name. TearDown removes every listed company, because a
 * PostgreSQL database would otherwise outlive the run.
 */
#include "TestDatabase.h"

#include "app/CompanyCreation.h"
#include "app/ui/MultiEmpresa.h"
#include "data/DbError.h"
#include "data/PgConnection.h"
#include "data/Workstation.h"
#include "ui/Messages.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace nopalia;
using app::CompanyCreation;
using nopalia::test::TestDatabase;

namespace {

// A name no other test process on the same server uses.
QString uniqueCompanyName()
{
    // Underscores are stripped because only names made of letters and digits are accepted, as the
    // naming test shows.
    return TestDatabase::uniqueName().remove(u'_');
}

int rowCount(data::Connection& db, const QString& table)
{
    // The table name is spliced into the SQL text, so callers pass only names taken from the
    // code's own lists.
    return db.scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt();
}

// A principal company with one row in every table a new company may drop,
// and a product with stock.
class CompanyCreationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        data::Connection& db = principal.db();
        // The two lists share some tables, and duplicates are removed so each shared table gets
        // exactly one row; the per-table expectations of 1 or 0 depend on it.
        QStringList tables =
            CompanyCreation::operationTables() + CompanyCreation::catalogueTables() +
            QStringList{"Tbl_App_Clientes", "Tbl_App_Componentes", "tbl_App_Sucursales"};
        tables.removeDuplicates();
        for (const QString& t : tables)
            db.exec(QStringLiteral("insert into %1 default values").arg(t));
        // With a single product row, this names and stocks that one product.
        db.exec("update Tbl_App_Productos set Existencia = 5, Nombre = 'Arroz'");
        // A counter of 50 lets the copy show whether it carried the counter over (50) or reset it
        // (1).
        db.exec("update Tbl_App_Consecutivos set Productos = 50");
    }

    void TearDown() override
    {
        // PostgreSQL databases outlive the test unless dropped.
        try {
            // Removing the principal leaves it in place, as a later test shows, so looping over
            // every listed company is harmless. A DbError is swallowed so that a cleanup failure
            // cannot hide the test's own result.
            for (const app::CompanyRow& c : companies().companies())
                companies().remove(c.id);
        } catch (const data::DbError&) {
        }
    }

    // Built fresh on each call, over the principal's connection, its place and the test password.
    CompanyCreation companies()
    {
        return CompanyCreation(principal.db(), principal.place(), TestDatabase::password());
    }

    // The database location comes from the principal's place plus the file name that
    // CompanyCreation derives from the company name, the same way create names it.
    std::unique_ptr<data::Connection> openCompany(const QString& name)
    {
        return data::DatabaseLocation::resolve(principal.place(),
                                               CompanyCreation::databaseFileName(name))
            .open(TestDatabase::password());
    }

    bool companyDatabaseExists(const QString& name)
    {
        return data::DatabaseLocation::resolve(principal.place(),
                                               CompanyCreation::databaseFileName(name))
            .exists(TestDatabase::password());
    }

    TestDatabase principal;
};

TEST_F(CompanyCreationTest, EachCombinationOfTheTwoBoxesEmptiesExactlyItsTables)
{
    const struct
    {
        bool operations;
        bool catalogues;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "operations " << c.operations << " catalogues " << c.catalogues);
        const QString name = uniqueCompanyName();
        ASSERT_EQ(companies().create(name, {c.operations, c.catalogues}), std::nullopt);
        auto company = openCompany(name);

        for (const QString& t : CompanyCreation::operationTables()) {
            const bool alsoCatalogue = CompanyCreation::catalogueTables().contains(t);
            // A table in both lists survives only when both boxes are ticked. For example, with
            // operations on and catalogues off, such a table gives true && (false || false), which
            // is false, so 0 rows are expected.
            const bool kept = c.operations && (c.catalogues || !alsoCatalogue);
            EXPECT_EQ(rowCount(*company, t), kept ? 1 : 0) << t.toStdString();
        }
        for (const QString& t : CompanyCreation::catalogueTables() +
                                    QStringList{"Tbl_App_Clientes", "Tbl_App_Componentes"}) {
            const bool alsoOperation = CompanyCreation::operationTables().contains(t);
            // The mirror rule for catalogue tables: one that is also an operation table survives
            // only when the operations box is ticked as well.
            const bool kept = c.catalogues && (c.operations || !alsoOperation);
            EXPECT_EQ(rowCount(*company, t), kept ? 1 : 0) << t.toStdString();
        }
        EXPECT_EQ(company->scalar("select Productos from Tbl_App_Consecutivos").toInt(),
                  c.catalogues ? 50 : 1);
        if (c.catalogues) {
            const auto product = company->query("select * from Tbl_App_Productos").first();
            EXPECT_EQ(product.text("Nombre"), "Arroz");
            // Even when the catalogue is copied, the product's stock starts at zero in the new
            // company.
            EXPECT_EQ(product.real("Existencia"), 0.0);
        }
        // Users, rights, settings and branches always come along.
        for (const char* t : {"Tbl_App_Usuarios", "tbl_app_permisos", "Tbl_App_Configuracion",
                              "tbl_app_modulos", "tbl_App_Sucursales"})
            EXPECT_EQ(rowCount(*company, t), rowCount(principal.db(), t)) << t;
        // The principal keeps everything it had.
        EXPECT_EQ(principal.db().scalar("select Existencia from Tbl_App_Productos").toDouble(),
                  5.0);
        // The principal's own operation row is still there after every creation.
        EXPECT_EQ(rowCount(principal.db(), "Tbl_App_Saldos"), 1);

        const auto row = principal.db().query(
            "select BaseDeDatos from Tbl_app_empresas where Empresa = ?", {name});
        ASSERT_EQ(row.size(), 1);
        // The companies table records the database under the fixed prefix, the name and ".db".
        EXPECT_EQ(row.first().text("BaseDeDatos"), "NOPALIA_PuntoDeVenta_" + name + ".db");
    }
}

TEST_F(CompanyCreationTest, NewCompanyNeverReusesNumbersThePrincipalHandedOut)
{
    data::Connection& db = principal.db();
    // Two rows are inserted and the last one deleted, so the highest Id handed out is above the
    // highest Id still present. A copy that restarted numbering from the remaining rows would hand
    // out that Id again.
    db.exec("insert into Tbl_App_Saldos default values");
    const qint64 last = db.insertRow("Tbl_App_Saldos", {{"Total", 0}});
    db.exec("delete from Tbl_App_Saldos where Id = ?", {last});
    const QString name = uniqueCompanyName();
    ASSERT_EQ(companies().create(name, {true, true}), std::nullopt);
    auto company = openCompany(name);
    // The new company must continue past the principal's numbering for operation rows as well as
    // catalogue rows.
    EXPECT_GT(company->insertRow("Tbl_App_Saldos", {{"Total", 0}}), last);
    EXPECT_GT(company->insertRow("Tbl_App_Productos", {{"Nombre", QStringLiteral("Frijol")}}),
              db.scalar("select max(Id) from Tbl_App_Productos").toLongLong());
}

TEST_F(CompanyCreationTest, SqliteCopyIsReadableByItsOwnerOnly)
{
    if (TestDatabase::onPostgres())
        GTEST_SKIP() << "file permissions are a SQLite matter";
    const QString name = uniqueCompanyName();
    ASSERT_EQ(companies().create(name, {}), std::nullopt);
    const QString path = principal.place() + CompanyCreation::databaseFileName(name);
    // No read or write bit may be set for group or others on the copied file.
    EXPECT_EQ(QFileInfo(path).permissions() &
                  (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
}

TEST_F(CompanyCreationTest, NamesMustBeLettersAndDigitsAndFree)
{
    const QString taken = uniqueCompanyName();
    ASSERT_EQ(companies().create(taken, {true, true}), std::nullopt);
    const QString present = uniqueCompanyName();
    // A database is made under the file name this free name would get, with no row in the
    // companies table, so the name is refused as DatabaseExists rather than NameInUse.
    data::DatabaseLocation::resolve(principal.place(), CompanyCreation::databaseFileName(present))
        .create(TestDatabase::password());

    const struct
    {
        QString name;
        std::optional<QString> refusal;
    } cases[] = {
        {"", CompanyCreation::EmptyName},           {"Mi Tienda", CompanyCreation::BadName},
        {"Tienda-2", CompanyCreation::BadName},     {"tienda.db", CompanyCreation::BadName},
        {"../otra", CompanyCreation::BadName},      {QString(43, u'a'), CompanyCreation::LongName},
        {"Principal", CompanyCreation::NameInUse},  {"PRINCIPAL", CompanyCreation::NameInUse},
        {taken, CompanyCreation::NameInUse},        {taken.toUpper(), CompanyCreation::NameInUse},
        {present, CompanyCreation::DatabaseExists}, {uniqueCompanyName() + "Niño", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(companies().refusal(c.name), c.refusal) << c.name.toStdString();

    // A refused name leaves the existing company's database as it was.
    openCompany(taken)->exec("insert into tbl_App_Sucursales (Sucursal) values ('Marca')");
    // The two branch rows are the one copied from the principal and the one marked just before;
    // the refused create must leave both in place.
    EXPECT_EQ(companies().create(taken, {}), CompanyCreation::NameInUse);
    EXPECT_EQ(rowCount(*openCompany(taken), "tbl_App_Sucursales"), 2);
    EXPECT_EQ(rowCount(principal.db(), "Tbl_app_empresas"), 2);

    // The bare database has no row in the companies table, so TearDown would not drop it; on
    // PostgreSQL it is dropped here.
    if (TestDatabase::onPostgres())
        data::PgConnection::dropDatabase(
            data::DatabaseLocation::resolve(principal.place(),
                                            CompanyCreation::databaseFileName(present))
                .pg(),
            TestDatabase::password());
}

TEST_F(CompanyCreationTest, DeletingRemovesTheDatabaseAndTheRowButNeverThePrincipal)
{
    const QString name = uniqueCompanyName();
    ASSERT_EQ(companies().create(name, {}), std::nullopt);
    ASSERT_TRUE(companyDatabaseExists(name));
    const int id =
        principal.db().scalar("select Id from Tbl_app_empresas where Empresa = ?", {name}).toInt();

    // The refusal can be asked for without an instance, and remove on the principal does nothing:
    // the row count stays at the principal plus this company.
    EXPECT_EQ(CompanyCreation::deletionRefusal(CompanyCreation::PrincipalId),
              CompanyCreation::PrincipalUndeletable);
    companies().remove(CompanyCreation::PrincipalId);
    EXPECT_EQ(rowCount(principal.db(), "Tbl_app_empresas"), 2);

    companies().remove(id);
    EXPECT_FALSE(companyDatabaseExists(name));
    EXPECT_EQ(rowCount(principal.db(), "Tbl_app_empresas"), 1);
}

TEST_F(CompanyCreationTest, ARowWhoseDatabaseIsGoneOrForeignStillGoes)
{
    // Neither row was made through create: "Vieja" points at a database that does not exist, and
    // "Rara" points at the principal's own file.
    const qint64 gone = principal.db().insertRow(
        "Tbl_app_empresas", {{"Empresa", QStringLiteral("Vieja")},
                             {"BaseDeDatos", QStringLiteral("NOPALIA_PuntoDeVenta_Vieja.db")}});
    // A row naming the principal's own database must not take it along.
    const qint64 foreign =
        principal.db().insertRow("Tbl_app_empresas", {{"Empresa", QStringLiteral("Rara")},
                                                      {"BaseDeDatos", principal.fileName()}});
    companies().remove(int(gone));
    companies().remove(int(foreign));
    EXPECT_EQ(rowCount(principal.db(), "Tbl_app_empresas"), 1);
    // Removing the row that names the principal's file deletes the row but leaves the principal's
    // database in place.
    EXPECT_TRUE(principal.location().exists(TestDatabase::password()));
}

// The dialog over the same operations, as the user drives it.
TEST_F(CompanyCreationTest, DialogCreatesRefusesAndDeletes)
{
    // The dialog reads the database place from an ini file, so one is written with the principal's
    // place on its only line.
    QTemporaryDir folder;
    const QString ini = folder.filePath("BaseDeDatos.ini");
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(principal.place().toUtf8() + "\n");
    file.close();

    data::Workstation ws(folder.path() + u'/');
    ws.setCnn(principal.openAnother());
    ws.setDatabasePassword(TestDatabase::password());
    // The scripted messages record what is shown and asked, and they answer questions from the
    // answers list.
    ui::ScriptedMessages messages;
    app::TFrmMultiEmpresa dialog(ws, messages, nullptr, ini);
    EXPECT_EQ(dialog.windowTitle(), "Configuración Multiempresa");
    dialog.show();
    // At first the grid holds only the principal's row.
    EXPECT_EQ(dialog.grid()->rowCount(), 1);

    dialog.createButton()->click();
    EXPECT_EQ(messages.shown.value(0), "Por favor captura el nombre de la empresa");

    const QString name = uniqueCompanyName();
    dialog.nameBox()->setText(name);
    // With only catalogues ticked, the product row is kept, so the new company has one product.
    dialog.cataloguesBox()->setChecked(true);
    dialog.createButton()->click();
    ASSERT_EQ(dialog.grid()->rowCount(), 2) << messages.shown.join('|').toStdString();
    EXPECT_EQ(dialog.grid()->item(1, 1)->text(), name);
    EXPECT_TRUE(dialog.nameBox()->text().isEmpty());
    EXPECT_EQ(rowCount(*openCompany(name), "Tbl_App_Productos"), 1);

    dialog.nameBox()->setText(name);
    dialog.createButton()->click();
    EXPECT_EQ(messages.shown.last(), CompanyCreation::NameInUse);

    messages.shown.clear();
    // Row 0 is the principal, which is refused with a message before any question is asked.
    dialog.grid()->selectRow(0);
    dialog.deleteButton()->click();
    EXPECT_EQ(messages.shown, QStringList{"La empresa principal no se puede borrar, gracias!"});
    EXPECT_TRUE(messages.asked.isEmpty());

    dialog.grid()->selectRow(1);
    // Declining the question leaves the company in the grid.
    messages.answers = {false};
    dialog.deleteButton()->click();
    EXPECT_EQ(messages.asked.value(0),
              "Estas seguro de querer eliminar la empresa? Toda la información se perdera!!!");
    EXPECT_EQ(dialog.grid()->rowCount(), 2);

    // The second attempt goes through, and both the grid row and the database are gone.
    dialog.grid()->selectRow(1);
    dialog.deleteButton()->click();
    EXPECT_EQ(dialog.grid()->rowCount(), 1);
    EXPECT_FALSE(companyDatabaseExists(name));
}

} // namespace
