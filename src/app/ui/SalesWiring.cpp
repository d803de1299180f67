#include "app/ui/SalesWiring.h"

#include "app/ui/BackgroundArea.h"
#include "app/ui/CounterPrinting.h"
#include "app/ui/CreditWiring.h"
#include "app/ui/InvoicingWiring.h"
#include "app/ui/Principal.h"
#include "app/ui/SelSucursal.h"
#include "customers/CustomerChooser.h"
#include "customers/ui/Clientes.h"
#include "data/DbError.h"
#include "pos/Checkout.h"
#include "pos/TicketDraft.h"
#include "pos/ui/BranchChooser.h"
#include "pos/ui/BuscaClientes.h"
#include "pos/ui/BuscaProductos.h"
#include "pos/ui/CAmbios.h"
#include "pos/ui/Cancelaciones.h"
#include "pos/ui/CheckoutActions.h"
#include "pos/ui/Cobro.h"
#include "pos/ui/CorteDeCaja.h"
#include "pos/ui/Cotizaciones.h"
#include "pos/ui/Reimpresion.h"
#include "pos/ui/RepCorteCajaSimplificado.h"
#include "pos/ui/Retiros.h"
#include "pos/ui/SeguimientoCot.h"
#include "pos/ui/Ventas.h"
#include "ui/Messages.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QPointer>

namespace nopalia::app {

namespace {

// A sale posted with "Imprimir Factura Sin Ticket" goes on to invoicing.
bool invoiceRequested(const std::optional<pos::CheckoutResult>& result)
{
    return result && result->outcome.sale && result->outcome.sale->invoiceRequested;
}

void on(TFrmPrincipal& principal, const QString& id, const std::function<void()>& open)
{
    if (QAction* action = principal.command(id)) {
        QObject::connect(action, &QAction::triggered, &principal, open);
        action->setProperty(TFrmPrincipal::WiredProperty, true);
    }
}

// Runs `work` each time `sub` becomes the active inner window.
void onActivation(TFrmPrincipal& principal, QMdiSubWindow* sub, QWidget* screen,
                  const std::function<void()>& work)
{
    QObject::connect(&principal.mdiArea(), &QMdiArea::subWindowActivated, screen,
                     [sub, work](QMdiSubWindow* active) {
                         if (active == sub)
                             work();
                     });
}

// The customer search dialog, modal, in the opener's mode. It lives as long
// as the screen it is parented to.
class CustomerSearch final : public QObject, public customers::CustomerChooser
{
public:
    CustomerSearch(TFrmPrincipal& principal, int mode, QObject* owner)
        : QObject(owner), m_principal(principal), m_mode(mode)
    {}

    std::optional<int> chooseCustomer(QWidget* parent) override
    {
        pos::TFrmBuscaClientes search(m_principal.workstation(), m_principal.messages(), m_mode,
                                      parent);
        if (search.exec() != QDialog::Accepted)
            return std::nullopt;
        return search.chosenId();
    }

private:
    TFrmPrincipal& m_principal;
    int m_mode;
};

// "Seleccionar Sucursal" for the transfer note.
class BranchSearch final : public pos::BranchChooser
{
public:
    explicit BranchSearch(TFrmPrincipal& principal) : m_principal(principal) {}

