/*
 * Connects the credit commands of the ribbon to their screens and dialogs. "Control de Crédito"
 * opens a new window on every click, paired with a customer search adapter that the screen owns.
 * "Apartados" and "Plazos" open once each under their command name, and "Cancelaciones" runs as a
 * modal dialog. The layaway screen prints through the shared CounterPrinting instance.
 */
#include "app/ui/CreditWiring.h"
#include "app/ui/ScreenWiring.h"

#include "app/ui/BackgroundArea.h"
#include "app/ui/CounterPrinting.h"
#include "app/ui/Principal.h"
#include "customers/CustomerChooser.h"
#include "customers/ui/AgregarSaldos.h"
#include "customers/ui/CancelacionesCredito.h"
#include "customers/ui/Clientes.h"
#include "customers/ui/Credito.h"
#include "customers/ui/Plazos.h"
#include "pos/ui/Apartados.h"
#include "pos/ui/BuscaClientes.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace nopalia::app {

namespace {

// A short alias, so each binding below reads as on(principal, name, action).
const auto on = wireCommand;

// The customer search in its credit-screen mode, owned by the screen.
class CreditCustomerSearch final : public QObject, public customers::CustomerChooser
{
public:
    // The adapter holds only the main window; its parent is set after the screen exists.
    explicit CreditCustomerSearch(TFrmPrincipal& principal) : m_principal(principal) {}

    // Each call runs a fresh modal search in its credit mode. A cancelled search gives nullopt and
    // an accepted one gives the chosen id.
    std::optional<int> chooseCustomer(QWidget* parent) override
    {
        pos::TFrmBuscaClientes search(m_principal.workstation(), m_principal.messages(),
                                      pos::ClienteControlCredito, parent);
        if (search.exec() != QDialog::Accepted)
            return std::nullopt;
        return search.chosenId();
    }

private:
    TFrmPrincipal& m_principal;
};

void openCredit(TFrmPrincipal& principal)
{
    // openNew builds a new screen on every call instead of reusing one.
    QMdiSubWindow* sub = principal.openNew([&principal]() -> QWidget* {
        // The search must exist before the screen, which takes it by reference. It gets no parent
        // until the reparenting below, which makes it deleted with the screen.
        auto* search = new CreditCustomerSearch(principal);
        auto* screen = new customers::TFrmCredito(principal.workstation(), principal.messages(),
                                                  *search, CounterPrinting::of(principal).output());
        search->setParent(screen);
        return screen;
    });
    // With no window there is no screen to wire.
    if (!sub)
        return;
    auto* screen = qobject_cast<customers::TFrmCredito*>(sub->widget());
    // Rights and the list are read again each time the screen comes back.
    QObject::connect(&principal.mdiArea(), &QMdiArea::subWindowActivated, screen,
                     [sub, screen](QMdiSubWindow* active) {
                         // Activation of any sub-window reaches this slot, but only this screen's
                         // own window refreshes it. With the screen as the connection's context,
                         // the link is dropped when the screen goes.
                         if (active == sub)
                             screen->FormActivate();
                     });
    // The connection only catches later activations, so the first read is made here.
    screen->FormActivate();
}

} // namespace

void wireCreditCommands(TFrmPrincipal& principal)
{
    on(principal, QStringLiteral("cmdControlCredito"), [&principal] { openCredit(principal); });
    on(principal, QStringLiteral("cmdCancelacionesCredito"), [&principal] {
        // The dialog lives on the stack; exec blocks until it closes and it is freed at the end of
        // the lambda.
        customers::TFrmCancelacionesCredito dialog(principal.workstation(), principal.messages(),
                                                   &principal);
        dialog.exec();
    });
    on(principal, QStringLiteral("cmdApartados"), [&principal] {
        // The command name doubles as the key, so repeated clicks go through openSingle with the
        // same key.
        principal.openSingle(QStringLiteral("cmdApartados"), [&principal]() -> QWidget* {
            return new pos::TFrmApartados(principal.workstation(), principal.messages(),
                                          CounterPrinting::of(principal));
        });
    });
    on(principal, QStringLiteral("cmdPlazos"), [&principal] {
        principal.openSingle(QStringLiteral("cmdPlazos"), [&principal]() -> QWidget* {
            return new customers::TFrmPlazos(principal.workstation(), principal.messages());
        });
    });
}

void wireOpeningBalances(TFrmPrincipal& principal, customers::TFrmClientes* screen)
{
    // The customer id comes from the signal, and the dialog is parented to that customers screen.
    QObject::connect(screen, &customers::TFrmClientes::agregarSaldosRequested, screen,
                     [&principal, screen](int cliente) {
                         customers::TFrmAgregarSaldos dialog(principal.workstation(),
                                                             principal.messages(), cliente, screen);
                         dialog.exec();
                     });
}

} // namespace nopalia::app
