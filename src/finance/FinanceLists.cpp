/*
 * Builds the finance screen's row sources on one connection. The three movement lists become
 * data::PagedQuery objects, each holding a fixed select, no parameters, an ordered list of sort
 * keys and a direction. The catalogues run as single ordered queries that return data::Rows. Every
 * paged list ends its keys with the row id, so rows sharing a sort value still keep one fixed
 * order.
 */
#include "finance/FinanceLists.h"

#include "data/Connection.h"

#include <QHash>

namespace nopalia::finance {

using data::PagedQuery;

namespace {

// The text and number keys never null, as paging needs.
const QHash<QString, QString>& movementKeys()
{
    // Maps each alias a caller may sort by to the SQL expression that orders it. Lookups use the
    // lower-cased alias.
    static const QHash<QString, QString> keys{
        {QStringLiteral("id"), QStringLiteral("a.Id")},
        {QStringLiteral("titulo"), QStringLiteral("coalesce(a.Titulo, '')")},
        {QStringLiteral("fecha"), QStringLiteral("a.Fecha")},
        {QStringLiteral("categoria"), QStringLiteral("coalesce(b.Categoria, '')")},
        {QStringLiteral("cantidad"), QStringLiteral("coalesce(a.Cantidad, 0)")},
        {QStringLiteral("descripcion"), QStringLiteral("coalesce(a.Descripcion, '')")},
    };
    return keys;
}

} // namespace

std::unique_ptr<PagedQuery> FinanceLists::movements(const QString& column, bool descending) const
{
    // The choice ignores case and falls back to the date: Titulo picks titulo, while cateid, tipo
    // or an empty text all sort by fecha.
    const QString name =
        movementKeys().contains(column.toLower()) ? column.toLower() : QStringLiteral("fecha");
    // Each key pairs the expression to sort on with the alias the select returns it under.
    QList<PagedQuery::Key> keys{{movementKeys().value(name), name}};
    // Id is already unique, so sorting by id needs no second key. Any other column adds a.Id to
    // break ties, e.g. between two movements on the same date.
    if (name != QStringLiteral("id"))
        keys.append({QStringLiteral("a.Id"), QStringLiteral("id")});
    // The where clause keeps fecha non-null, because a.Fecha is used as a key without coalesce.
    return std::make_unique<PagedQuery>(
        m_db,
        QStringLiteral("select a.Id as id, coalesce(a.Titulo, '') as titulo, a.Fecha as fecha, "
                       "b.Id as cateid, coalesce(b.Categoria, '') as categoria, "
                       "coalesce(a.Cantidad, 0) as cantidad, "
                       "coalesce(a.Descripcion, '') as descripcion, a.Tipo as tipo "
                       "from Tbl_App_MovimientosFinanzas a "
                       "left join tbl_app_categoriasfinanzas b on b.Id = a.Categoria "
                       "where a.Fecha is not null"),
        data::Params{}, keys,
        descending ? PagedQuery::Direction::Descending : PagedQuery::Direction::Ascending);
}

// Newest first by date, then by id. The account label is coalesced as a whole, so under standard
// SQL concatenation a null bank or account gives an empty cuenta.
std::unique_ptr<PagedQuery> FinanceLists::bankMovements() const
{
    return std::make_unique<PagedQuery>(
        m_db,
        QStringLiteral("select m.Id as id, coalesce(c.Banco || ' - ' || c.Cuenta, '') as cuenta, "
                       "m.Cantidad as cantidad, m.Concepto as concepto, m.Fecha as fecha, "
                       "m.Tipo as tipo, m.Cuenta as idcuenta from Tbl_App_Bancos m "
                       "left join Tbl_App_CuentasBancos c on c.Id = m.Cuenta "
                       "where m.Fecha is not null"),
        data::Params{},
        QList<PagedQuery::Key>{{QStringLiteral("m.Fecha"), QStringLiteral("fecha")},
                               {QStringLiteral("m.Id"), QStringLiteral("id")}},
        PagedQuery::Direction::Descending);
}

std::unique_ptr<PagedQuery> FinanceLists::liabilityMovements() const
{
    return std::make_unique<PagedQuery>(
        m_db,
        QStringLiteral("select m.Id as id, p.Nombre as pasivo, m.Cantidad as cantidad, "
                       "m.Fecha as fecha, m.Tipo as tipo, m.Saldo as saldo, m.Pasivo as idpasivo "
                       "from Tbl_App_MovimientosPasivos m "
                       "left join tbl_app_pasivos p on p.Id = m.Pasivo "
                       "where m.Fecha is not null"),
        data::Params{},
        QList<PagedQuery::Key>{{QStringLiteral("m.Fecha"), QStringLiteral("fecha")},
                               {QStringLiteral("m.Id"), QStringLiteral("id")}},
        PagedQuery::Direction::Descending);
}

data::Rows FinanceLists::categories() const
{
    return m_db.query(QStringLiteral(
        "select Id, Categoria from tbl_app_categoriasfinanzas order by Categoria, Id"));
}

data::Rows FinanceLists::accounts() const
{
    return m_db.query(
        QStringLiteral("select Id, Cuenta, Banco, Saldo from Tbl_App_CuentasBancos order by Id"));
}

// Each part is coalesced on its own, so an account with no bank still shows as ' - ' followed by
// its number.
data::Rows FinanceLists::accountChoices() const
{
    return m_db.query(QStringLiteral("select Id, coalesce(Banco, '') || ' - ' || "
                                     "coalesce(Cuenta, '') as NombreCuenta "
                                     "from Tbl_App_CuentasBancos order by Banco, Id"));
}

data::Rows FinanceLists::assets() const
{
    return m_db.query(QStringLiteral("select Id, Nombre, Precio, PrecioReVenta, TiempoVida, Fecha "
                                     "from tbl_app_activos order by Id"));
}

data::Rows FinanceLists::liabilities() const
{
    return m_db.query(QStringLiteral("select Id, Nombre, Cantidad, Fecha, Saldo "
                                     "from tbl_app_pasivos order by Fecha desc, Id desc"));
}

data::Rows FinanceLists::liabilityChoices() const
{
    return m_db.query(QStringLiteral("select Id, Nombre from tbl_app_pasivos order by Nombre, Id"));
}

} // namespace nopalia::finance
