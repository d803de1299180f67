/*
 * Maps a payment method to the columns its application row uses, and reads one customer's unpaid
 * credit documents and their balance totals. documents builds a paged query whose due-date
 * condition depends on the filter. debt asks the engine for both sums in one statement and derives
 * the current part from them.
 */
#include "customers/CreditAccount.h"

#include "data/Connection.h"

namespace nopalia::customers {

// Depósito shares the Cheque amount column but keeps its own TipoPago text. Efectivo, and any
// value outside the switch, gets the Efectivo columns.
PaymentMethodColumns PaymentMethodColumns::of(PaymentMethod method)
{
    switch (method) {
    case PaymentMethod::Tarjeta:
        return {QStringLiteral("Tarjeta"), QStringLiteral("Tarjeta"), false};
    case PaymentMethod::Cheque:
        return {QStringLiteral("Cheque"), QStringLiteral("Cheque"), true};
    case PaymentMethod::Deposito:
        return {QStringLiteral("Cheque"), QStringLiteral("Depósito"), true};
    case PaymentMethod::Efectivo:
        break;
    }
    return {QStringLiteral("Efectivo"), QStringLiteral("Efectivo"), false};
}

data::PagedQuery CreditAccount::documents(int cliente, Filter filter, const QDateTime& now,
                                          int pageSize) const
{
    // The false literal comes from the database dialect and is written into the text, not bound.
    QString sql = QStringLiteral("select Id, Cliente, Cantidad, Documento, Fecha, Pagado, "
                                 "FechaVencimiento, Saldo, Status "
                                 "from Tbl_App_Credito where Cliente = ? and Pagado = %1")
                      .arg(m_db.dialect().falseLiteral());
    data::Params params{cliente};
    if (filter == Filter::Vencidos) {
        sql += QStringLiteral(" and FechaVencimiento < ?");
        params << now;
    } else if (filter == Filter::AlCorriente) {
        sql += QStringLiteral(" and FechaVencimiento >= ?");
        params << now;
    }
    // Pages are ordered by due date, with Id as the second key for documents due at the same
    // moment.
    return data::PagedQuery(
        m_db, sql, params,
        {{QStringLiteral("FechaVencimiento"), QStringLiteral("FechaVencimiento")},
         {QStringLiteral("Id"), QStringLiteral("Id")}},
        data::PagedQuery::Direction::Ascending, pageSize);
}

CreditAccount::Debt CreditAccount::debt(int cliente, const QDateTime& now) const
{
    // Summed by the engine: exact whole ten-thousandths, one row back.
    const data::Rows sums = m_db.query(
        QStringLiteral("select cast(coalesce(sum(Saldo), 0) as bigint) as Total, "
                       "cast(coalesce(sum(case when FechaVencimiento < ? then Saldo else 0 "
                       "end), 0) as bigint) as Vencido "
                       "from Tbl_App_Credito where Cliente = ? and Saldo > 0"),
        {now, cliente});
    Debt d;
    // An empty result leaves total and overdue at zero.
    if (!sums.isEmpty()) {
        d.total = sums.first().money("Total");
        d.overdue = sums.first().money("Vencido");
    }
    // Computing current as the difference means the three figures always add up, even at the exact
    // moment of now.
    d.current = d.total - d.overdue;
    return d;
}

} // namespace nopalia::customers
