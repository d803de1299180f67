/*
 * Posts a transfer of a ticket's goods to another branch inside one data::Transaction. The header
 * row goes first, so that its generated number can tag every line. Then each ticket line gets one
 * kardex row, while the stock decreases are gathered in a StockBatch and applied just before the
 * commit. An empty draft writes nothing.
 */
#include "pos/BranchTransfer.h"

#include "data/Connection.h"
#include "data/Transaction.h"
#include "inventory/StockBatch.h"
#include "pos/DbValues.h"

namespace nopalia::pos {

using core::Money;

std::optional<int> BranchTransfer::post(const SaleDraft& draft, int idSucursal)
{
    if (draft.isEmpty())
        return std::nullopt;
    // The time is cut to whole seconds, and the header and every line share this one value; for
    // example, 10:15:42.731 becomes 10:15:42.
    QDateTime now = QDateTime::currentDateTime();
    now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));

    data::Transaction tx(m_db);
    // The generated id becomes the note number. The payment columns are written as zero money,
    // Factura as 0 and Credito as false, while Cliente holds the branch id. Descuento is 0 when
    // the draft has no discount.
    const int note = int(m_db.insertRow(QStringLiteral("Tbl_App_SaldosTraspasos"),
                                        {{"Total", dbValue(draft.totalTicket)},
                                         {"Fecha", now},
                                         {"Tipo", QStringLiteral("Venta")},
                                         {"Descuento", draft.discountPercent.value_or(0)},
                                         {"Efectivo", dbValue(Money())},
                                         {"Cambio", dbValue(Money())},
                                         {"Tarjeta", dbValue(Money())},
                                         {"Cheque", dbValue(Money())},
                                         {"Factura", 0},
                                         {"Credito", false},
                                         {"Cliente", idSucursal}}));
    inventory::StockBatch moves(m_db);
    for (const SaleLine& line : draft.lines) {
        // Transfers carry prices without IVA.
        const core::LineRates rates =
            core::lineRates(false, draft.ivaPercent, draft.discountPercent, !line.isGeneric());
        // Precio is recomputed from the base price with the line's own rates, while Subtotal below
        // stores the line total as sold.
        const Money precio =
            core::linePrice(line.basePrice, rates.discount, rates.iva, line.quantity).precioSIVA;
        // Each line repeats the ticket total and date and points to its header through Saldo.
        data::Fields f{{"Codigo", line.productId},
                       {"Nombre", line.name},
                       {"Cantidad", line.quantity.toDouble()},
                       {"Precio", dbValue(precio)},
                       {"Subtotal", dbValue(line.lineTotal)},
                       {"Total", dbValue(draft.totalTicket)},
                       {"Fecha", now},
                       {"Tipo", QStringLiteral("Venta")},
                       {"Saldo", note},
                       {"Costo", dbValue(line.product.costo)}};
        // Proveedor is written only when the product was found; otherwise the column is left out
        // of the insert.
        if (line.product.found)
            f.append({"Proveedor", line.product.proveedor});
        m_db.insertRow(QStringLiteral("Tbl_App_KardexTraspasos"), f);

        // A line whose product was not found is still recorded but moves no stock.
        if (!line.product.found)
            continue;
        // For a kit, the stock of its components is lowered, not the stock of the kit itself.
        if (line.product.isKit())
            moves.lowerComponents(line.productId, line.quantity);
        else
            moves.lower(line.productId, line.quantity);
    }
    // The moves are applied inside the transaction, so the stock changes and the rows above are
    // committed together.
    moves.apply();
    tx.commit();
    return note;
}

} // namespace nopalia::pos
