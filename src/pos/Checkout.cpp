/*
 * Runs the counter's final steps on a ticket and hands the stored work to SalePosting, Layaways,
 * BranchTransfer and CreditCheck. Each writing method stores first and only then prints or records
 * the merchandise value. A DbError in those follow-ups becomes `followUpError`, and the stored
 * document is kept.
 */
#include "pos/Checkout.h"

#include "pos/Layaways.h"

#include "data/DbError.h"
#include "data/Workstation.h"
#include "pos/BranchTransfer.h"

namespace nopalia::pos {

const QString Checkout::BelowCost =
    QStringLiteral("No puedes poner un precio menor al costo, gracias. Producto: ");
const QString Checkout::BelowPrecio1 =
    QStringLiteral("No puedes poner un precio menor al Precio1, gracias. Producto: ");

Checkout::Checkout(data::Workstation& ws, SalePrinter& printer) : m_ws(ws), m_printer(printer)
{}

std::optional<QString> Checkout::checkPrices(const SaleDraft& draft) const
{
    // Both rights are read once, before the loop over the lines.
    const bool belowCostAllowed = m_ws.TienePermiso(data::Right::VenderAbajoDelCosto);
    const bool belowPrecio1Allowed = m_ws.TienePermiso(data::Right::VenderAbajoDelPrecio1);
    for (const SaleLine& line : draft.lines) {
        const ProductFacts& p = line.product;
        // Before any discount: the price the line was given.
        const core::LineRates rates =
            core::lineRates(p.found && p.grabable, draft.ivaPercent, std::nullopt, false);
        const core::Money v =
            core::linePrice(line.basePrice, core::Rate(), rates.iva, core::Quantity::fromWhole(1))
                .precio;
        const QString name = p.found ? p.nombre : line.name;
        // The first failing line ends the check. The cost test runs first, so a price below both
        // cost and Precio1 reports BelowCost. A price equal to cost or to Precio1 passes.
        if (!belowCostAllowed && p.costo > v)
            return BelowCost + name;
        if (!belowPrecio1Allowed && v < p.precio1)
            return BelowPrecio1 + name;
    }
    return std::nullopt;
}

CheckoutResult Checkout::guardaVenta(const SaleDraft& draft, const Payment& payment, SaleKind kind)
{
    SalePosting posting(m_ws);
    CheckoutResult result{posting.post(draft, payment, kind), {}};
    // A refused or failed posting returns before anything is printed.
    if (!result.outcome.posted())
        return result;
    const PostedSale& sale = *result.outcome.sale;
    try {
        // A sale going to invoicing prints no note here. Merchandise is recorded only after an
        // Efectivo sale.
        if (!sale.invoiceRequested)
            m_printer.printSale(sale.noteNumber, sale.creditNote);
        if (kind == SaleKind::Efectivo)
            m_ws.RegistraMercancias();
    } catch (const data::DbError& e) {
        result.followUpError = e.message();
    }
    return result;
}

CheckoutResult Checkout::apartado(const SaleDraft& draft, const Payment& payment)
{
    const Layaways::Outcome opened = Layaways(m_ws).open(draft, payment, draft.idCliente);
    // The layaway's refusal is carried as a refused posting outcome, so callers handle it as they
    // handle sales.
    if (!opened)
        return {PostingOutcome::refused(opened.refusal), {}};
    PostedSale sale;
    // Only the note number is filled, with the layaway's sale Id; the other PostedSale fields keep
    // their defaults.
    sale.noteNumber = opened.saleId;
    CheckoutResult result{{sale, {}}, {}};
    try {
        m_printer.printLayaway(opened.saleId);
        m_ws.RegistraMercancias();
    } catch (const data::DbError& e) {
        result.followUpError = e.message();
    }
    return result;
}

CreditDecision Checkout::checkCredit(int cliente, core::Money amount) const
{
    return CreditCheck::check(m_ws.cnn(), cliente, amount, m_ws.locale());
}

TransferResult Checkout::traspaso(const SaleDraft& draft, int idSucursal)
{
    TransferResult result;
    // The right is checked before the transfer is built, so a refusal writes nothing.
    result.refusal = m_ws.refusedWithout({data::Right::TraspasoASucursal});
    if (!result.refusal.isEmpty())
        return result;
    result.note = BranchTransfer(m_ws.cnn()).post(draft, idSucursal);
    // No note (an empty ticket) returns without a refusal and without printing.
    if (!result.note)
        return result;
    try {
        // The transfer preview uses the printer named in the ImpresoraVenta setting.
        m_printer.printTransfer(*result.note, m_ws.settings().text(data::Setting::ImpresoraVenta));
    } catch (const data::DbError& e) {
        result.followUpError = e.message();
    }
    return result;
}

} // namespace nopalia::pos
