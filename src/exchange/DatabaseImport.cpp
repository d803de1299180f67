#include "exchange/DatabaseImport.h"

#include "core/Money.h"
#include "core/Quantity.h"
#include "data/BulkCatalogueWrite.h"
#include "data/ColumnWidths.h"
#include "data/DbError.h"
#include "data/MerchandiseValue.h"
#include "data/Transaction.h"
#include "inventory/StockBatch.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <limits>

namespace nopalia::exchange {

const QString DatabaseImport::OpenFailed =
    QStringLiteral("No ha sido posible accesar la base de datos, por favor checa la configuración "
                   "de red, gracias");
const QString DatabaseImport::Question =
    QStringLiteral("Estas seguro de actualizar la base de datos del sistema?");
const QString DatabaseImport::StockWarning =
    QStringLiteral("¡¡¡Todas las existencias serán modificadas y se perderá el inventario.");
const QString DatabaseImport::SyncWarning =
    QStringLiteral("¡¡¡ Todas las ventas de la base de datos a cargar serán descontadas del "
                   "inventario actual !!!");
const QString DatabaseImport::ImportingProducts = QStringLiteral("Importando Productos...");
const QString DatabaseImport::ImportingComponents = QStringLiteral("Importando Componentes...");
const QString DatabaseImport::Synchronizing = QStringLiteral("Sincronizando existencias...");
const QString DatabaseImport::Finished = QStringLiteral("Importación Terminada!");
const QString DatabaseImport::Done = QStringLiteral("Proceso de Actualización Terminado");
const QString DatabaseImport::UpdatedSuffix = QStringLiteral(" productos actualizados!");

namespace {

constexpr int PageSize = 1000;

QVariant moneyOrNull(const data::Row& r, const char* column)
{
    return r.isNull(column) ? QVariant() : QVariant::fromValue(r.money(column));
}

QVariant boolOrNull(const data::Row& r, const char* column)
{
    return r.isNull(column) ? QVariant() : QVariant(r.boolean(column));
}

QVariant wholeOrNull(const data::Row& r, const char* column)
{
    return r.isNull(column) ? QVariant() : QVariant(r.integer(column));
}

QVariant textOrNull(const data::Row& r, const char* column)
{
    return r.isNull(column) ? QVariant() : QVariant(r.text(column));
}

// Families or suppliers of the current database by exact name; a name not
// there is created (name only) once.
class ByName
{
public:
    ByName(data::Connection& db, QString table) : m_db(db), m_table(std::move(table))
    {
        for (const data::Row& r :
             m_db.query(QStringLiteral("select Id, Nombre from %1 order by Id").arg(m_table)))
            if (!m_ids.contains(r.text("Nombre")))
                m_ids.insert(r.text("Nombre"), r.integer("Id"));
    }

