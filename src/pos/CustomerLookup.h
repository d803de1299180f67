#pragma once

#include "data/ConnectionFwd.h"

#include <QString>

#include <optional>

namespace nopalia::pos {

// The customer of a ticket: who it is and the discount offer assigned to it.
struct TicketCustomer
{
    int id = 0;
    QString nombre;
    int descuento = 0; // Tbl_App_Descuentos id; 0 for none
};

// Finding customers for the customer search and the sales screen. Searches
// run in the database and return at most MaxListed rows.
class CustomerLookup
{
public:
    static constexpr int MaxListed = 300;

    explicit CustomerLookup(data::Connection& db) : m_db(db) {}

    // The first non-empty box decides: name, else RFC, else address; all
    // customers when the three are empty. Ordered by name. Columns Id,
    // Nombre, Direccion, RFC, RazonSocial.
    data::Rows search(const QString& name, const QString& rfc, const QString& address) const;
    std::optional<TicketCustomer> byId(int id) const;

private:
    data::Connection& m_db;
};

} // namespace nopalia::pos
