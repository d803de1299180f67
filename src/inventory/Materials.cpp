#include "inventory/Materials.h"

#include "data/Connection.h"

namespace nopalia::inventory {

const QString Materials::DeleteQuestion =
    QStringLiteral("Estas seguro de querer eliminar este material?");
const QString Materials::DeleteCategoryQuestion =
    QStringLiteral("Estas seguro de querer borrar la categoría???");
const QString Materials::RemoveFromProductQuestion =
    QStringLiteral("Estas seguro de borrar el material del producto?");
const QString Materials::AnyCategory = QStringLiteral("--");

namespace {

const QString MaterialColumns = QStringLiteral(
    "select M.Id, M.Nombre, M.Categoria, M.Costo, M.CodigoDeBarras, M.CodigoInterno, "
    "C.Categoria as NomCategoria from Tbl_App_Materiales M "
    "left join Tbl_App_CategoriasMateriales C on C.Id = M.Categoria ");

} // namespace

data::Rows Materials::categories()
{
    return m_db.query(QStringLiteral(
        "select Id, Categoria from Tbl_App_CategoriasMateriales order by Categoria, Id"));
}

qint64 Materials::addCategory(const QString& name)
{
    return m_db.insertRow(QStringLiteral("Tbl_App_CategoriasMateriales"), {{"Categoria", name}});
}

void Materials::renameCategory(qint64 id, const QString& name)
{
    m_db.exec(QStringLiteral("update Tbl_App_CategoriasMateriales set Categoria = ? where Id = ?"),
              {name, id});
}

void Materials::removeCategory(qint64 id)
{
    m_db.exec(QStringLiteral("delete from Tbl_App_CategoriasMateriales where Id = ?"), {id});
}

data::Rows Materials::all()
{
    return m_db.query(QStringLiteral("select * from Tbl_App_Materiales order by Id"));
}

void Materials::remove(qint64 id)
{
    m_db.exec(QStringLiteral("delete from Tbl_App_Materiales where Id = ?"), {id});
}

data::Rows Materials::search(const QString& name, qint64 category)
{
    QString sql = MaterialColumns + QStringLiteral("where 1 = 1");
    data::Params params;
    if (!name.trimmed().isEmpty()) {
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
    const qint64 id = c.toLongLong(&whole);
    const QString pattern = u'%' + c + u'%';
    return m_db.query(MaterialColumns +
                          QStringLiteral("where M.Id = ? or M.CodigoDeBarras like ? or "
                                         "M.CodigoInterno like ? order by M.Nombre, M.Id"),
                      {whole ? id : qint64(0), pattern, pattern});
}

data::Rows Materials::billOf(qint64 productId)
{
    return m_db.query(QStringLiteral("select * from Tbl_App_MaterialesProductos where Producto = ? "
                                     "order by Id"),
                      {productId});
}

qint64 Materials::addToBill(qint64 productId, qint64 materialId)
{
    const QString name =
        m_db.scalar(QStringLiteral("select Nombre from Tbl_App_Materiales where Id = ?"),
                    {materialId})
            .toString();
    return m_db.insertRow(QStringLiteral("Tbl_App_MaterialesProductos"), {{"Producto", productId},
                                                                          {"Material", materialId},
                                                                          {"Cantidad", 0.0},
                                                                          {"NomMaterial", name}});
}

void Materials::setBillQuantity(qint64 rowId, core::Quantity cantidad)
{
    m_db.exec(QStringLiteral("update Tbl_App_MaterialesProductos set Cantidad = ? where Id = ?"),
              {cantidad.toDouble(), rowId});
}

void Materials::removeFromBill(qint64 rowId)
{
    m_db.exec(QStringLiteral("delete from Tbl_App_MaterialesProductos where Id = ?"), {rowId});
}

} // namespace nopalia::inventory
