/*
 * Stores and reads catalogue products over one connection: lookups by Id, by code or by navigation
 * step, and the add, modify and remove writes that first ask the workstation for a right. add
 * holds the product counter in a transaction through takeNumber before checking codes with
 * codeTaken, then writeProduct and writeComponents write inside that same transaction. modify
 * checks only changed codes and wraps both writes in a nested transaction, turning any DbError it
 * catches into a message. writeProduct reports a vanished row by throwing DbError with
 * ProductGone, and modify recognises that exact text. Components carry rowId 0 until stored, which
 * tells writeComponents what to insert.
 */
#include "inventory/ProductStore.h"

#include "data/DbError.h"
#include "data/MerchandiseValue.h"
#include "data/Transaction.h"
#include "data/Workstation.h"
#include "inventory/CatalogueTexts.h"

#include <QSet>

namespace nopalia::inventory {

namespace {

// Maps an absent Id to a null QVariant, so optional foreign keys such as Proveedor, Familia and
// Unidad are written as SQL null rather than 0.
QVariant orNull(const std::optional<qint64>& id)
{
    return id ? QVariant(*id) : QVariant();
}

// No code is stored as null, so "no bar code" never collides with itself.
QVariant codeOrNull(const QString& code)
{
    return code.isEmpty() ? QVariant() : QVariant(code);
}

// Of rows found by code, the lowest Id: the same product on every engine.
std::optional<ProductRecord> lowestId(const data::Rows& rows)
{
    // No rows gives no product; otherwise the scan starts at the first row and keeps the smallest
    // Id, so rows with Ids 12, 5 and 9 yield 5.
    if (rows.isEmpty())
        return std::nullopt;
    const data::Row* best = &rows.first();
    for (const data::Row& r : rows)
        if (r.integer("Id") < best->integer("Id"))
            best = &r;
    return ProductRecord::fromRow(*best);
}

// The text writeProduct throws when an update hits no row; modify compares the caught message
// against it to tell a vanished product from any other failure.
const QString ProductGone = QStringLiteral("El producto ya no existe, gracias!");

} // namespace

// Keeps a pointer to the workstation for right checks, so the workstation must outlive the store.
ProductStore::ProductStore(const data::Workstation& ws)
    : m_db(ws.cnn()), m_locale(ws.locale()), m_ws(&ws)
{}

QString ProductStore::refusedWithout(data::Right right) const
{
    // Without a workstation, as with the connection-only constructor, every write gets SinPermiso.
    return m_ws ? m_ws->refusedWithout({right}) : data::Workstation::SinPermiso;
}

qint64 ProductStore::codeAsId(const QString& code)
{
    bool ok = false;
    // Conversion must succeed for the whole text: "125" gives 125, while "12A" fails and gives 0.
    const qint64 v = code.toLongLong(&ok);
    return ok ? v : 0;
}

QList<qint64> ProductStore::allIds()
{
    QList<qint64> ids;
    for (const data::Row& r : m_db.query("select Id from Tbl_App_Productos order by Id"))
        ids << r.integer("Id");
    return ids;
}

// First and Last ignore id; Previous and Next bind it. With Ids 3, 7 and 9, Next from 5 answers 7,
// and Previous from 3 answers nothing.
std::optional<qint64> ProductStore::stepFrom(Step step, qint64 id)
{
    QString sql;
    data::Params params;
    switch (step) {
    case Step::First:
        sql = QStringLiteral("select Id from Tbl_App_Productos order by Id limit 1");
        break;
    case Step::Last:
        sql = QStringLiteral("select Id from Tbl_App_Productos order by Id desc limit 1");
        break;
    case Step::Previous:
        sql = QStringLiteral(
            "select Id from Tbl_App_Productos where Id < ? order by Id desc limit 1");
        params << id;
        break;
    case Step::Next:
        sql = QStringLiteral("select Id from Tbl_App_Productos where Id > ? order by Id limit 1");
        params << id;
        break;
    }
    const QVariant found = m_db.scalar(sql, params);
    // A null scalar means the query found no row, the end of the catalogue in that direction.
    if (found.isNull())
        return std::nullopt;
    return found.toLongLong();
}

std::optional<ProductRecord> ProductStore::load(qint64 id)
{
    // Components are read only when the product row exists.
    std::optional<ProductRecord> r = findById(id);
    if (r)
        r->components = loadComponents(r->id);
    return r;
}

std::optional<ProductRecord> ProductStore::findById(qint64 id)
{
    const data::Rows rows = m_db.query("select * from Tbl_App_Productos where Id = ?", {id});
    if (rows.isEmpty())
        return std::nullopt;
    return ProductRecord::fromRow(rows.first());
}

QList<Component> ProductStore::loadComponents(qint64 id)
{
    QList<Component> list;
    // Left joins keep a component row whose product or unit is gone, with a null name or unit.
    // Newest rows come first, the order that writeComponents reverses when inserting.
    const data::Rows rows = m_db.query("select a.Id, a.Componente, a.Cantidad, p.Nombre, u.Unidad "
                                       "from tbl_app_componentes a "
                                       "left join Tbl_App_Productos p on p.Id = a.Componente "
                                       "left join Tbl_App_Unidades u on u.Id = p.Unidad "
                                       "where a.Producto = ? order by a.id desc",
                                       {id});
    for (const data::Row& r : rows)
        list << Component{r.integer("Id"), r.integer("Componente"), r.text("Nombre"),
                          r.text("Unidad"), r.real("Cantidad")};
    return list;
}

QString ProductStore::codeTaken(const QString& code, qint64 except, const QString& message)
{
    // An empty code never clashes, matching codeOrNull, which stores it as null.
    if (code.isEmpty())
        return {};
    // Compared as the counter compares a scan: Id, bar code or supplier code,
    // without regard to case, so one scan can never answer two products.
    const data::Rows rows =
        m_db.query("select Id from Tbl_App_Productos where (Id = ? or "
                   "lower(CodigoDeBarras) = lower(?) or lower(CodigoProveedor) = lower(?)) "
                   "and Id <> ?",
                   {codeAsId(code), code, code, except});
    // Any row found means the code is taken. except drops the product's own row; add passes 0,
    // which no product has. Because the Id branch uses codeAsId, a bar code "15" counts as taken
    // when product 15 exists.
    return rows.isEmpty() ? QString() : message;
}

// Returns the number the counter held before the raise. With Productos at 42, the update stores 43
// and 42 is returned; a null Productos becomes 2 and 1 is returned. It must run inside the
// caller's transaction for the lock to last.
qint64 ProductStore::takeNumber()
{
    // Raise the counter first: its row stays locked until commit, so a
    // second register waits and then reads the number after ours.
    if (m_db.exec("update tbl_app_consecutivos set Productos = coalesce(Productos, 1) + 1") == 0) {
        // No counter row at all: the number after the highest stored Id is used, and a counter row
        // is created one past it, with the other counters at 1. Example: a highest Id of 80 gives
        // 81 and stores Productos 82.
        const qint64 next =
            m_db.scalar("select coalesce(max(Id), 0) + 1 from Tbl_App_Productos").toLongLong();
        m_db.exec("insert into tbl_app_consecutivos (Productos, Factureya, OrdenesProduccion) "
                  "values (?, 1, 1)",
                  {next + 1});
        return next;
    }
    return m_db.scalar("select Productos - 1 from tbl_app_consecutivos").toLongLong();
}

qint64 ProductStore::nextNumber()
{
    // Reads without raising, which gives the value takeNumber would return next, since that method
    // returns the raised value minus one. A null counter gives 1.
    const QVariant v = m_db.scalar("select Productos from tbl_app_consecutivos");
    return v.isNull() ? 1 : v.toLongLong();
}

void ProductStore::writeProduct(qint64 id, const ProductRecord& r, bool isNew)
{
    // The column order here is also the order of the update's placeholders below; empty codes go
    // in as null.
    const data::Fields fields = {
        {"Nombre", r.nombre},
        {"Descripcion", r.descripcion},
        {"Costo", QVariant::fromValue(r.costo)},
        {"Precio1", QVariant::fromValue(r.precios[0])},
        {"Precio2", QVariant::fromValue(r.precios[1])},
        {"Precio3", QVariant::fromValue(r.precios[2])},
        {"Precio4", QVariant::fromValue(r.precios[3])},
        {"Precio5", QVariant::fromValue(r.precios[4])},
        {"Proveedor", orNull(r.proveedor)},
        {"CodigoDeBarras", codeOrNull(r.codigoDeBarras)},
        {"Familia", orNull(r.familia)},
        {"Minimo", r.minimo},
        {"Maximo", r.maximo},
        {"Fraccional", r.fraccional},
        {"TipoProducto", r.tipoProducto},
        {"Unidad", orNull(r.unidad)},
        {"TiempoResurtido", r.tiempoResurtido},
        {"Grabable", r.grabable},
        {"CodigoProveedor", codeOrNull(r.codigoProveedor)},
        {"ComisionTipo", r.comisionTipo},
        {"ComisionCant", r.comisionCant},
    };
    if (isNew) {
        // A new row starts with zero stock and with the Id taken from the counter rather than a
        // generated one.
        data::Fields all = {{"Id", id}, {"Existencia", 0.0}};
        all.append(fields);
        m_db.insertPlain("Tbl_App_Productos", all);
        if (m_db.engine() == data::Engine::Postgres)
            // The number came from the counter; keep the column's own
            // generator past it for rows added without one.
            m_db.query("select setval(pg_get_serial_sequence('tbl_app_productos', 'id'), "
                       "(select max(id) from tbl_app_productos))");
        return;
    }
    QStringList assignments;
    data::Params params;
    // Builds "Nombre = ?, Descripcion = ?, ..." with params in the same order; the Id is bound
    // last, for the where clause.
    for (const auto& [column, value] : fields) {
        assignments << column + QStringLiteral(" = ?");
        params << value;
    }
    params << id;
    // No row updated means the product was deleted meanwhile; the throw carries ProductGone for
    // modify to report.
    if (m_db.exec("update Tbl_App_Productos set " + assignments.join(QStringLiteral(", ")) +
                      " where Id = ?",
                  params) == 0)
        throw data::DbError(ProductGone);
}

void ProductStore::writeComponents(qint64 id, const QList<Component>& components)
{
    // Any stored row whose Id is absent from the list was removed on screen and is deleted. Stored
    // rows that are still listed are left as they are: only deletions and inserts of rowId 0
    // entries are issued.
    QSet<qint64> kept;
    for (const Component& c : components)
        if (c.rowId != 0)
            kept.insert(c.rowId);
    for (const data::Row& r :
         m_db.query("select Id from tbl_app_componentes where Producto = ?", {id}))
        if (!kept.contains(r.integer("Id")))
            m_db.exec("delete from tbl_app_componentes where Id = ?", {r.integer("Id")});
    // The list is newest first; oldest is written first so row numbers keep
    // the order in which they were added.
    for (auto c = components.crbegin(); c != components.crend(); ++c)
        if (c->rowId == 0)
            m_db.insertRow(
                "tbl_app_componentes",
                {{"Producto", id}, {"Componente", c->componente}, {"Cantidad", c->cantidad}});
}

SaveOutcome ProductStore::add(const ProductForm& form)
{
    // Right first, then form, both before any transaction, so these refusals touch nothing.
    if (QString refusal = refusedWithout(data::Right::NuevoProducto); !refusal.isEmpty())
        return {0, refusal};
    const auto checked = form.check(m_locale);
    if (const QString* refusal = std::get_if<QString>(&checked))
        return {0, *refusal};
    // check yields either the refusal text or the validated record.
    const ProductRecord& r = std::get<ProductRecord>(checked);

    // Spans numbering, the code checks and both writes; an exception from writeProduct or
    // writeComponents skips the commit.
    data::Transaction numbering(m_db);
    const qint64 id = takeNumber();
    // Checked after the counter is held, so two registers adding the same
    // code at once can not both pass.
    for (const QString& refusal : {codeTaken(r.codigoDeBarras, 0, texts::DuplicateBarcode),
                                   codeTaken(r.codigoProveedor, 0, texts::DuplicateSupplierCode)})
        if (!refusal.isEmpty())
            return {0, refusal}; // nothing written, the number not used

    // A row written around the counter (an import) may hold the number: the
    // number is skipped, as a refused save always did. Any other failure is
    // the database's and reaches the caller with nothing written.
    if (m_db.scalar(QStringLiteral("select count(*) from Tbl_App_Productos where Id = ?"), {id})
            .toInt() > 0) {
        // Committing here keeps the raised counter although no product is written, so the next add
        // moves past the occupied number.
        numbering.commit();
        return {0, texts::SaveFailed};
    }
    writeProduct(id, r, true);
    writeComponents(id, r.components);
    numbering.commit();
    return {id, {}};
}

SaveOutcome ProductStore::modify(qint64 id, const ProductForm& form)
{
    if (QString refusal = refusedWithout(data::Right::ModificarProducto); !refusal.isEmpty())
        return {0, refusal};
    const auto checked = form.check(m_locale);
    if (const QString* refusal = std::get_if<QString>(&checked))
        return {0, *refusal};
    const ProductRecord& r = std::get<ProductRecord>(checked);

    // The stored codes are read inside the transaction; a missing row answers ProductGone without
    // writing.
    data::Transaction tx(m_db);
    const data::Rows stored = m_db.query(
        "select CodigoDeBarras, CodigoProveedor from Tbl_App_Productos where Id = ?", {id});
    if (stored.isEmpty())
        return {0, ProductGone};
    // Codes already shared in older data do not block other changes; a code
    // changed now must be free.
    if (r.codigoDeBarras.compare(stored.first().text("CodigoDeBarras"), Qt::CaseInsensitive) != 0) {
        const QString refusal = codeTaken(r.codigoDeBarras, id, texts::DuplicateBarcode);
        if (!refusal.isEmpty())
            return {0, refusal};
    }
    if (r.codigoProveedor.compare(stored.first().text("CodigoProveedor"), Qt::CaseInsensitive) !=
        0) {
        const QString refusal = codeTaken(r.codigoProveedor, id, texts::DuplicateSupplierCode);
        if (!refusal.isEmpty())
            return {0, refusal};
    }
    try {
        // The inner transaction wraps both writes; a DbError from either becomes a message, and tx
        // is not committed on that path. Only the exact ProductGone text is passed on; any other
        // database message becomes SaveFailed.
        data::Transaction product(m_db);
        writeProduct(id, r, false);
        writeComponents(id, r.components);
        product.commit();
    } catch (const data::DbError& e) {
        return {0, e.message() == ProductGone ? ProductGone : texts::SaveFailed};
    }
    tx.commit();
    return {id, {}};
}

QString ProductStore::remove(qint64 id)
{
    if (QString refusal = refusedWithout(data::Right::BorrarProducto); !refusal.isEmpty())
        return refusal;
    // Rows affected are not checked, so removing an Id that is already gone still answers empty.
    m_db.exec("delete from Tbl_App_Productos where Id = ?", {id});
    // The delete marked the family whose value it lowered.
    data::MerchandiseValue::recordTouched(m_db);
    return {};
}

std::optional<ProductRecord> ProductStore::findByCode(const QString& code)
{
    // Trimmed first, so a scanned " 750 " matches, and blank text finds nothing. Unlike codeTaken,
    // no lower() is applied. Example: "0075" matches product 75 by Id and any product with bar
    // code "0075"; lowestId picks the smaller Id.
    const QString c = code.trimmed();
    if (c.isEmpty())
        return std::nullopt;
    // No ORDER BY in the statement: each branch of the OR stays an index
    // lookup, and the few rows found are compared here.
    return lowestId(m_db.query(QStringLiteral("select * from tbl_app_productos where id = ? or "
                                              "CodigoDeBarras = ? or CodigoProveedor = ?"),
                               {codeAsId(c), c, c}));
}

std::optional<Component> ProductStore::findComponent(const QString& code)
{
    const QString c = code.trimmed();
    if (c.isEmpty())
        return std::nullopt;
    // Searches Id and bar code only, not supplier code; order by a.Id makes the first row the
    // lowest Id.
    const data::Rows rows = m_db.query("select a.Id, a.Nombre, u.Unidad from Tbl_App_Productos a "
                                       "left join Tbl_App_Unidades u on u.Id = a.Unidad "
                                       "where a.Id = ? or a.CodigoDeBarras = ? order by a.Id",
                                       {codeAsId(c), c});
    if (rows.isEmpty())
        return std::nullopt;
    const data::Row& r = rows.first();
    // rowId 0 marks it as new for writeComponents, and its quantity starts at 0.
    return Component{0, r.integer("Id"), r.text("Nombre"), r.text("Unidad"), 0};
}

QList<ListEntry> ProductStore::suppliers()
{
    QList<ListEntry> list;
    // Each list is sorted by its shown text, and each entry keeps the Id that the product row
    // stores.
    for (const data::Row& r : m_db.query("select Id, Nombre from Tbl_App_Proveedores order by "
                                         "nombre"))
        list << ListEntry{r.integer("Id"), r.text("Nombre")};
    return list;
}

QList<ListEntry> ProductStore::families()
{
    QList<ListEntry> list;
    for (const data::Row& r : m_db.query("select Id, Nombre from Tbl_App_Familias order by nombre"))
        list << ListEntry{r.integer("Id"), r.text("Nombre")};
    return list;
}

QList<ListEntry> ProductStore::units()
{
    QList<ListEntry> list;
    for (const data::Row& r : m_db.query("select Id, Unidad from Tbl_App_Unidades order by "
                                         "Unidad"))
        list << ListEntry{r.integer("Id"), r.text("Unidad")};
    return list;
}

} // namespace nopalia::inventory
