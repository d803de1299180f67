#pragma once

#include "data/PagedQuery.h"

#include <QString>

namespace nopalia::data {
class Workstation;
}

namespace nopalia::customers {

// Cancels a credit payment as a whole: every document it touched gets the
// applied amount back, then its applications and the payment go. One
// transaction that first holds the payment, so two registers cancelling the
// same payment restore the balances once.
class CreditCancellation
{
public:
    explicit CreditCancellation(data::Workstation& ws) : m_ws(ws) {}

    // Every payment of every customer, newest first, a page at a time: Id,
    // Fecha, Cantidad and the customer's Nombre.
    data::PagedQuery payments(int pageSize = data::PagedQuery::DefaultPageSize) const;

    struct Outcome
    {
        QString refusal;
        bool done() const { return refusal.isEmpty(); }
        explicit operator bool() const { return done(); }
    };
    // Refused without the right or when the payment is gone.
    Outcome cancel(qint64 paymentId);

    static const QString Question;
    static const QString Gone;

private:
    data::Workstation& m_ws;
};

} // namespace nopalia::customers
