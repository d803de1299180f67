#include "pos/QuickCatalogue.h"

#include "pos/ProductLookup.h"

namespace nopalia::pos {

namespace {
const QString Select = QStringLiteral(
    "select p.Id, p.Nombre, p.Existencia, p.Precio1, f.Nombre as Familia, v.Nombre as Proveedor, "
    "p.Costo, p.CodigoDeBarras, p.CodigoProveedor from tbl_app_productos p "
    "left join tbl_app_familias f on f.Id = p.Familia "
    "left join tbl_app_proveedores v on v.Id = p.Proveedor");
} // namespace

data::Rows QuickCatalogue::list(Order order) const
{
    QString by;
    switch (order) {
    case Order::Familia:
        by = QStringLiteral("f.Nombre, p.Id");
        break;
    case Order::Codigo:
        by = QStringLiteral("p.Id");
        break;
    case Order::Producto:
        by = QStringLiteral("p.Nombre, p.Id");
        break;
    case Order::Existencia:
        by = QStringLiteral("p.Existencia, p.Id");
        break;
    case Order::Precio:
        by = QStringLiteral("p.Precio1, p.Id");
        break;
    case Order::Proveedor:
        by = QStringLiteral("v.Nombre, p.Id");
        break;
    }
    return m_db.query(Select + QStringLiteral(" order by %1 limit %2").arg(by).arg(MaxListed));
}

data::Rows QuickCatalogue::listByCode(const QString& code) const
{
    const QString c = code.trimmed();
    return m_db.query(Select + QStringLiteral(" where p.Id = ? or p.CodigoDeBarras = ? or "
                                              "p.CodigoProveedor = ? order by f.Nombre, p.Id "
                                              "limit %1")
                                   .arg(MaxListed),
                      {ProductLookup::codeAsId(c), c, c});
}

data::Rows QuickCatalogue::listByName(const QString& name) const
{
    const auto [contains, value] =
        m_db.productNameContains(QStringLiteral("p.Id"), QStringLiteral("p.Nombre"), name);
    return m_db.query(Select + QStringLiteral(" where %1 order by f.Nombre, p.Id limit %2")
                                   .arg(contains)
                                   .arg(MaxListed),
                      {value});
}

bool QuickCatalogue::save(qint64 id, const Changes& c) const
{
    if (c.isEmpty())
        return false;
    QStringList sets;
    data::Params params;
    const auto set = [&](const char* column, QVariant value) {
        sets << QString::fromLatin1(column) + QStringLiteral(" = ?");
        params << std::move(value);
    };
    if (c.nombre)
        set("Nombre", *c.nombre);
    if (c.existencia)
        set("Existencia", *c.existencia);
    if (c.precio1)
        set("Precio1", QVariant::fromValue(*c.precio1));
    if (c.costo)
        set("Costo", QVariant::fromValue(*c.costo));
    if (c.codigoDeBarras)
        set("CodigoDeBarras", *c.codigoDeBarras);
    if (c.codigoProveedor)
        set("CodigoProveedor", *c.codigoProveedor);
    params << id;
    return m_db.exec(QStringLiteral("update tbl_app_productos set %1 where Id = ?")
                         .arg(sets.join(QStringLiteral(", "))),
                     params) > 0;
}

} // namespace nopalia::pos
