/*
 * Carries out the three ways the sales screen finishes a ticket. cobrar checks the prices and then
 * runs the payment box modally, returning its result when accepted. creditSale checks the credit,
 * asks, and posts a credit sale for the chosen customer. traspaso asks for a branch and posts a
 * transfer. cobrar and creditSale return nothing on an empty draft, a refusal, a No or cancel, or
 * a database error, which is shown through Messages. The payment box is created on first use and
 * then reused.
 */
#include "pos/ui/CheckoutActions.h"

#include "data/DbError.h"
#include "pos/ui/BranchChooser.h"
#include "pos/ui/Cobro.h"
#include "ui/Messages.h"

namespace nopalia::pos {

CheckoutActions::CheckoutActions(data::Workstation& ws, ui::Messages& messages, Checkout& checkout,
                                 customers::CustomerChooser& customerChooser,
                                 BranchChooser& branchChooser, QWidget* parent)
    : m_ws(ws), m_messages(messages), m_checkout(checkout), m_customerChooser(customerChooser),
      m_branchChooser(branchChooser), m_parent(parent)
{}

CheckoutActions::~CheckoutActions()
{
    // With a parent, Qt owns the box and deletes it along with that parent. Without one, this
    // object deletes it.
    if (!m_parent)
        delete m_box;
}

TFrmCobro& CheckoutActions::paymentBox()
{
    // The box is created once, so what was chosen in it carries over to later sales.
    if (!m_box)
        m_box = new TFrmCobro(m_ws, m_messages, m_checkout, m_customerChooser, m_parent);
    return *m_box;
}

std::optional<CheckoutResult> CheckoutActions::cobrar(const SaleDraft& draft)
{
    if (draft.isEmpty())
        return std::nullopt;
    try {
        // A returned refusal stops the sale before the payment box opens. An empty optional means
        // continue.
        if (const auto refusal = m_checkout.checkPrices(draft)) {
            m_messages.warning(m_parent, *refusal);
            return std::nullopt;
        }
        TFrmCobro& box = paymentBox();
        box.begin(draft);
        if (box.exec() != QDialog::Accepted)
            return std::nullopt;
        return box.result();
    } catch (const data::DbError& e) {
        m_messages.error(m_parent, e.message());
        return std::nullopt;
    }
}

std::optional<CheckoutResult> CheckoutActions::creditSale(SaleDraft draft, int cliente)
{
    if (draft.isEmpty())
        return std::nullopt;
    try {
        // The decision's message is used both as the refusal warning and as the question text.
        const CreditDecision decision = m_checkout.checkCredit(cliente, draft.totalTicket);
        if (!decision.allowed) {
            m_messages.warning(m_parent, decision.message);
            return std::nullopt;
        }
        if (!m_messages.question(m_parent, decision.message))
            return std::nullopt;
        // The draft is taken by value, so setting the customer leaves the caller's ticket
        // untouched.
        draft.idCliente = cliente;
        CheckoutResult result = m_checkout.guardaVenta(draft, Payment{}, SaleKind::Credito);
        if (!result.outcome.posted()) {
            m_messages.warning(m_parent, result.outcome.refusal);
            return std::nullopt;
        }
        // A follow-up error is shown, but the sale is still returned as posted, so the screen
        // resets.
        if (!result.followUpError.isEmpty())
            m_messages.error(m_parent, result.followUpError);
        return result;
    } catch (const data::DbError& e) {
        m_messages.error(m_parent, e.message());
        return std::nullopt;
    }
}

std::optional<int> CheckoutActions::traspaso(const SaleDraft& draft)
{
    if (draft.isEmpty())
        return std::nullopt;
    const std::optional<int> branch = m_branchChooser.chooseBranch(m_parent);
    if (!branch)
        return std::nullopt;
    try {
        const TransferResult result = m_checkout.traspaso(draft, *branch);
        // The refusal and the follow-up error are both shown, and then the note is returned as it
        // came.
        if (!result.refusal.isEmpty())
            m_messages.warning(m_parent, result.refusal);
        if (!result.followUpError.isEmpty())
            m_messages.error(m_parent, result.followUpError);
        return result.note;
    } catch (const data::DbError& e) {
        m_messages.error(m_parent, e.message());
        return std::nullopt;
    }
}

} // namespace nopalia::pos
