/*
 * Reads and edits Tbl_App_Vendedores and sums salespeople's commissions from Tbl_App_Kardex. Reads
 * need only the connection, while store and remove first ask refusal(). That check uses the
 * VendedoresORepartidores right of the workstation given at construction, or gives SinPermiso when
 * there is none. Name lists come as Id and Nombre pairs built by namesOf.
 */
#include "customers/Salespeople.h"

#include "data/Connection.h"
#include "data/Dialect.h"
#include "data/FixedRows.h"
#include "data/Workstation.h"

#include <QDateTime>

namespace nopalia::customers {

namespace {

QList<SalespersonName> namesOf(const data::Rows& rows)
{
    QList<SalespersonName> out;
    // Reserves once because each row becomes exactly one entry.
    out.reserve(rows.size());
    for (const data::Row& r : rows)
        out.append({r.toInt("Id"), r.text("Nombre")});
    return out;
}

} // namespace

QList<int> Salespeople::ids() const
{
    QList<int> out;
    for (const data::Row& r :
         m_db.query(QStringLiteral("select Id from Tbl_App_Vendedores order by Id")))
        out.append(r.toInt("Id"));
    return out;
}

QList<SalespersonName> Salespeople::names() const
{
    return namesOf(m_db.query(
        QStringLiteral("select Id, Nombre from Tbl_App_Vendedores order by Nombre, Id")));
}

QList<SalespersonName> Salespeople::search(const QString& text) const
{
    // Empty text lists everyone instead of matching everything through the pattern.
    if (text.isEmpty())
        return names();
    // The substring test comes from the dialect, since engines spell it differently, and the typed
    // text is passed as a bound pattern; ordering by Id after Nombre keeps equal names in a fixed
    // order.
    return namesOf(m_db.query(QStringLiteral("select Id, Nombre from Tbl_App_Vendedores where ") +
                                  m_db.dialect().contains(QStringLiteral("Nombre")) +
                                  QStringLiteral(" order by Nombre, Id"),
                              {data::Dialect::containsPattern(text)}));
}

std::optional<Salesperson> Salespeople::byId(int id) const
{
    const data::Rows rows =
        m_db.query(QStringLiteral("select * from Tbl_App_Vendedores where Id = ?"), {id});
    if (rows.isEmpty())
        return std::nullopt;
    const data::Row& r = rows.first();
    Salesperson p;
    p.id = r.toInt("Id");
    p.nombre = r.text("Nombre");
    p.direccion = r.text("Direccion");
    p.telCasa = r.text("TelCasa");
    p.telCelular = r.text("TelCelular");
    p.telAlterno1 = r.text("TelAlterno1");
    p.telAlterno2 = r.text("TelAlterno2");
    p.correo = r.text("Correo");
    p.campoExtra1 = r.text("CampoExtra1");
    p.campoExtra2 = r.text("CampoExtra2");
    p.campoExtra3 = r.text("CampoExtra3");
    return p;
}

Salespeople::Salespeople(const data::Workstation& ws) : m_db(ws.cnn()), m_ws(&ws)
{}

QString Salespeople::refusal() const
{
    // Read at each call, so the workstation's current user and rights decide every store and
    // remove.
    return m_ws ? m_ws->refusedWithout({data::Right::VendedoresORepartidores})
                : data::Workstation::SinPermiso;
}

int Salespeople::store(const Salesperson& p)
{
    // A refusal returns 0 and writes nothing; a successful store returns the new Id or the given
    // one.
    if (!refusal().isEmpty())
        return 0;
    const data::Fields fields{
        {"Nombre", p.nombre},           {"Direccion", p.direccion},
        {"TelCasa", p.telCasa},         {"TelCelular", p.telCelular},
        {"TelAlterno1", p.telAlterno1}, {"TelAlterno2", p.telAlterno2},
        {"Correo", p.correo},           {"CampoExtra1", p.campoExtra1},
        {"CampoExtra2", p.campoExtra2}, {"CampoExtra3", p.campoExtra3},
    };
    // Id 0 inserts and returns the new row's Id; otherwise every column is overwritten by Id and
    // that Id is returned.
    if (p.id == 0)
        return int(m_db.insertRow(QStringLiteral("Tbl_App_Vendedores"), fields));
    m_db.exec(QStringLiteral("update Tbl_App_Vendedores set Nombre = ?, Direccion = ?, "
                             "TelCasa = ?, TelCelular = ?, TelAlterno1 = ?, TelAlterno2 = ?, "
                             "Correo = ?, CampoExtra1 = ?, CampoExtra2 = ?, CampoExtra3 = ? "
                             "where Id = ?"),
              {p.nombre, p.direccion, p.telCasa, p.telCelular, p.telAlterno1, p.telAlterno2,
               p.correo, p.campoExtra1, p.campoExtra2, p.campoExtra3, p.id});
    return p.id;
}

QString Salespeople::remove(int id)
{
    if (QString refused = refusal(); !refused.isEmpty())
        return refused;
    m_db.exec(QStringLiteral("delete from Tbl_App_Vendedores where Id = ?"), {id});
    return {};
}

data::Rows Salespeople::commissions(const QDate& from, const QDate& to) const
{
    // One row per salesperson and sale (k.Saldo): Comision is summed over the sale's lines and max
    // picks a single Fecha and Total per group. Only 'Venta' lines with a salesperson count,
    // Nombre is '' when the salesperson row is gone, and the dates run from `from` at 00:00:00 to
    // `to` at 23:59:59.
    return m_db.query(
        QStringLiteral("select k.Vendedor, coalesce(v.Nombre, '') as Nombre, k.Saldo, "
                       "sum(k.Comision) as Comision, max(k.Fecha) as Fecha, "
                       "max(k.Total) as Total "
                       "from Tbl_App_Kardex k "
                       "left join Tbl_App_Vendedores v on v.Id = k.Vendedor "
                       "where k.Tipo = 'Venta' and k.Vendedor <> 0 "
                       "and k.Fecha >= ? and k.Fecha <= ? "
                       "group by k.Vendedor, v.Nombre, k.Saldo order by k.Vendedor, k.Saldo"),
        {QDateTime(from, QTime(0, 0, 0)), QDateTime(to, QTime(23, 59, 59))});
}

} // namespace nopalia::customers
