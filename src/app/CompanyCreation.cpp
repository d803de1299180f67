/*
 * Makes, lists and deletes company databases kept beside the principal one. create() checks the
 * name with refusal(), then copies the whole principal database under a file name built from the
 * company name. SQLite is copied page by page; PostgreSQL gets a new database filled table by
 * table, with its sequences advanced. Afterwards create() trims what the options leave out and
 * adds a row to Tbl_app_empresas; on a DbError after the copy exists, it drops the copy and
 * rethrows. remove() drops a database only when its stored name has the shape creation writes, and
 * then deletes the row.
 */
#include "app/CompanyCreation.h"

#include "data/DatabaseLocation.h"
#include "data/DbError.h"
#include "data/PgConnection.h"
#include "data/Schema.h"
#include "data/SqliteConnection.h"
#include "data/Transaction.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

namespace nopalia::app {

// Texts returned by refusal() and deletionRefusal(); the caller gets them exactly as written here.
const QString CompanyCreation::EmptyName =
    QStringLiteral("Por favor captura el nombre de la empresa");
const QString CompanyCreation::BadName =
    QStringLiteral("El nombre de la empresa sólo puede tener letras y números, sin espacios ni "
                   "símbolos, gracias");
const QString CompanyCreation::LongName =
    QStringLiteral("El nombre de la empresa es demasiado largo, por favor usa uno más corto");
const QString CompanyCreation::NameInUse =
    QStringLiteral("Ya existe una empresa con ese nombre, por favor captura otro");
const QString CompanyCreation::DatabaseExists =
    QStringLiteral("Ya existe la base de datos de esa empresa, por favor captura otro nombre");
const QString CompanyCreation::PrincipalUndeletable =
    QStringLiteral("La empresa principal no se puede borrar, gracias!");

namespace {

// Together with isValidName(), the prefix and ending define the only file names that
// isCompanyFileName() accepts.
const QString FilePrefix = QStringLiteral("NOPALIA_PuntoDeVenta_");
const QString FileEnding = QStringLiteral(".db");
// PostgreSQL keeps 63 bytes of a database name; the prefix takes 21.
constexpr int MaxNameBytes = 42;

// Columns whose name is a reserved word are created quoted in lower case.
QString columnInSql(const QString& name)
{
    // Only Default is mapped; every other column name is used unquoted, exactly as the schema
    // spells it.
    if (name.compare(QLatin1String("Default"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("\"default\"");
    return name;
}

// Copies through SQLite's online backup API, 1024 pages per step, sleeping 50 ms and retrying
// while the source reports busy or locked. Any other step result ends the loop.
void backupSqlite(data::SqliteConnection& source, const QString& path)
{
    // The file exists, owner-only, before the engine writes a page into it.
    {
        QFile file(path);
        // NewOnly makes the open fail if the path already exists, so an existing database is never
        // overwritten; the error then names the path.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                       QFile::ReadOwner | QFile::WriteOwner))
            throw data::DbError(file.errorString() + QStringLiteral(": ") + path);
    }
    sqlite3* target = nullptr;
    const QByteArray p = path.toUtf8();
    // READWRITE without CREATE: SQLite must open the file made just above and never create one of
    // its own.
    int rc = sqlite3_open_v2(p.constData(), &target, SQLITE_OPEN_READWRITE, nullptr);
    QString error;
    if (rc == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(target, "main", source.handle(), "main");
        if (!backup) {
            error = QString::fromUtf8(sqlite3_errmsg(target));
        } else {
            do {
                rc = sqlite3_backup_step(backup, 1024);
                if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
                    sqlite3_sleep(50);
            } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
            sqlite3_backup_finish(backup);
            if (rc != SQLITE_DONE)
                error = QString::fromUtf8(sqlite3_errmsg(target));
        }
    } else {
        // A failed open may still leave a handle that carries the message; when the handle is
        // null, only the generic text for the code is available.
        error = QString::fromUtf8(target ? sqlite3_errmsg(target) : sqlite3_errstr(rc));
    }
    // Runs on every path, including a failed open; sqlite3_close_v2 does nothing when given a null
    // handle.
    sqlite3_close_v2(target);
    if (!error.isEmpty()) {
        // Removes the partly written file, so a failed copy leaves no file that refusal() would
        // later report as an existing database.
        QFile::remove(path);
        throw data::DbError(error + QStringLiteral(": ") + path);
    }
}

// Fills the target inside one transaction and commits only after every table in the schema has
// been copied.
void copyRows(data::Connection& source, data::Connection& target)
{
    data::Transaction tx(target);
    for (const data::TableDef& table : data::Schema::tables()) {
        QStringList columns;
        QStringList marks;
        for (const data::ColumnDef& c : table.columns) {
            columns << columnInSql(c.name);
            marks << QStringLiteral("?");
        }
        const QString list = columns.join(QStringLiteral(", "));
        // The new database starts with exactly the principal's rows.
        target.exec(QStringLiteral("DELETE FROM %1").arg(table.name));
        // SELECT and INSERT share one column list, so each row's values line up by position with
        // the ? marks.
        const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(table.name, list, marks.join(QStringLiteral(", ")));
        // Each source table is read whole into memory before any of its rows is inserted.
        const data::Rows rows =
            source.query(QStringLiteral("SELECT %1 FROM %2").arg(list, table.name));
        for (const data::Row& row : rows)
            target.exec(insert, row.values());
    }
    tx.commit();
}

// Numbers handed out by the principal are never handed out again by the copy.
void continueIdentities(data::Connection& source, data::Connection& target)
{
    // Only tables whose first column is an Identity have a serial sequence to advance.
    for (const data::TableDef& table : data::Schema::tables()) {
        if (table.columns.empty() || table.columns.front().type != data::ColumnType::Identity)
            continue;
        // Unquoted identifiers fold to lower case in PostgreSQL, so the names passed as text must
        // be lower case to match the catalog.
        const QString name = table.name.toLower();
        const QString column = table.columns.front().name.toLower();
        // A sequence that was never used gives null, which toLongLong() turns into 0.
        const qint64 used =
            source
                .scalar(QStringLiteral("SELECT pg_sequence_last_value(pg_get_serial_sequence(?, "
                                       "?)::regclass)"),
                        {name, column})
                .toLongLong();
        const qint64 highest =
            target.scalar(QStringLiteral("SELECT max(%1) FROM %2").arg(column, table.name))
                .toLongLong();
        // Example: the principal handed out up to 120 but later deleted rows, so the copy's max is
        // 100. last is then 120, and the copy's next number is 121.
        const qint64 last = std::max(used, highest);
        // An unused, empty table gives 0 from both sides; setval rejects 0 on a default sequence,
        // so such a table is skipped.
        if (last > 0)
            target.query(QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), ?)"),
                         {name, column, last});
    }
}

} // namespace

bool CompanyCreation::isCompanyFileName(const QString& file)
{
    // NOPALIA_PuntoDeVenta_Tienda2.db passes. NOPALIA_PuntoDeVenta_../x.db fails, because its
    // middle part contains characters other than letters and digits.
    if (!file.startsWith(FilePrefix) || !file.endsWith(FileEnding))
        return false;
    const QString name =
        file.mid(FilePrefix.size(), file.size() - FilePrefix.size() - FileEnding.size());
    return isValidName(name);
}

CompanyCreation::CompanyCreation(data::Connection& principal, QString place,
                                 data::DatabaseAccess access)
    : m_principal(principal), m_place(std::move(place)), m_access(std::move(access))
{}

QList<CompanyRow> CompanyCreation::companies() const
{
    QList<CompanyRow> list;
    // Ordered by Id, so the principal company (Id 1) comes first when present.
    for (const data::Row& r :
         m_principal.query(QStringLiteral("select Id, Empresa, BaseDeDatos from Tbl_app_empresas "
                                          "order by Id")))
        list.append({r.toInt("Id"), r.text("Empresa"), r.text("BaseDeDatos")});
    return list;
}

QString CompanyCreation::databaseFileName(const QString& name)
{
    return FilePrefix + name + FileEnding;
}

// QChar::isLetter accepts letters of any script, while only ASCII digits are allowed; a valid name
// can therefore take more UTF-8 bytes than it has characters.
bool CompanyCreation::isValidName(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name)
        if (!c.isLetter() && !(c >= u'0' && c <= u'9'))
            return false;
    return true;
}

std::optional<QString> CompanyCreation::refusal(const QString& name) const
{
    if (name.isEmpty())
        return EmptyName;
    if (!isValidName(name))
        return BadName;
    // Example: 42 ASCII letters pass, but 22 letters such as ñ take 44 bytes and are refused.
    if (name.toUtf8().size() > MaxNameBytes)
        return LongName;
    // Names differing only in case would share one file where the file
    // system ignores case.
    for (const CompanyRow& c : companies())
        if (c.name.compare(name, Qt::CaseInsensitive) == 0)
            return NameInUse;
    // Catches a file or database left under that name that Tbl_app_empresas does not list.
    const auto where = data::DatabaseLocation::resolve(m_place, databaseFileName(name));
    if (where.exists(m_access))
        return DatabaseExists;
    return std::nullopt;
}

std::optional<QString> CompanyCreation::create(const QString& name, CompanyCopyOptions options)
{
    if (auto refused = refusal(name))
        return refused;
    const QString fileName = databaseFileName(name);
    // copyPrincipalTo() cleans up after its own failures, so the try below covers only the steps
    // taken once the copy exists.
    copyPrincipalTo(fileName);
    try {
        {
            auto company = data::DatabaseLocation::resolve(m_place, fileName).open(m_access);
            trim(*company, options);
        }
        m_principal.insertRow(
            QStringLiteral("Tbl_app_empresas"),
            {{QStringLiteral("Empresa"), name}, {QStringLiteral("BaseDeDatos"), fileName}});
    } catch (const data::DbError&) {
        discard(fileName);
        throw;
    }
    return std::nullopt;
}

void CompanyCreation::copyPrincipalTo(const QString& fileName)
{
    const auto where = data::DatabaseLocation::resolve(m_place, fileName);
    if (!where.isValid())
        throw data::DbError(
            QStringLiteral("La ubicación de la base de datos no es válida: %1").arg(m_place));
    // A SQLite principal cannot be copied to a PostgreSQL location, nor the reverse.
    if (m_principal.engine() != where.engine())
        throw data::DbError(
            QStringLiteral("La base de datos principal y la ubicación de BaseDeDatos.ini no son "
                           "del mismo tipo"));
    if (where.engine() == data::Engine::Sqlite) {
        // The engine check above guarantees that the principal is a SQLite connection at this
        // point.
        backupSqlite(static_cast<data::SqliteConnection&>(m_principal), where.path());
        return;
    }
    // PostgreSQL has no file to copy, so a new database is created and given the latest schema
    // before the rows go in.
    data::PgConnection::createDatabase(where.pgWith(m_access), m_access.password);
    try {
        auto company = where.open(m_access);
        data::Schema::createAtVersion(*company, data::Schema::latestVersion());
        copyRows(m_principal, *company);
        continueIdentities(m_principal, *company);
    } catch (const data::DbError&) {
        discard(fileName);
        throw;
    }
}

// Operation tables are emptied in a transaction of their own, committed before the catalogue step
// starts in a second transaction.
void CompanyCreation::trim(data::Connection& company, CompanyCopyOptions options)
{
    if (!options.operations) {
        data::Transaction tx(company);
        for (const QString& table : operationTables())
            company.exec(QStringLiteral("delete from %1").arg(table));
        tx.commit();
    }
    data::Transaction tx(company);
    if (options.catalogues) {
        // Keeping catalogues keeps the products but sets their stock to 0, even when operations
        // were copied too.
        company.exec(QStringLiteral("update Tbl_app_Productos set existencia = 0"));
    } else {
        company.exec(QStringLiteral("delete from Tbl_App_Clientes"));
        company.exec(QStringLiteral("delete from Tbl_App_Componentes"));
        // With the products deleted, their counter in Tbl_App_Consecutivos goes back to 1.
        company.exec(QStringLiteral("update Tbl_App_Consecutivos set Productos = 1"));
        for (const QString& table : catalogueTables())
            company.exec(QStringLiteral("delete from %1").arg(table));
    }
    tx.commit();
}

std::optional<QString> CompanyCreation::deletionRefusal(int id)
{
    if (id == PrincipalId)
        return PrincipalUndeletable;
    return std::nullopt;
}

void CompanyCreation::remove(int id)
{
    // The principal (Id 1) is kept without any message; callers get the text from
    // deletionRefusal().
    if (deletionRefusal(id))
        return;
    const data::Rows rows = m_principal.query(
        QStringLiteral("select BaseDeDatos from Tbl_app_empresas where Id = ?"), {id});
    if (rows.isEmpty())
        return;
    // A row not written by this dialog keeps its database: only the row goes.
    const QString fileName = rows.first().text("BaseDeDatos");
    // Checking the name's shape keeps a row that points at another folder or database from
    // deleting it.
    if (isCompanyFileName(fileName))
        dropDatabase(fileName);
    // The row goes only after the drop succeeds; if dropDatabase throws, the row stays in
    // Tbl_app_empresas.
    m_principal.exec(QStringLiteral("delete from Tbl_app_empresas where Id = ?"), {id});
}

void CompanyCreation::dropDatabase(const QString& fileName)
{
    const auto where = data::DatabaseLocation::resolve(m_place, fileName);
    // An invalid location leaves nothing to drop, and remove() still deletes the row.
    if (!where.isValid())
        return;
    if (where.engine() == data::Engine::Postgres) {
        data::PgConnection::dropDatabase(where.pgWith(m_access), m_access.password);
        return;
    }
    // Also removes SQLite's WAL, shared-memory and rollback-journal files. Missing files are
    // skipped, so a database already gone still lets the row go.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const QString path = where.path() + QLatin1String(suffix);
        if (QFileInfo::exists(path) && !QFile::remove(path))
            throw data::DbError(QStringLiteral("No se pudo borrar %1").arg(path));
    }
}

