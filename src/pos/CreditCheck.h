#pragma once

#include "core/Money.h"

#include <QLocale>
#include <QString>

namespace nopalia::data {
class Connection;
}

namespace nopalia::pos {

// The answer of the credit check: when allowed, the question to ask before
// the credit sale; otherwise the refusal to show.
struct CreditDecision
{
    bool allowed = false;
    QString message;
};

// Whether a customer may take a ticket on credit: the customer must have
// credit, and the debt plus the ticket must stay strictly under the limit.
class CreditCheck
{
public:
    static CreditDecision check(data::Connection& db, int cliente, core::Money amount,
                                const QLocale& locale);
    // The sum of the balances still owed by the customer.
    static core::Money debt(data::Connection& db, int cliente);

    static const QString Confirm;
    static const QString NoCredit;
    static const QString ExceedsLimit;
};

} // namespace nopalia::pos
