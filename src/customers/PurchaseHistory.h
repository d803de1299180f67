#pragma once

#include "core/Money.h"
#include "data/Rows.h"

namespace nopalia::data {
class Connection;
}

namespace nopalia::customers {

// What a customer has bought: the sale headers, their lines and the sum.
class PurchaseHistory
{
public:
    PurchaseHistory(data::Connection& db, int cliente) : m_db(db), m_cliente(cliente) {}

    // "Total Comprado": the sum of Total over the customer's sale headers.
    core::Money totalComprado();
    // The customer's sales with the salesperson's and the customer's names.
    data::Rows sales();
    // The lines of one sale.
    data::Rows lines(int sale);

private:
    data::Connection& m_db;
    int m_cliente;
};

} // namespace nopalia::customers
