#pragma once

#include "pos/SaleDraft.h"

#include <QLocale>

namespace nopalia::data {
class Connection;
}

namespace nopalia::pos {

class Ticket;

// What checkout and posting need from the ticket on the counter: its
// lines, totals, discount, price level, warehouse, customer and IVA, with
// every line's product read again from the catalogue. `locale` formats the
// discount label text stored with the sale ("-" and the amount).
SaleDraft draftFromTicket(const Ticket& ticket, data::Connection& db, const QLocale& locale);

} // namespace nopalia::pos
