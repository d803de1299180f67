/*
 * Wires the counter's ribbon commands to the screens they open, and connects each sales screen to
 * the windows it asks for. Each command handler calls a small open function. That function asks
 * the main window for a new or single inner window, casts its widget back and connects the
 * screen's request signals to further open functions. Choosers for customers and branches are
 * QObjects parented to the screen or window that uses them, so they are freed with it. Printing
 * for every screen comes from CounterPrinting::of(principal).
 */
#include "app/ui/SalesWiring.h"

#include "app/ui/BackgroundArea.h"
#include "app/ui/CounterPrinting.h"
#include "app/ui/CreditWiring.h"
#include "app/ui/InvoicingWiring.h"
#include "app/ui/Principal.h"
#include "app/ui/SelSucursal.h"
#include "customers/CustomerChooser.h"
#include "customers/ui/Clientes.h"
#include "pos/ui/BranchChooser.h"
#include "pos/ui/BuscaClientes.h"
#include "pos/ui/BuscaProductos.h"
#include "pos/ui/CAmbios.h"
#include "pos/ui/CorteDeCaja.h"
#include "pos/ui/Cotizaciones.h"
#include "pos/ui/RepCorteCajaSimplificado.h"
#include "pos/ui/Retiros.h"
#include "pos/ui/SaleCounter.h"
#include "pos/ui/SeguimientoCot.h"
#include "pos/ui/Ventas.h"
#include "ui/Messages.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QPointer>

namespace nopalia::app {

namespace {

// Does nothing when the ribbon has no command with this id. Otherwise it marks the action wired,
// which keeps offerNotYet in ScreenWiring from also attaching its not-available message to it.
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
    // The screen is the connection's context, so the handler is dropped when the screen is
    // destroyed; sub is only compared, never dereferenced.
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
    // owner may be null at construction and set later with setParent, because the window that
    // takes a reference to this chooser must exist before it can own it.
    CustomerSearch(TFrmPrincipal& principal, int mode, QObject* owner)
        : QObject(owner), m_principal(principal), m_mode(mode)
    {}

    // Returns nothing when the dialog is not accepted, otherwise the id the dialog reports as
    // chosen. The dialog lives on the stack only for this call.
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
class BranchSearch final : public QObject, public pos::BranchChooser
{
public:
    BranchSearch(TFrmPrincipal& principal, QObject* owner) : QObject(owner), m_principal(principal)
    {}

