#pragma once

#include "pos/Checkout.h"
#include "pos/SaleDraft.h"
#include "pos/ui/CheckoutActions.h"

#include <QObject>

#include <memory>
#include <optional>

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
class ReprintOutput;
class SalePrinter;
class TFrmVentas;

// The counter's checkout, from the ticket of a sales screen to its stored
// documents: "C&obrar" and "Apartado" through the payment box, "C&rédito"
// through the customer search in credit mode, "&Traspaso" through the
// branch chooser. A posted document empties the ticket and returns it to
// the general public; whatever happens, the cashier is left in the code
// box. The cancellation and reprint windows open over it from here too.
// It belongs to the screen. What lies in other subsystems comes in from the
// opener: the printing of the notes, the branch chooser, and invoicing,
// asked for through invoicingRequested().
class SaleCounter final : public QObject
{
    Q_OBJECT
public:
    // `customers` picks the payment box's customer; without one, the
    // customer search of the counter.
    SaleCounter(data::Workstation& ws, ui::Messages& messages, SalePrinter& printer,
                ReprintOutput& reprints, BranchChooser& branches, TFrmVentas* screen,
                customers::CustomerChooser* customers = nullptr);
    ~SaleCounter() override;

    void cobrar();
    void credito();
    void traspaso();
    // "Ca&ncelaciones" and "Re&impresión", each a window over the screen;
    // its closing leaves the cashier in the code box.
    void openCancellations();
    void openReprint();

    // A window of the counter shown modally, centred over the screen that
    // opened it, gone once closed.
    static void showModalOver(QWidget* window);

signals:
    // A sale was posted with "Imprimir Factura Sin Ticket": its invoice
    // is made next.
    void invoicingRequested();

private:
    // The ticket as posting reads it; nothing (the error shown) when the
    // catalogue can not be read.
    std::optional<SaleDraft> draft();
    void posted();
    bool wirePaymentBox();

    data::Workstation& m_ws;
    ui::Messages& m_messages;
    TFrmVentas* m_screen;
    ReprintOutput& m_reprints;
    std::unique_ptr<customers::CustomerChooser> m_ownChooser;
    Checkout m_checkout;
    CheckoutActions m_actions;
    bool m_paymentBoxWired = false;
};

} // namespace nopalia::pos
