/*
 * Ties the purchasing commands of the main window to their screens and dialogs. The purchase
 * capture screen is kept single through openSingle under ComprasKey, while payables and purchase
 * orders open a new inner window on each press. Each screen's requests (product search, reprint,
 * cancellations, history) are connected to modal dialogs built on the stack and run with exec, so
 * each dialog is gone when exec returns. The lambdas hold the main window by reference and use the
 * screen as the connection's context, so a closed screen takes its connections with it.
 */
#include "app/ui/PurchasingWiring.h"
#include "app/ui/ScreenWiring.h"

#include "app/ui/BackgroundArea.h"
#include "app/ui/CounterPrinting.h"
#include "app/ui/Principal.h"
#include "pos/ui/BuscaProductos.h"
#include "purchasing/ui/CancelCompras2.h"
#include "purchasing/ui/CancelaCuentasxpagar.h"
#include "purchasing/ui/Compras.h"
#include "purchasing/ui/CuentasxPagar.h"
#include "purchasing/ui/HistorialOrdenesCompra.h"
#include "purchasing/ui/OrdenDeCompra.h"
#include "purchasing/ui/ReimpresionCompras.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace nopalia::app {

namespace {

const auto on = wireCommand;
// The command id doubles as the openSingle key, so the ribbon command and the reprint path reach
// the same single purchase screen.
const QString ComprasKey = QStringLiteral("cmdCapturaCompras");

// The product search hands its choice back to the screen that asked.
template <class Screen> void searchProducts(TFrmPrincipal& principal, Screen* screen)
{
    // The search dialog is a modal local parented to the screen, so `screen` outlives it; the mode
    // the screen asked with goes to the dialog and comes back unchanged with the chosen id.
    QObject::connect(screen, &Screen::searchRequested, screen, [&principal, screen](int mode) {
        pos::TFrmBuscaProductos search(principal.workstation(), principal.messages(), mode, screen);
        search.setChoiceHandler([screen, mode](qint64 id) {
            screen->productChosen(mode, id);
            return true;
        });
        search.exec();
    });
}

// Each activation of `sub` runs the screen's FormActivate.
template <class Screen> void activateWith(TFrmPrincipal& principal, QMdiSubWindow* sub)
{
    auto* screen = qobject_cast<Screen*>(sub->widget());
    // The connection's context is the screen, so it ends when the screen is destroyed; the area
    // signals for any of its inner windows, hence the check against `sub`.
    QObject::connect(&principal.mdiArea(), &QMdiArea::subWindowActivated, screen,
                     [sub, screen](QMdiSubWindow* active) {
                         if (active == sub)
                             screen->FormActivate();
                     });
    // The connection is made after the window was opened, so FormActivate is also run once here
    // for this first showing.
    screen->FormActivate();
}

// Declared ahead because reprintPurchases opens the purchase screen, and that screen's reprint
// request calls reprintPurchases back.
purchasing::TFrmCompras* openPurchases(TFrmPrincipal& principal);

void cancelPurchases(TFrmPrincipal& principal, QWidget* parent)
{
    // `parent` is the purchase screen when the screen asks, and the main window when the ribbon
    // command runs it.
    purchasing::TFrmCancelCompras2 dialog(principal.workstation(), principal.messages(), parent);
    dialog.exec();
}

// The voucher belongs to the purchase screen: it is opened first.
void reprintPurchases(TFrmPrincipal& principal)
{
    // Reprinting from the ribbon first opens or fronts the purchase screen; nothing happens when
    // openSingle gives no window.
    purchasing::TFrmCompras* screen = openPurchases(principal);
    if (!screen)
        return;
    purchasing::TFrmReimpresionCompras dialog(principal.workstation(), principal.messages(),
                                              screen);
    // The voucher is shown only when the dialog was accepted with a positive id; a cancelled or
    // empty choice leaves the screen as it was.
    if (dialog.exec() == QDialog::Accepted && dialog.chosen() > 0)
        screen->showVoucher(dialog.chosen());
}

purchasing::TFrmCompras* openPurchases(TFrmPrincipal& principal)
{
    // openSingle runs the factory only when no purchase screen is open, so `made` tells a fresh
    // screen from one merely brought to the front.
    bool made = false;
    QMdiSubWindow* sub = principal.openSingle(ComprasKey, [&principal, &made]() -> QWidget* {
        made = true;
        return new purchasing::TFrmCompras(principal.workstation(), principal.messages(),
                                           CounterPrinting::of(principal).output());
    });
    if (!sub)
        return nullptr;
    auto* screen = qobject_cast<purchasing::TFrmCompras*>(sub->widget());
    // Connections are made only for a fresh screen; wiring a fronted one again would connect each
    // request twice and run its dialogs twice.
    if (made) {
        searchProducts(principal, screen);
        activateWith<purchasing::TFrmCompras>(principal, sub);
        QObject::connect(screen, &purchasing::TFrmCompras::reprintRequested, screen,
                         [&principal] { reprintPurchases(principal); });
        QObject::connect(screen, &purchasing::TFrmCompras::cancellationsRequested, screen,
                         [&principal, screen] { cancelPurchases(principal, screen); });
    }
    return screen;
}

// Every open payables screen shows its list again.
void reloadPayables(TFrmPrincipal& principal)
{
    // Payables open through openNew, so several may be open at once; each one among the area's
    // inner windows reloads, and other screens are skipped by the failed qobject_cast.
    for (QMdiSubWindow* sub : principal.mdiArea().subWindowList())
        if (auto* screen = qobject_cast<purchasing::TFrmCuentasxPagar*>(sub->widget()))
            screen->reload();
}

void cancelPayments(TFrmPrincipal& principal, QWidget* parent)
{
    purchasing::TFrmCancelaCuentasxpagar dialog(principal.workstation(), principal.messages(),
                                                parent);
    // The connection lives as long as the dialog, so every cancellation made while it is open
    // reloads the payables lists at once.
    QObject::connect(&dialog, &purchasing::TFrmCancelaCuentasxpagar::paymentCancelled, &dialog,
                     [&principal] { reloadPayables(principal); });
    dialog.exec();
}

void openPayables(TFrmPrincipal& principal)
{
    // Unlike purchases, each press makes a new payables window, so its wiring runs every time.
    QMdiSubWindow* sub = principal.openNew([&principal]() -> QWidget* {
        return new purchasing::TFrmCuentasxPagar(principal.workstation(), principal.messages(),
                                                 CounterPrinting::of(principal).output());
    });
    if (!sub)
        return;
    auto* screen = qobject_cast<purchasing::TFrmCuentasxPagar*>(sub->widget());
    activateWith<purchasing::TFrmCuentasxPagar>(principal, sub);
    QObject::connect(screen, &purchasing::TFrmCuentasxPagar::cancellationRequested, screen,
                     [&principal, screen] { cancelPayments(principal, screen); });
}

void openOrders(TFrmPrincipal& principal)
{
    QMdiSubWindow* sub = principal.openNew([&principal]() -> QWidget* {
        return new purchasing::TFrmOrdenDeCompra(principal.workstation(), principal.messages(),
                                                 CounterPrinting::of(principal).output());
    });
    if (!sub)
        return;
    auto* screen = qobject_cast<purchasing::TFrmOrdenDeCompra*>(sub->widget());
    searchProducts(principal, screen);
    QObject::connect(
        screen, &purchasing::TFrmOrdenDeCompra::historyRequested, screen, [&principal, screen] {
            // The history dialog is parented to this order screen; its captureLoaded signal
            // reloads this same screen, and the connection ends with the dialog when exec returns.
            purchasing::TFrmHistorialOrdenesCompra history(
                principal.workstation(), principal.messages(),
                CounterPrinting::of(principal).output(), screen);
            QObject::connect(&history, &purchasing::TFrmHistorialOrdenesCompra::captureLoaded,
                             screen, &purchasing::TFrmOrdenDeCompra::reload);
            history.exec();
        });
}

} // namespace

void wirePurchasingCommands(TFrmPrincipal& principal)
{
    on(principal, ComprasKey, [&principal] { openPurchases(principal); });
    on(principal, QStringLiteral("cmdReimpresionCompras"),
       [&principal] { reprintPurchases(principal); });
    on(principal, QStringLiteral("cmdCancelacionesCompras"),
       [&principal] { cancelPurchases(principal, &principal); });
    on(principal, QStringLiteral("cmdOrdenDeCompra"), [&principal] { openOrders(principal); });
    on(principal, QStringLiteral("cmdCuentasPorPagar"), [&principal] { openPayables(principal); });
    on(principal, QStringLiteral("cmdCancelacionesCuentasPorPagar"),
       [&principal] { cancelPayments(principal, &principal); });
}

} // namespace nopalia::app
