#pragma once

#include "pos/Checkout.h"
#include "pos/SaleDraft.h"

#include <optional>

class QWidget;

namespace nopalia::data {
class Workstation;
}
namespace nopalia::ui {
class Messages;
}
namespace nopalia::customers {
class CustomerChooser;
}

namespace nopalia::pos {

class BranchChooser;
class TFrmCobro;

// What the sales screen's "C&obrar", "C&rédito" and "&Traspaso" do with a
// finished ticket, messages included. A result means the document was
// stored and the screen must be reset; nothing means the ticket stays.
class CheckoutActions
{
public:
    CheckoutActions(data::Workstation& ws, ui::Messages& messages, Checkout& checkout,
                    customers::CustomerChooser& customerChooser, BranchChooser& branchChooser,
                    QWidget* parent);
    ~CheckoutActions();
    CheckoutActions(const CheckoutActions&) = delete;
    CheckoutActions& operator=(const CheckoutActions&) = delete;

    // The price checks, then the payment box (kept from sale to sale, so
    // the salesperson and plan stay chosen).
    std::optional<CheckoutResult> cobrar(const SaleDraft& draft);
    // The credit sale once the credit-mode customer search picked `cliente`:
    // the credit check, the question, the posting. Nothing when refused or
    // answered No (the search then stays open).
    std::optional<CheckoutResult> creditSale(SaleDraft draft, int cliente);
    // The branch chooser, then the transfer note; its number.
    std::optional<int> traspaso(const SaleDraft& draft);

    TFrmCobro& paymentBox();

private:
    data::Workstation& m_ws;
    ui::Messages& m_messages;
    Checkout& m_checkout;
    customers::CustomerChooser& m_customerChooser;
    BranchChooser& m_branchChooser;
    QWidget* m_parent;
    TFrmCobro* m_box = nullptr;
};

} // namespace nopalia::pos
