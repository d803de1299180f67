/*
 * Connects a sales screen's requests to checkout. Each slot builds a SaleDraft from the ticket and
 * hands it to CheckoutActions; on success it empties the ticket and resets the customer. The
 * payment box is reached lazily, on the first cobrar, and its customerChosen signal is connected
 * only once. Cancellations and reprints open as self-deleting, application-modal windows over the
 * screen. Without a given CustomerChooser, the counter creates and owns a CounterCustomerSearch.
 */
#include "pos/ui/SaleCounter.h"

#include "customers/CustomerChooser.h"
#include "data/Workstation.h"
#include "pos/TicketDraft.h"
#include "pos/ui/BuscaClientes.h"
#include "pos/ui/Cancelaciones.h"
#include "pos/ui/Cobro.h"
#include "pos/ui/Reimpresion.h"
#include "pos/ui/Ventas.h"
#include "ui/Messages.h"

namespace nopalia::pos {

namespace {

// The customer search in its choosing mode, as the payment box's
// "Seleccionar Cliente" opens it.
class CounterCustomerSearch final : public customers::CustomerChooser
{
public:
    CounterCustomerSearch(data::Workstation& ws, ui::Messages& messages)
        : m_ws(ws), m_messages(messages)
    {}

    // Runs the search modally in ClienteVentas mode. A dialog that is not accepted gives no
    // customer.
    std::optional<int> chooseCustomer(QWidget* parent) override
    {
        TFrmBuscaClientes search(m_ws, m_messages, ClienteVentas, parent);
        if (search.exec() != QDialog::Accepted)
            return std::nullopt;
        return search.chosenId();
    }

private:
    data::Workstation& m_ws;
    ui::Messages& m_messages;
};

// It is called while m_actions is initialised. m_ownChooser is declared before m_checkout and
// m_actions, so it already exists then, and it is destroyed after the actions that refer to it.
// Keep that member order.
customers::CustomerChooser& chooserOr(customers::CustomerChooser* given,
                                      std::unique_ptr<customers::CustomerChooser>& own,
                                      data::Workstation& ws, ui::Messages& messages)
{
    if (given)
        return *given;
    own = std::make_unique<CounterCustomerSearch>(ws, messages);
    return *own;
}

} // namespace

// The counter is parented to the screen and is deleted with it.
SaleCounter::SaleCounter(data::Workstation& ws, ui::Messages& messages, SalePrinter& printer,
                         ReprintOutput& reprints, BranchChooser& branches, TFrmVentas* screen,
                         customers::CustomerChooser* customers)
    : QObject(screen), m_ws(ws), m_messages(messages), m_screen(screen), m_reprints(reprints),
      m_checkout(ws, printer),
      m_actions(ws, messages, m_checkout, chooserOr(customers, m_ownChooser, ws, messages),
                branches, screen)
{
    connect(screen, &TFrmVentas::cobrarRequested, this, &SaleCounter::cobrar);
    // The layaway is made in the payment box, where its cash and customer
    // are typed.
    connect(screen, &TFrmVentas::apartadoRequested, this, &SaleCounter::cobrar);
    connect(screen, &TFrmVentas::creditoRequested, this, &SaleCounter::credito);
    connect(screen, &TFrmVentas::traspasoRequested, this, &SaleCounter::traspaso);
    connect(screen, &TFrmVentas::cancelacionesRequested, this, &SaleCounter::openCancellations);
    connect(screen, &TFrmVentas::reimpresionRequested, this, &SaleCounter::openReprint);
}

SaleCounter::~SaleCounter() = default;

std::optional<SaleDraft> SaleCounter::draft()
{
    std::optional<SaleDraft> sale;
    ui::guarded(m_messages, m_screen,
                [&] { sale = draftFromTicket(m_screen->ticket(), m_ws.cnn(), m_ws.locale()); });
    return sale;
}

void SaleCounter::posted()
{
    m_screen->resetTicket();
    m_screen->setCustomer(0);
}

// Returns at once after the first success, so the connection is made once. If paymentBox() fails,
// the flag stays false and the next cobrar tries again.
bool SaleCounter::wirePaymentBox()
{
    if (m_paymentBoxWired)
        return true;
    const bool reached = ui::guarded(m_messages, m_screen, [&] {
        TFrmCobro& box = m_actions.paymentBox();
        // A customer chosen in the box is the ticket's: the screen shows it
        // at once and its discount applies to the ticket, so the box asks
        // for the discounted total and the sale stores it.
        connect(&box, &TFrmCobro::customerChosen, this, [this, &box](int idCliente) {
            m_screen->setCustomer(idCliente);
            // When the ticket cannot be drafted, the box keeps its earlier total.
            if (const auto sale = draft())
                box.retotal(*sale);
        });
    });
    if (!reached)
        return false;
    m_paymentBoxWired = true;
    return true;
}

void SaleCounter::cobrar()
{
    if (!wirePaymentBox()) {
        m_screen->focusCode();
        return;
    }
    const auto sale = draft();
    // If the posted sale asks for an invoice, invoicingRequested is emitted and the code box is
    // not focused here.
    if (sale && m_actions.cobrar(*sale)) {
        posted();
        const auto& result = m_actions.paymentBox().result();
        if (result && result->outcome.sale && result->outcome.sale->invoiceRequested) {
            emit invoicingRequested();
            return;
        }
    }
    m_screen->focusCode();
}

void SaleCounter::credito()
{
    auto* search = new TFrmBuscaClientes(m_ws, m_messages, ClienteCredito, m_screen);
    search->setAttribute(Qt::WA_DeleteOnClose);
    // The ticket is drafted when a customer is chosen, not when the search opens.
    search->setChoiceHandler([this](int cliente) {
        const auto sale = draft();
        if (!sale || !m_actions.creditSale(*sale, cliente))
            return false;
        posted();
        return true;
    });
    connect(search, &TFrmBuscaClientes::altaClienteRequested, m_screen,
            &TFrmVentas::altaClienteRequested);
    // Esc leaves the cashier in the code box, not on the button.
    connect(search, &QDialog::finished, m_screen, &TFrmVentas::focusCode);
    search->open();
}

// The move uses the window's size at this moment and the geometry of the parent's top-level
// window. The Dialog flag and application modality make a plain widget behave as a dialog.
void SaleCounter::showModalOver(QWidget* window)
{
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowFlag(Qt::Dialog);
    window->setWindowModality(Qt::ApplicationModal);
    // Centred over the window it belongs to, as a dialog would be.
    if (QWidget* parent = window->parentWidget()) {
        const QRect over = parent->window()->geometry();
        window->move(over.center() - QPoint(window->width() / 2, window->height() / 2));
    }
    window->show();
    window->activateWindow();
}

void SaleCounter::openCancellations()
{
    auto* window = new TFrmCancelaciones(m_ws, m_messages, m_screen);
    m_screen->returnFocusAfter(window);
    showModalOver(window);
}

void SaleCounter::openReprint()
{
    auto* window = new TFrmReimpresion(m_ws, m_messages, m_reprints, m_screen);
    m_screen->returnFocusAfter(window);
    showModalOver(window);
}

void SaleCounter::traspaso()
{
    const auto sale = draft();
    if (sale && m_actions.traspaso(*sale))
        posted();
    m_screen->focusCode();
}

} // namespace nopalia::pos