    std::optional<int> chooseBranch(QWidget* parent) override
    {
        TFrmSelSucursal dialog(m_principal.workstation(), m_principal.messages(), parent);
        const std::optional<Branch> branch = dialog.choose();
        if (!branch)
            return std::nullopt;
        return branch->id;
    }

private:
    TFrmPrincipal& m_principal;
};

// A window of the counter shown modally over the screen that opened it.
void showModal(QWidget* window)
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

void openCancellations(TFrmPrincipal& principal, pos::TFrmVentas* screen)
{
    auto* window =
        new pos::TFrmCancelaciones(principal.workstation(), principal.messages(), screen);
    QObject::connect(window, &pos::TFrmCancelaciones::closed, screen, &pos::TFrmVentas::focusCode);
    showModal(window);
}

void openReprint(TFrmPrincipal& principal, pos::TFrmVentas* screen)
{
    auto* window = new pos::TFrmReimpresion(principal.workstation(), principal.messages(),
                                            CounterPrinting::of(principal), screen);
    showModal(window);
}

// One cut window at a time, whichever way it is asked for.
void openCashCut(TFrmPrincipal& principal)
{
    if (pos::TFrmCorteDeCaja::refuseSecond(&principal, principal.messages()))
        return;
    TFrmPrincipal::centre(principal.openCashCut([&principal]() -> QWidget* {
        return new pos::TFrmCorteDeCaja(principal.workstation(), principal.messages(),
                                        CounterPrinting::of(principal));
    }));
}

// The follow-up of quotations, one window however often it is asked for.
void openQuotationFollowUp(TFrmPrincipal& principal)
{
    QMdiSubWindow* sub =
        principal.openSingle(QStringLiteral("TFrmSeguimientoCot"), [&principal]() -> QWidget* {
            return new pos::TFrmSeguimientoCot(principal.workstation(), principal.messages());
        });
    if (!sub)
        return;
    auto* screen = qobject_cast<pos::TFrmSeguimientoCot*>(sub->widget());
    if (!screen || screen->property("wired").toBool())
        return;
    screen->setProperty("wired", true);
    onActivation(principal, sub, screen, [screen] { screen->FormActivate(); });
    TFrmPrincipal::centre(sub);
}

// The quotations window over the sales screen whose ticket it works on; the
// customer search it opens is in its quotation mode.
void openQuotations(TFrmPrincipal& principal, pos::TFrmVentas* screen)
{
    auto* search = new CustomerSearch(principal, pos::ClienteCotizaciones, nullptr);
    auto* window = new pos::TFrmCotizaciones(principal.workstation(), principal.messages(), *screen,
                                             CounterPrinting::of(principal), *search, screen);
    search->setParent(window);
    QObject::connect(window, &pos::TFrmCotizaciones::seguimientoRequested, &principal,
                     [&principal] { openQuotationFollowUp(principal); });
    QObject::connect(window, &pos::TFrmCotizaciones::closed, screen, &pos::TFrmVentas::focusCode);
    showModal(window);
}

void openWithdrawal(TFrmPrincipal& principal)
{
    TFrmPrincipal::centre(principal.openNew([&principal]() -> QWidget* {
        return new pos::TFrmRetiros(principal.workstation(), principal.messages(),
                                    CounterPrinting::of(principal));
    }));
}

// The customers screen; with `forSale` it starts a new customer who, once
// saved, becomes that sales screen's customer.
customers::TFrmClientes* openCustomers(TFrmPrincipal& principal, pos::TFrmVentas* forSale = nullptr)
{
    QMdiSubWindow* sub = principal.openNew([&principal]() -> QWidget* {
        auto* search = new CustomerSearch(principal, pos::ClienteClientes, nullptr);
        auto* screen =
            new customers::TFrmClientes(principal.workstation(), principal.messages(), *search);
        search->setParent(screen);
        return screen;
    });
    if (!sub)
        return nullptr;
    auto* screen = qobject_cast<customers::TFrmClientes*>(sub->widget());
    onActivation(principal, sub, screen, [screen] { screen->applyRights(); });
    screen->applyRights();
    wireOpeningBalances(principal, screen);
    if (forSale) {
        QObject::connect(screen, &customers::TFrmClientes::customerRegistered, forSale,
                         &pos::TFrmVentas::setCustomer);
        screen->startAltaDesdeVentas();
    }
    return screen;
}

void openExchanges(TFrmPrincipal& principal)
{
    QMdiSubWindow* sub = principal.openNew([&principal]() -> QWidget* {
        return new pos::TFrmCambios(principal.workstation(), principal.messages());
    });
    if (!sub)
        return;
    auto* screen = qobject_cast<pos::TFrmCambios*>(sub->widget());
    QObject::connect(
        screen, &pos::TFrmCambios::productSearchRequested, screen, [&principal, screen](int box) {
            auto* search = new pos::TFrmBuscaProductos(
                principal.workstation(), principal.messages(), pos::BuscaCambios, screen);
            search->setAttribute(Qt::WA_DeleteOnClose);
            search->setChoiceHandler([screen, box](qint64 id) {
                screen->setProductCode(box, QString::number(id));
                return true;
            });
            search->open();
        });
}

// What a sales screen needs to turn its ticket into documents: checkout with
// its payment box, the credit customer search and the branch chooser. It
// belongs to the screen.
class SalesCounter final : public QObject
{
public:
    SalesCounter(TFrmPrincipal& principal, pos::TFrmVentas* screen)
        : QObject(screen), m_principal(principal), m_screen(screen),
          m_customers(principal, pos::ClienteVentas, this), m_branches(principal),
          m_checkout(principal.workstation(), CounterPrinting::of(principal)),
          m_actions(principal.workstation(), principal.messages(), m_checkout, m_customers,
                    m_branches, screen)
    {
        using pos::TFrmVentas;
        connect(screen, &TFrmVentas::cobrarRequested, this, &SalesCounter::cobrar);
        // The layaway is made in the payment box, where its cash and
        // customer are typed.
        connect(screen, &TFrmVentas::apartadoRequested, this, &SalesCounter::cobrar);
        connect(screen, &TFrmVentas::creditoRequested, this, &SalesCounter::credito);
        connect(screen, &TFrmVentas::traspasoRequested, this, &SalesCounter::traspaso);
        connect(screen, &TFrmVentas::altaClienteRequested, this,
                [this] { openCustomers(m_principal, m_screen); });
        connect(screen, &TFrmVentas::cancelacionesRequested, this,
                [this] { openCancellations(m_principal, m_screen); });
        connect(screen, &TFrmVentas::reimpresionRequested, this,
                [this] { openReprint(m_principal, m_screen); });
        connect(screen, &TFrmVentas::corteRequested, this, [this] { openCashCut(m_principal); });
        connect(screen, &TFrmVentas::retiroRequested, this,
                [this] { openWithdrawal(m_principal); });
        connect(screen, &TFrmVentas::cotizacionRequested, this,
                [this] { openQuotations(m_principal, m_screen); });
        connect(screen, &TFrmVentas::seguimientoCotizacionesRequested, this,
                [this] { openQuotationFollowUp(m_principal); });
    }

private:
    // The ticket as posting reads it; nothing when the catalogue can not be read.
    std::optional<pos::SaleDraft> draft()
    {
        try {
            return pos::draftFromTicket(m_screen->ticket(), m_principal.workstation().cnn(),
                                        m_principal.workstation().locale());
        } catch (const data::DbError& e) {
            m_principal.messages().error(m_screen, e.message());
            return std::nullopt;
        }
    }