void CompanyCreation::discard(const QString& fileName) noexcept
{
    // Cleaning up after a failure: the failure is what the user must read.
    try {
        dropDatabase(fileName);
    } catch (...) {
    }
}

const QStringList& CompanyCreation::operationTables()
{
    static const QStringList tables = {
        "tbl_app_activos",
        "Tbl_App_Bancos",
        "Tbl_App_CategoriasMateriales",
        "Tbl_App_CFDIs",
        "Tbl_App_CorteDeCaja",
        "Tbl_App_Credito",
        "Tbl_App_Kardex",
        "Tbl_App_Kardex_OrdenesDeCompra",
        "Tbl_App_KardexApartados",
        "Tbl_App_KardexCanceladas",
        "Tbl_App_KardexCFDI",
        "Tbl_App_KardexCompras",
        "Tbl_App_KardexCotizaciones",
        "Tbl_App_KardexCredito",
        "Tbl_App_KardexRetiros",
        "Tbl_App_KardexTraspasos",
        "Tbl_App_Movimientos",
        "Tbl_App_MovimientosFinanzas",
        "Tbl_App_MovimientosPasivos",
        "Tbl_App_Saldos",
        "Tbl_App_Saldos_OrdenesDeCompra",
        "Tbl_App_SaldosApartados",
        "Tbl_App_SaldosCanceladas",
        "Tbl_App_SaldosCFDI",
        "Tbl_App_SaldosCompras",
        "Tbl_App_SaldosCotizaciones",
        "Tbl_App_SaldosCredito",
        "Tbl_App_SaldosTraspasos",
        "Tbl_Hist_Bancos",
        "Tbl_Hist_CuentasXPagarXCobrar",
        "Tbl_Hist_Mercancias",
        "Tbl_Hist_Pasivos",
        "TblCtrl_CuentasxPagar",
        "TblCtrl_KardexCuentasxPagar",
    };
    return tables;
}

const QStringList& CompanyCreation::catalogueTables()
{
    // tbl_app_activos is in both lists, so it is emptied when either option is off.
    static const QStringList tables = {
        "Tbl_App_CuentasBancos",       "Tbl_App_Familias",  "Tbl_App_Materiales",
        "Tbl_App_MaterialesProductos", "Tbl_App_Productos", "Tbl_App_Proveedores",
        "Tbl_App_Vendedores",          "tbl_app_activos",
    };
    return tables;
}

} // namespace nopalia::app