    QVariant idOf(const data::Row& source, const char* column)
    {
        if (source.isNull(column))
            return {};
        const QString name = source.text(column);
        if (auto it = m_ids.constFind(name); it != m_ids.constEnd())
            return *it;
        const qint64 id = m_db.insertRow(m_table, {{"Nombre", name}});
        m_ids.insert(name, id);
        return id;
    }

private:
    data::Connection& m_db;
    QString m_table;
    QHash<QString, qint64> m_ids;
};

// The other database's columns hold any length: a text wider than this
// one's column refuses the whole copy, naming the product.
QString tooWide(const data::Row& p)
{
    struct Text
    {
        const char* table;
        const char* column;
        const char* source; // the column of the source's row
        const char* label;  // how the refusal names it
    };
    static const Text texts[] = {
        {"Tbl_App_Productos", "Nombre", "Nombre", "Nombre"},
        {"Tbl_App_Productos", "Descripcion", "Descripcion", "Descripcion"},
        {"Tbl_App_Productos", "CodigoDeBarras", "CodigoDeBarras", "CodigoDeBarras"},
        {"Tbl_App_Productos", "CodigoProveedor", "CodigoProveedor", "CodigoProveedor"},
        {"Tbl_App_Familias", "Nombre", "NombreFamilia", "Familia"},
        {"Tbl_App_Proveedores", "Nombre", "NombreProveedor", "Proveedor"},
    };
    for (const Text& t : texts) {
        const QString table = QLatin1String(t.table);
        const QString column = QLatin1String(t.column);
        const QString text = p.text(t.source);
        if (!data::ColumnWidths::fits(table, column, text))
            return QStringLiteral("El producto %1 de la otra base de datos: %2 No se importó nada.")
                .arg(p.integer("Id"))
                .arg(data::ColumnWidths::tooLong(
                    QLatin1String(t.label), data::ColumnWidths::of(table, column), text.size()));
    }
    return {};
}

} // namespace

std::shared_ptr<data::Connection>
DatabaseImport::openSource(const QString& where, const data::DatabaseAccess& access, QString* error)
{
    const QString text = where.trimmed();
    data::DatabaseLocation location;
    if (text.startsWith(QStringLiteral("postgresql://"))) {
        const qsizetype slash = text.lastIndexOf(u'/');
        const QString name = text.mid(slash + 1);
        location = data::DatabaseLocation::resolve(
            text.left(slash + 1),
            name.isEmpty() ? QString::fromLatin1(data::DatabaseLocation::BusinessFile) : name);
    } else {
        const QFileInfo file(text);
        if (file.isFile())
            location = data::DatabaseLocation::resolve(file.absolutePath() + u'/', file.fileName());
    }
    try {
        if (location.isValid()) {
            auto db = location.open(access);
            // Only a business database of this program has these tables.
            db->query("select Id from Tbl_App_Productos where Id = 0");
            db->query("select Id from Tbl_App_Kardex where Id = 0");
            db->query("select Id from Tbl_App_HistorialSincronizacion where Id = 0");
            return db;
        }
    } catch (const data::DbError&) {
    }
    if (error)
        *error = OpenFailed;
    return nullptr;
}

ImportOutcome DatabaseImport::updateCatalogue(CatalogueOptions options, const Progress& progress)
{
    if (const QString refusal = m_ws.refusedWithout({data::Right::Herramientas});
        !refusal.isEmpty())
        return {0, refusal};
    data::Connection& db = m_ws.cnn();
    const int total = m_source.scalar("select count(*) from Tbl_App_Productos").toInt();

    data::Transaction tx(db);
    // Held first, so a register adding a product waits for the copy.
    db.exec("update tbl_app_consecutivos set Productos = Productos");
    // The search tables and the merchandise values are laid once at the
    // end instead of row by row when much of the catalogue changes.
    std::optional<data::BulkCatalogueWrite> bulk;
    if (data::BulkCatalogueWrite::worthIt(
            total, db.scalar("select count(*) from Tbl_App_Productos").toLongLong()))
        bulk.emplace(db);
    ByName families(db, QStringLiteral("Tbl_App_Familias"));
    ByName suppliers(db, QStringLiteral("Tbl_App_Proveedores"));

    const QString common = QStringLiteral(
        "Nombre = ?, Descripcion = ?, Costo = ?, CodigoDeBarras = ?, Minimo = ?, Maximo = ?, "
        "Fraccional = ?, TipoProducto = ?, Unidad = ?, TiempoResurtido = ?, Grabable = ?, "
        "CodigoProveedor = ?, Familia = ?, Proveedor = ?");
    const QString updateSql =
        QStringLiteral("update Tbl_App_Productos set %1%2%3 where Id = ?")
            .arg(common,
                 options.prices ? QStringLiteral(", Precio1 = ?, Precio2 = ?, Precio3 = ?, "
                                                 "Precio4 = ?, Precio5 = ?")
                                : QString(),
                 options.stock ? QStringLiteral(", Existencia = ?") : QString());
    const QString insertSql = QStringLiteral(
        "insert into Tbl_App_Productos (Nombre, Descripcion, Costo, CodigoDeBarras, Minimo, "
        "Maximo, Fraccional, TipoProducto, Unidad, TiempoResurtido, Grabable, CodigoProveedor, "
        "Familia, Proveedor, Precio1, Precio2, Precio3, Precio4, Precio5, Existencia, Id) "
        "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

    int done = 0;
    qint64 after = std::numeric_limits<qint64>::min();
    for (;;) {
        const data::Rows page = m_source.query(
            QStringLiteral("select p.*, f.Nombre as NombreFamilia, v.Nombre as NombreProveedor "
                           "from Tbl_App_Productos p "
                           "left join Tbl_App_Familias f on f.Id = p.Familia "
                           "left join Tbl_App_Proveedores v on v.Id = p.Proveedor "
                           "where p.Id > ? order by p.Id limit %1")
                .arg(PageSize),
            {after});
        if (page.isEmpty())
            break;
        for (const data::Row& p : page) {
            const qint64 id = p.integer("Id");
            after = id;
            if (const QString refusal = tooWide(p); !refusal.isEmpty())
                return {0, refusal};
            data::Params values = {
                textOrNull(p, "Nombre"),           textOrNull(p, "Descripcion"),
                moneyOrNull(p, "Costo"),           textOrNull(p, "CodigoDeBarras"),
                wholeOrNull(p, "Minimo"),          wholeOrNull(p, "Maximo"),
                boolOrNull(p, "Fraccional"),       wholeOrNull(p, "TipoProducto"),
                wholeOrNull(p, "Unidad"),          wholeOrNull(p, "TiempoResurtido"),
                boolOrNull(p, "Grabable"),         textOrNull(p, "CodigoProveedor"),
                families.idOf(p, "NombreFamilia"), suppliers.idOf(p, "NombreProveedor")};
            // One look on the key, not a set of every local Id in memory.
            const bool isNew =
                db.query("select 1 from Tbl_App_Productos where Id = ?", {id}).isEmpty();
            if (isNew || options.prices)
                for (const char* price : {"Precio1", "Precio2", "Precio3", "Precio4", "Precio5"})
                    values << moneyOrNull(p, price);
            const QVariant stock = core::Quantity::fromDouble(p.real("Existencia")).toDouble();
            if (isNew)
                values << (options.stock ? stock : QVariant(0.0));
            else if (options.stock)
                values << stock;
            values << id;
            db.exec(isNew ? insertSql : updateSql, values);
            ++done;
            if (progress)
                progress(ImportingProducts, done, total);
        }
    }

    const int components = m_source.scalar("select count(*) from Tbl_App_Componentes").toInt();
    db.exec("delete from Tbl_App_Componentes");
    int copied = 0;
    after = std::numeric_limits<qint64>::min();
    for (;;) {
        const data::Rows page = m_source.query(
            QStringLiteral("select Id, Producto, Componente, Cantidad from Tbl_App_Componentes "
                           "where Id > ? order by Id limit %1")
                .arg(PageSize),
            {after});
        if (page.isEmpty())
            break;
        for (const data::Row& c : page) {
            after = c.integer("Id");
            db.insertPlain("Tbl_App_Componentes", {{"Producto", wholeOrNull(c, "Producto")},
                                                   {"Componente", wholeOrNull(c, "Componente")},
                                                   {"Cantidad", c.value("Cantidad")}});
            if (progress)
                progress(ImportingComponents, ++copied, components);
        }
    }

    const qint64 counter =
        db.scalar("select coalesce(max(Id), 0) + 1 from Tbl_App_Productos").toLongLong();
    if (db.exec("update tbl_app_consecutivos set Productos = ?", {counter}) == 0)
        db.exec("insert into tbl_app_consecutivos (Productos, Factureya, OrdenesProduccion) "
                "values (?, 1, 1)",
                {counter});
    if (bulk)
        bulk->restore();
    data::MerchandiseValue::recordAll(db);
    tx.commit();
    return {done, {}};
}

// The two databases cannot share one transaction, so a line moves through
// three commits, and the current database keeps a mark of the lines it has
// deducted but the source has not yet recorded: a row of its own
// Tbl_App_HistorialSincronizacion with the branch number negated (a number
// no synchronisation ever asks for, so another office reading this database
// as its source never mistakes the mark for one of its records).
//   1. here:   deduct the stock and write the marks (one transaction);
//   2. source: record the lines for the branch (one transaction);
//   3. here:   remove the marks.
// A run stopped after 1 finds the marks and records the lines without
// deducting again; one stopped after 2 finds the lines recorded and only
// clears the marks left. Step 1 runs holding the product counter and reads
// the source's records again under it, so two registers synchronising at
// once cannot both deduct a line.
DatabaseImport::SyncOutcome DatabaseImport::synchronizeSales(int branch, const Progress& progress,
                                                             const QDateTime& now)
{
    if (const QString refusal = m_ws.refusedWithout({data::Right::Herramientas});
        !refusal.isEmpty())
        return {refusal};
    data::Connection& db = m_ws.cnn();
    const int mark = -branch;

    struct Line
    {
        qint64 id = 0;
        qint64 producto = 0;
        core::Quantity cantidad;
    };
    const auto recordedInSource = [&](qint64 from) {
        QSet<qint64> recorded;
        for (const data::Row& r : m_source.query("select Nota from Tbl_App_HistorialSincronizacion "
                                                 "where Sucursal = ? and Nota >= ?",
                                                 {branch, from}))
            recorded.insert(r.integer("Nota"));
        return recorded;
    };

    QList<Line> lines;
    const data::Rows kardex = m_source.query(
        "select Id, Codigo, Cantidad from Tbl_App_Kardex where Fecha > ? order by Id",
        {now.addMonths(-1)});
    if (!kardex.isEmpty()) {
        const QSet<qint64> recorded = recordedInSource(kardex.first().integer("Id"));
        for (const data::Row& k : kardex)
            if (!recorded.contains(k.integer("Id")))
                lines.append({k.integer("Id"), k.integer("Codigo"),
                              core::Quantity::fromDouble(k.real("Cantidad"))});
    }

    SyncOutcome outcome;
    if (!lines.isEmpty()) {
        // 1. Deduct here and mark.
        data::Transaction here(db);
        db.query("select Productos from tbl_app_consecutivos" + db.dialect().forUpdate());
        const QSet<qint64> recordedNow = recordedInSource(lines.first().id);
        // A mark matches on line, product and quantity, so one left by an
        // interrupted run over another source under the same branch number
        // is not taken for this source's line.
        const auto keyOf = [](qint64 nota, qint64 producto, core::Quantity cantidad) {
            return QStringLiteral("%1|%2|%3").arg(nota).arg(producto).arg(cantidad.thousandths());
        };
        QSet<QString> marked;
        for (const data::Row& r : db.query("select Nota, Producto, Cantidad from "
                                           "Tbl_App_HistorialSincronizacion where Sucursal = ?",
                                           {mark}))
            marked.insert(keyOf(r.integer("Nota"), r.integer("Producto"),
                                core::Quantity::fromDouble(r.real("Cantidad"))));
        QSet<qint64> existing;
        QSet<qint64> missing;
        inventory::StockBatch stock(db);
        int done = 0;
        for (const Line& line : std::as_const(lines)) {
            ++done;
            if (recordedNow.contains(line.id) ||
                marked.contains(keyOf(line.id, line.producto, line.cantidad)))
                continue;
            if (!existing.contains(line.producto) && !missing.contains(line.producto)) {
                const bool found =
                    !db.query("select Id from Tbl_App_Productos where Id = ?", {line.producto})
                         .isEmpty();
                (found ? existing : missing).insert(line.producto);
            }
            if (existing.contains(line.producto)) {
                stock.lower(int(line.producto), line.cantidad);
                ++outcome.deducted;
            }
            db.insertPlain("Tbl_App_HistorialSincronizacion",
                           {{"Nota", line.id},
                            {"Producto", line.producto},
                            {"Cantidad", line.cantidad.toDouble()},
                            {"Sucursal", mark}});
            if (progress)
                progress(Synchronizing, done, int(lines.size()));
        }
        stock.apply();
        here.commit();

        // 2. Record in the source every line found unrecorded: the ones just
        // deducted and the ones an interrupted run deducted before.
        data::Transaction there(m_source);
        for (const Line& line : std::as_const(lines)) {
            if (recordedNow.contains(line.id))
                continue;
            m_source.exec(
                "insert into Tbl_App_HistorialSincronizacion "
                "(Nota, Producto, Cantidad, Sucursal) "
                "select ?, ?, ?, ? where not exists (select 1 from "
                "Tbl_App_HistorialSincronizacion where Nota = ? and Sucursal = ?)",
                {line.id, line.producto, line.cantidad.toDouble(), branch, line.id, branch});
            ++outcome.recorded;
        }
        there.commit();
    }

    // 3. Clear the marks of every line the source has recorded by now,
    // including marks an interrupted run left.
    QList<qint64> marks;
    for (const data::Row& r : db.query(
             "select Nota from Tbl_App_HistorialSincronizacion where Sucursal = ? order by Nota",
             {mark}))
        marks << r.integer("Nota");
    if (!marks.isEmpty()) {
        const QSet<qint64> recorded = recordedInSource(marks.first());
        data::Transaction clear(db);
        for (qint64 nota : std::as_const(marks))
            if (recorded.contains(nota))
                db.exec("delete from Tbl_App_HistorialSincronizacion where Sucursal = ? and "
                        "Nota = ?",
                        {mark, nota});
        clear.commit();
    }
    return outcome;
}

} // namespace nopalia::exchange
