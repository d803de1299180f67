/*
 * Copies the ticket's lines, totals, discount, price level, warehouse, customer and IVA into a
 * SaleDraft field by field. Then it has the draft read its products from db.
 */
#include "pos/TicketDraft.h"

#include "pos/Ticket.h"

namespace nopalia::pos {

SaleDraft draftFromTicket(const Ticket& ticket, data::Connection& db, const QLocale& locale)
{
    SaleDraft draft;
    draft.lines.reserve(ticket.lineCount());
    for (const TicketLine& t : ticket.lines()) {
        SaleLine line;
        line.productId = int(t.productId);
        line.name = t.name;
        line.quantity = t.quantity;
        line.basePrice = t.basePrice;
        line.shownPrice = t.shownPrice;
        line.lineTotal = t.total;
        draft.lines.append(line);
    }
    draft.totalTicket = ticket.TotalTicket();
    if (const auto& discount = ticket.discount()) {
        draft.discountPercent = discount->percent;
        // Set only while a discount is in force, even at 0 %. The label is a minus sign before the
        // locale-formatted TotalDescuento.
        draft.infoDescuento = u'-' + ticket.TotalDescuento().format(locale);
    }
    draft.priceLevel = ticket.priceLevel();
    // A ticked box without a warehouse never holds lines: the ticket refuses them.
    if (ticket.warehouse().ticked && ticket.warehouse().warehouseId != 0)
        draft.warehouseId = ticket.warehouse().warehouseId;
    draft.idCliente = ticket.IdCliente();
    draft.ivaPercent = ticket.settings().iva;
    draft.lookUpProducts(db);
    return draft;
}

} // namespace nopalia::pos
