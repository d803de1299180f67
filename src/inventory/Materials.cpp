/*
 * Implements the materials catalogue over one connection: category upkeep, paging materials by Id,
 * saving, the two searches and the rows of each product's bill of materials. Every write first
 * calls refusal(). Writes that answer an Id give 0 when refused, and the others give the refusal
 * text, empty when done. Reads never check rights. MaterialColumns serves the searches and
 * recordOf serves step and load.
 */
#include "inventory/Materials.h"

#include "data/Connection.h"
#include "data/FixedRows.h"
#include "data/Workstation.h"

namespace nopalia::inventory {

const QString Materials::DeleteQuestion =
    QStringLiteral("Estas seguro de querer eliminar este material?");
const QString Materials::DeleteCategoryQuestion =
    QStringLiteral("Estas seguro de querer borrar la categoría???");
const QString Materials::RemoveFromProductQuestion =
    QStringLiteral("Estas seguro de borrar el material del producto?");
const QString Materials::AnyCategory = QStringLiteral("--");
const QString Materials::NegativeQuantity =
    QStringLiteral("La cantidad no puede ser negativa, gracias!");

// The workstation is kept by pointer for refusal(), next to its connection, so it must outlive
// this object.
Materials::Materials(const data::Workstation& ws) : m_db(ws.cnn()), m_ws(&ws)
{}

QString Materials::refusal() const
{
    // This is the single rights gate for all writes. A null m_ws comes from the Connection-only
    // constructor, which has nothing to ask, so the answer is SinPermiso. Otherwise the answer is
    // what refusedWithout reports for the Productos right.
    return m_ws ? m_ws->refusedWithout({data::Right::Productos}) : data::Workstation::SinPermiso;
}

namespace {

// The left join keeps materials whose category row is missing, with NomCategoria null. Callers
// append their where clause, which is why the text ends in a space.
const QString MaterialColumns = QStringLiteral(
    "select M.Id, M.Nombre, M.Categoria, M.Costo, M.CodigoDeBarras, M.CodigoInterno, "
    "C.Categoria as NomCategoria from Tbl_App_Materiales M "
    "left join Tbl_App_CategoriasMateriales C on C.Id = M.Categoria ");

} // namespace

data::Rows Materials::categories()
{
    // Id breaks ties between equal names, so the list keeps the same order between reads.
    return m_db.query(QStringLiteral(
        "select Id, Categoria from Tbl_App_CategoriasMateriales order by Categoria, Id"));
}

qint64 Materials::addCategory(const QString& name)
{
    // A refused add answers 0 and drops the refusal text.
    if (!refusal().isEmpty())
        return 0;
    return m_db.insertRow(QStringLiteral("Tbl_App_CategoriasMateriales"), {{"Categoria", name}});
}

QString Materials::renameCategory(qint64 id, const QString& name)
{
    if (QString refused = refusal(); !refused.isEmpty())
        return refused;
    // Nothing checks that the Id exists; an unknown Id changes no row and still answers empty.
    m_db.exec(QStringLiteral("update Tbl_App_CategoriasMateriales set Categoria = ? where Id = ?"),
              {name, id});
    return {};
}

QString Materials::removeCategory(qint64 id)
{
    if (QString refused = refusal(); !refused.isEmpty())
        return refused;
    // This statement deletes only the category row and leaves the materials' Categoria values as
    // they are.
    m_db.exec(QStringLiteral("delete from Tbl_App_CategoriasMateriales where Id = ?"), {id});
    return {};
}

namespace {

// Reads the three extra fields that MaterialColumns leaves out, so it only fits rows of "select *"
// from Tbl_App_Materiales.
MaterialRecord recordOf(const data::Row& r)
{
    MaterialRecord m;
    m.id = r.integer("Id");
    m.nombre = r.text("Nombre");
    m.categoria = r.integer("Categoria");
    m.costo = r.money("Costo");
    m.codigoDeBarras = r.text("CodigoDeBarras");
    m.codigoInterno = r.text("CodigoInterno");
    m.campoExtra1 = r.text("CampoExtra1");
    m.campoExtra2 = r.text("CampoExtra2");
    m.campoExtra3 = r.text("CampoExtra3");
    return m;
}

} // namespace

// Previous takes the largest Id below `from` and Next the smallest above it, one row each. With
// Ids 3, 7 and 9, from 7 gives 3 and 9, and Next from 9 gives none. `from` need not exist: Next
// from 5 gives 7.
std::optional<MaterialRecord> Materials::step(Step step, qint64 from)
{
    QString where;
    data::Params params;
    switch (step) {
    case Step::First:
        where = QStringLiteral("order by Id");
        break;
    case Step::Previous:
        where = QStringLiteral("where Id < ? order by Id desc");
        params << from;
        break;
    case Step::Next:
        where = QStringLiteral("where Id > ? order by Id");
        params << from;
        break;
    case Step::Last:
        where = QStringLiteral("order by Id desc");
        break;
    }
    // For First and Last the clause holds only the ordering, so it always sits between the table
    // name and " limit 1".
    const data::Rows rows = m_db.query(QStringLiteral("select * from Tbl_App_Materiales ") + where +
                                           QStringLiteral(" limit 1"),
                                       params);
    if (rows.isEmpty())
        return std::nullopt;
    return recordOf(rows.first());
}

std::optional<MaterialRecord> Materials::load(qint64 id)
{
    const data::Rows rows =
        m_db.query(QStringLiteral("select * from Tbl_App_Materiales where Id = ?"), {id});
    if (rows.isEmpty())
        return std::nullopt;
    return recordOf(rows.first());
}

qint64 Materials::save(const MaterialRecord& m)
{
    if (!refusal().isEmpty())
        return 0;
    const data::Fields fields{{"Nombre", m.nombre},
                              {"Categoria", m.categoria},
                              {"Costo", QVariant::fromValue(m.costo)},
                              {"CodigoDeBarras", m.codigoDeBarras},
                              {"CodigoInterno", m.codigoInterno},
                              {"CampoExtra1", m.campoExtra1},
                              {"CampoExtra2", m.campoExtra2},
                              {"CampoExtra3", m.campoExtra3}};
    // Id 0 marks a record never saved, so it is inserted and the new Id from insertRow is
    // returned.
    if (m.id == 0)
        return m_db.insertRow(QStringLiteral("Tbl_App_Materiales"), fields);
    // Builds "Nombre = ?, Categoria = ?, …" from the same field list as the insert, so both paths
    // write the same columns. The Id is bound last, for the where clause.
    QString sets;
    data::Params params;
    for (const auto& [column, value] : fields) {
        sets +=
            (sets.isEmpty() ? QString() : QStringLiteral(", ")) + column + QStringLiteral(" = ?");
        params << value;
    }
    params << m.id;
    m_db.exec(QStringLiteral("update Tbl_App_Materiales set ") + sets +
                  QStringLiteral(" where Id = ?"),
              params);
    // The update's result is not checked, so a record whose row is gone still answers its own Id.
    return m.id;
}

QString Materials::remove(qint64 id)
{
    if (QString refused = refusal(); !refused.isEmpty())
        return refused;
    m_db.exec(QStringLiteral("delete from Tbl_App_Materiales where Id = ?"), {id});
    return {};
}

data::Rows Materials::search(const QString& name, qint64 category)
{
    // "1 = 1" lets each optional filter join with " and " without tracking which filter comes
    // first.
    QString sql = MaterialColumns + QStringLiteral("where 1 = 1");
    data::Params params;
    if (!name.trimmed().isEmpty()) {
        // The dialect supplies both the contains test and its pattern, so the match fits the
        // database in use. A name made only of blanks counts as empty.
        sql += QStringLiteral(" and ") + m_db.dialect().contains(QStringLiteral("M.Nombre"));
        params << data::Dialect::containsPattern(name.trimmed());
    }
    if (category != 0) {
        sql += QStringLiteral(" and M.Categoria = ?");
        params << category;
    }
    return m_db.query(sql + QStringLiteral(" order by M.Nombre, M.Id"), params);
}

data::Rows Materials::searchByCode(const QString& code)
{
    const QString c = code.trimmed();
    bool whole = false;
    // When the code is not a whole number, 0 is bound for the Id test. "12" matches Id 12 and any
    // code containing 12, while "A1" matches codes only. An empty code gives the pattern "%%",
    // which matches every non-null code.
    const qint64 id = c.toLongLong(&whole);
    const QString pattern = u'%' + c + u'%';
    return m_db.query(MaterialColumns +
                          QStringLiteral("where M.Id = ? or M.CodigoDeBarras like ? or "
                                         "M.CodigoInterno like ? order by M.Nombre, M.Id"),
                      {whole ? id : qint64(0), pattern, pattern});
}

data::Rows Materials::billOf(qint64 productId)
{
    // Rows come in Id order, that is, the order they were added.
    return m_db.query(QStringLiteral("select * from Tbl_App_MaterialesProductos where Producto = ? "
                                     "order by Id"),
                      {productId});
}

data::Rows Materials::billProduct(qint64 productId)
{
    return m_db.query(QStringLiteral("select P.Id, P.Nombre, F.Nombre as Familia, "
                                     "P.CodigoDeBarras, P.CodigoProveedor from Tbl_App_Productos P "
                                     "left join Tbl_App_Familias F on F.Id = P.Familia "
                                     "where P.Id = ?"),
                      {productId});
}

qint64 Materials::addToBill(qint64 productId, qint64 materialId)
{
    if (!refusal().isEmpty())
        return 0;
    // The name is copied now into NomMaterial, so a later rename of the material does not reach
    // this bill row.
    const QString name =
        m_db.scalar(QStringLiteral("select Nombre from Tbl_App_Materiales where Id = ?"),
                    {materialId})
            .toString();
    return m_db.insertRow(QStringLiteral("Tbl_App_MaterialesProductos"), {{"Producto", productId},
                                                                          {"Material", materialId},
                                                                          {"Cantidad", 0.0},
                                                                          {"NomMaterial", name}});
}

QString Materials::setBillQuantity(qint64 rowId, core::Quantity cantidad)
{
    if (QString refused = refusal(); !refused.isEmpty())
        return refused;
    // Zero is allowed. The rights check runs first, so a user without the right sees that refusal
    // rather than this one.
    if (cantidad.isNegative())
        return NegativeQuantity;
    m_db.exec(QStringLiteral("update Tbl_App_MaterialesProductos set Cantidad = ? where Id = ?"),
              {cantidad.toDouble(), rowId});
    return {};
}

QString Materials::removeFromBill(qint64 rowId)
{
    if (QString refused = refusal(); !refused.isEmpty())
        return refused;
    m_db.exec(QStringLiteral("delete from Tbl_App_MaterialesProductos where Id = ?"), {rowId});
    return {};
}

} // namespace nopalia::inventory
