/*
 * Runs customer searches on the held connection. search builds an optional filter on one column
 * through the dialect and caps the list at MaxListed. byId fetches only the fields a ticket needs.
 */
#include "pos/CustomerLookup.h"

namespace nopalia::pos {

data::Rows CustomerLookup::search(const QString& name, const QString& rfc,
                                  const QString& address) const
{
    QString where;
    data::Params params;
    // Each call replaces where and appends one parameter, so the if-else chain below keeps at most
    // one filter and one bound value.
    const auto by = [&](const char* column, const QString& text) {
        where = QStringLiteral(" where ") + m_db.dialect().contains(QString::fromLatin1(column));
        params << data::Dialect::containsPattern(text);
    };
    if (!name.isEmpty())
        by("Nombre", name);
    else if (!rfc.isEmpty())
        by("RFC", rfc);
    else if (!address.isEmpty())
        by("Direccion", address);
    // Ordering by Id after Nombre keeps customers with the same name in a stable order under the
    // limit.
    return m_db.query(QStringLiteral("select Id, Nombre, Direccion, RFC, RazonSocial from "
                                     "Tbl_App_Clientes%1 order by Nombre, Id limit %2")
                          .arg(where)
                          .arg(MaxListed),
                      params);
}

std::optional<TicketCustomer> CustomerLookup::byId(int id) const
{
    const data::Rows rows = m_db.query(
        QStringLiteral("select Id, Nombre, Descuento from Tbl_App_Clientes where Id = ?"), {id});
    if (rows.isEmpty())
        return std::nullopt;
    return TicketCustomer{rows.first().toInt("Id"), rows.first().text("Nombre"),
                          rows.first().toInt("Descuento")};
}

} // namespace nopalia::pos