    // Empty when the selection dialog yields no branch, otherwise just that branch's id.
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

// One cut window at a time, whichever way it is asked for.
void openCashCut(TFrmPrincipal& principal)
{
    // A true result from refuseSecond ends the request here with no window made.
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
    // openSingle may yield null, and then there is nothing to wire or centre.
    if (!sub)
        return;
    auto* screen = qobject_cast<pos::TFrmSeguimientoCot*>(sub->widget());
    // The "wired" property marks a screen that already has its activation handler. Asking again
    // for a window that is already open therefore adds no second FormActivate connection and does
    // not centre it again.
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
    // Made without a parent because the quotations window needs a reference to it in its
    // constructor; right after construction the window becomes its owner.
    auto* search = new CustomerSearch(principal, pos::ClienteCotizaciones, nullptr);
    // The quotations window is parented to the sales screen and takes it by reference, so it is
    // destroyed together with that screen.
    auto* window = new pos::TFrmCotizaciones(principal.workstation(), principal.messages(), *screen,
                                             CounterPrinting::of(principal), *search, screen);
    search->setParent(window);
    QObject::connect(window, &pos::TFrmCotizaciones::seguimientoRequested, &principal,
                     [&principal] { openQuotationFollowUp(principal); });
    // When the quotations window closes, focusCode runs on the sales screen it was opened over.
    QObject::connect(window, &pos::TFrmCotizaciones::closed, screen, &pos::TFrmVentas::focusCode);
    pos::SaleCounter::showModalOver(window);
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
        // The chooser is made inside the factory, so it exists only when a window is actually
        // created, and the new screen becomes its parent.
        auto* search = new CustomerSearch(principal, pos::ClienteClientes, nullptr);
        auto* screen =
            new customers::TFrmClientes(principal.workstation(), principal.messages(), *search);
        search->setParent(screen);
        return screen;
    });
    if (!sub)
        return nullptr;
    auto* screen = qobject_cast<customers::TFrmClientes*>(sub->widget());
    // The window may already have been activated inside openNew before this connection exists, so
    // rights are also applied once directly.
    onActivation(principal, sub, screen, [screen] { screen->applyRights(); });
    screen->applyRights();
    // Opening balances are wired for every customers screen this opens, with or without a sale.
    wireOpeningBalances(principal, screen);
    // With a sale, the registered customer goes to setCustomer on that sales screen; the
    // connection lives only as long as that screen, and startAltaDesdeVentas is called on the new
    // screen.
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
    // Each request opens a fresh product search parented to the exchanges screen and deleted when
    // closed. open() shows it without blocking the caller. The chosen id is written as decimal
    // text into the box the request named: for example, id 1042 for box 2 becomes
    // setProductCode(2, "1042").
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

// The openings of a sales screen that lead out of the counter: the
// customers screen, the windows the main window keeps one of, invoicing.
// The checkout itself is the screen's own (pos::SaleCounter).
void wireSalesScreen(TFrmPrincipal& principal, pos::TFrmVentas* screen)
{
    using pos::TFrmVentas;
    // Both the branch chooser and the SaleCounter are children of the sales screen, so they end
    // with it. The same CounterPrinting object is passed for two of the counter's parameters.
    auto* branches = new BranchSearch(principal, screen);
    auto* counter = new pos::SaleCounter(principal.workstation(), principal.messages(),
                                         CounterPrinting::of(principal),
                                         CounterPrinting::of(principal), *branches, screen);
    // The counter is the sender and a child of the screen, so this connection ends with the screen
    // even though its context is the main window.
    QObject::connect(counter, &pos::SaleCounter::invoicingRequested, &principal,
                     [&principal] { openInvoicingForSale(principal); });
    // Every connection below uses the screen as its context, so closing the screen removes them.
    QObject::connect(screen, &TFrmVentas::altaClienteRequested, screen,
                     [&principal, screen] { openCustomers(principal, screen); });
    QObject::connect(screen, &TFrmVentas::corteRequested, screen,
                     [&principal] { openCashCut(principal); });
    QObject::connect(screen, &TFrmVentas::retiroRequested, screen,
                     [&principal] { openWithdrawal(principal); });
    QObject::connect(screen, &TFrmVentas::cotizacionRequested, screen,
                     [&principal, screen] { openQuotations(principal, screen); });
    QObject::connect(screen, &TFrmVentas::seguimientoCotizacionesRequested, screen,
                     [&principal] { openQuotationFollowUp(principal); });
}

} // namespace

// Returns null when openNew yields no window. Otherwise the screen is fully wired before it is
// maximized and handed to the caller.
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
    wireSalesScreen(principal, screen);
    // The register is the cashier's whole working area.
    sub->showMaximized();
    return screen;
}

void wireSalesCommands(TFrmPrincipal& principal)
{
    // The result is discarded; the call is made only for its effect on this main window before any
    // command is connected.
    CounterPrinting::of(principal);
    on(principal, QStringLiteral("cmdPantallaDeVentas"),
       [&principal] { openSalesScreen(principal); });
    // Cancellations and reprints work over a sales screen of their own.
    on(principal, QStringLiteral("cmdCancelacionesVentas"), [&principal] {
        // The request is emitted only after openSalesScreen has wired the new screen, and nothing
        // happens when no screen could be made.
        if (pos::TFrmVentas* screen = openSalesScreen(principal))
            emit screen->cancelacionesRequested();
    });
    on(principal, QStringLiteral("cmdReimpresionVentas"), [&principal] {
        if (pos::TFrmVentas* screen = openSalesScreen(principal))
            emit screen->reimpresionRequested();
    });
    on(principal, QStringLiteral("cmdCorteDeCaja"), [&principal] { openCashCut(principal); });
    on(principal, QStringLiteral("cmdRetiroEfectivo"), [&principal] { openWithdrawal(principal); });
    on(principal, QStringLiteral("cmdCambiosMercancia"),
       [&principal] { openExchanges(principal); });
    on(principal, QStringLiteral("cmdRepCorteCajaSimplificado"), [&principal] {
        // The simplified cut is only opened, with no further wiring or centring.
        principal.openNew([&principal]() -> QWidget* {
            return new pos::TFrmRepCorteCajaSimplificado(
                principal.workstation(), principal.messages(), CounterPrinting::of(principal));
        });
    });
    // Called without a sales screen here, so a customer saved in this screen is not passed on to
    // any sale.
    on(principal, QStringLiteral("cmdClientes"), [&principal] { openCustomers(principal); });
}

} // namespace nopalia::app
