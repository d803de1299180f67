#pragma once

#include "pos/CreditCheck.h"
#include "pos/SaleDraft.h"
#include "pos/SalePosting.h"
#include "pos/SalePrinter.h"

#include <optional>

namespace nopalia::data {
class Workstation;
}

namespace nopalia::pos {

// A posted document and what went wrong after it was safely stored
// (printing, the merchandise snapshot); the document stays either way.
struct CheckoutResult
{
    PostingOutcome outcome;
    QString followUpError;
};

// A transfer to a branch: its note's number once stored, or the refusal
// that kept it from being written; `followUpError` says what failed after it
// was stored (its preview).
struct TransferResult
{
    std::optional<int> note;
    QString refusal;
    QString followUpError;

    bool posted() const { return note.has_value(); }
};

// The counter's operations on a finished ticket, as the sales screen calls
// them: the price checks before payment, GuardaVenta (post, then print or
// hand over to invoicing), the credit check and the branch transfer.
class Checkout
{
public:
    Checkout(data::Workstation& ws, SalePrinter& printer);

    // The price checks of "C&obrar": without right 102 no line below cost,
    // without right 101 none below Precio1. The refusal text, or nothing.
    std::optional<QString> checkPrices(const SaleDraft& draft) const;

    // Posts the sale and prints its note (not when it goes to invoicing).
    // After a cash sale the merchandise value is recorded.
    CheckoutResult guardaVenta(const SaleDraft& draft, const Payment& payment, SaleKind kind);

    CreditDecision checkCredit(int cliente, core::Money amount) const;

    // "Apartado": the layaway of the ticket for its customer with the
    // payment's cash as first deposit, then its note. The posted sale is the
    // money received.
    CheckoutResult apartado(const SaleDraft& draft, const Payment& payment);

    // The transfer note (none for an empty ticket, refused without the
    // transfer right: nothing written), then its preview with the sale-note
    // printer (setting 42).
    TransferResult traspaso(const SaleDraft& draft, int idSucursal);

    data::Workstation& workstation() const { return m_ws; }

    static const QString BelowCost;
    static const QString BelowPrecio1;

private:
    data::Workstation& m_ws;
    SalePrinter& m_printer;
};

} // namespace nopalia::pos