    // A posted document empties the ticket and returns to the general public.
    void posted()
    {
        m_screen->resetTicket();
        m_screen->setCustomer(0);
    }

    void cobrar()
    {
        if (!m_paymentBoxWired) {
            m_paymentBoxWired = true;
            try {
                pos::TFrmCobro& box = m_actions.paymentBox();
                // The sales screen shows the customer chosen in the box at once.
                connect(&box, &pos::TFrmCobro::customerChosen, m_screen,
                        &pos::TFrmVentas::setCustomer);
            } catch (const data::DbError& e) {
                m_paymentBoxWired = false;
                m_principal.messages().error(m_screen, e.message());
                return;
            }
        }
        const auto sale = draft();
        if (sale && m_actions.cobrar(*sale)) {
            posted();
            if (invoiceRequested(m_actions.paymentBox().result())) {
                openInvoicingForSale(m_principal);
                return;
            }
        }
        m_screen->focusCode();
    }

    // The customer search in credit mode; the sale is posted from its choice
    // and the search stays open when the sale is refused or not confirmed.
    void credito()
    {
        auto* search = new pos::TFrmBuscaClientes(m_principal.workstation(), m_principal.messages(),
                                                  pos::ClienteCredito, m_screen);
        search->setAttribute(Qt::WA_DeleteOnClose);
        search->setChoiceHandler([this](int cliente) {
            const auto sale = draft();
            if (!sale || !m_actions.creditSale(*sale, cliente))
                return false;
            posted();
            return true;
        });
        connect(search, &pos::TFrmBuscaClientes::altaClienteRequested, this,
                [this] { openCustomers(m_principal, m_screen); });
        // Esc leaves the cashier in the code box, not on the button.
        connect(search, &QDialog::finished, m_screen, &pos::TFrmVentas::focusCode);
        search->open();
    }

    void traspaso()
    {
        const auto sale = draft();
        if (sale && m_actions.traspaso(*sale))
            posted();
        m_screen->focusCode();
    }

    TFrmPrincipal& m_principal;
    pos::TFrmVentas* m_screen;
    CustomerSearch m_customers;
    BranchSearch m_branches;
    pos::Checkout m_checkout;
    pos::CheckoutActions m_actions;
    bool m_paymentBoxWired = false;
};

} // namespace

pos::TFrmVentas* openSalesScreen(TFrmPrincipal& principal)
{
    QMdiSubWindow* sub = principal.openNew([&principal]() -> QWidget* {
        return new pos::TFrmVentas(principal.workstation(), principal.messages());
    });
    if (!sub)
        return nullptr;
    auto* screen = qobject_cast<pos::TFrmVentas*>(sub->widget());
    // Rights are read again each time the cashier comes back to the screen.
    onActivation(principal, sub, screen, [screen] { screen->FormActivate(); });
    new SalesCounter(principal, screen);
    // The register is the cashier's whole working area.
    sub->showMaximized();
    return screen;
}

void wireSalesCommands(TFrmPrincipal& principal)
{
    CounterPrinting::of(principal);
    on(principal, QStringLiteral("cmdPantallaDeVentas"),
       [&principal] { openSalesScreen(principal); });
    // Cancellations and reprints work over a sales screen of their own.
    on(principal, QStringLiteral("cmdCancelacionesVentas"), [&principal] {
        if (pos::TFrmVentas* screen = openSalesScreen(principal))
            openCancellations(principal, screen);
    });
    on(principal, QStringLiteral("cmdReimpresionVentas"), [&principal] {
        if (pos::TFrmVentas* screen = openSalesScreen(principal))
            openReprint(principal, screen);
    });
    on(principal, QStringLiteral("cmdCorteDeCaja"), [&principal] { openCashCut(principal); });
    on(principal, QStringLiteral("cmdRetiroEfectivo"), [&principal] { openWithdrawal(principal); });
    on(principal, QStringLiteral("cmdCambiosMercancia"),
       [&principal] { openExchanges(principal); });
    on(principal, QStringLiteral("cmdRepCorteCajaSimplificado"), [&principal] {
        principal.openNew([&principal]() -> QWidget* {
            return new pos::TFrmRepCorteCajaSimplificado(
                principal.workstation(), principal.messages(), CounterPrinting::of(principal));
        });
    });
    on(principal, QStringLiteral("cmdClientes"), [&principal] { openCustomers(principal); });
}

} // namespace nopalia::app
