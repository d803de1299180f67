#include "pos/ProductLookup.h"

#include "inventory/ProductStore.h"

namespace nopalia::pos {

namespace {
const QString ListColumns = QStringLiteral("Id, Nombre, Precio1, Existencia, CodigoDeBarras");
} // namespace

qint64 ProductLookup::codeAsId(const QString& code)
{
    bool ok = false;
    const qint64 id = code.trimmed().toLongLong(&ok);
    return ok ? id : 0;
}

std::optional<Product> ProductLookup::byCode(const QString& code) const
{
    return inventory::ProductStore(m_db).findByCode(code);
}

std::optional<Product> ProductLookup::byId(qint64 id) const
{
    return inventory::ProductStore(m_db).findById(id);
}

data::Rows ProductLookup::listByName(const QString& name, qint64 family) const
{
    const auto [contains, value] =
        m_db.productNameContains(QStringLiteral("Id"), QStringLiteral("Nombre"), name);
    QString sql =
        QStringLiteral("select %1 from tbl_app_productos where %2").arg(ListColumns, contains);
    data::Params params{value};
    if (family != 0) {
        sql += QStringLiteral(" and Familia = ?");
        params << family;
    }
    sql += QStringLiteral(" order by Nombre, Id limit %1").arg(MaxListed);
    return m_db.query(sql, params);
}

data::Rows ProductLookup::listByCode(const QString& code) const
{
    const data::Dialect& d = m_db.dialect();
    const QString pattern = data::Dialect::containsPattern(code.trimmed());
    return m_db.query(QStringLiteral("select %1 from tbl_app_productos where id = ? or %2 or %3 "
                                     "order by Nombre, Id limit %4")
                          .arg(ListColumns, d.contains(QStringLiteral("CodigoDeBarras")),
                               d.contains(QStringLiteral("CodigoProveedor")))
                          .arg(MaxListed),
                      {codeAsId(code), pattern, pattern});
}

data::Rows ProductLookup::families() const
{
    return m_db.query(QStringLiteral("select Id, Nombre from tbl_app_familias order by nombre"));
}

} // namespace nopalia::pos
