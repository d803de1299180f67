/*
 * Connects the finance ledger and the two sales charts to ribbon commands. The ledger opens
 * through openSingle, so only one exists at a time, while each chart trigger opens another window
 * through openNew. Every screen runs FormActivate once when it is built and again, through
 * onActivation, each time its inner window becomes the active one in the MDI area.
 */
#include "app/ui/FinanceWiring.h"
#include "app/ui/ScreenWiring.h"

#include "app/ui/BackgroundArea.h"
#include "app/ui/CounterPrinting.h"
#include "app/ui/Principal.h"
#include "finance/ui/Finanzas.h"
#include "finance/ui/Grafica.h"
#include "finance/ui/VentasVsCobranza.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace nopalia::app {

namespace {

// Calls `activate` every time the inner window holding `screen` becomes the
// active one.
template <typename Screen> void onActivation(TFrmPrincipal& principal, Screen* screen)
{
    // The screen is the connection's context object, so the connection ends when the screen is
    // destroyed.
    QObject::connect(&principal.mdiArea(), &QMdiArea::subWindowActivated, screen,
                     [screen](QMdiSubWindow* active) {
                         // active is null when no inner window is active, for example after the
                         // last one closes, so it is checked before use.
                         if (active && active->widget() == screen)
                             screen->FormActivate();
                     });
}

} // namespace

void wireFinanceCommands(TFrmPrincipal& principal)
{
    wireCommand(principal, QStringLiteral("cmdCapturaMovimientos"), [&principal] {
        principal.openSingle(QStringLiteral("cmdCapturaMovimientos"), [&principal]() -> QWidget* {
            auto* screen = new finance::TFrmFinanzas(principal.workstation(), principal.messages(),
                                                     CounterPrinting::of(principal).output());
            onActivation(principal, screen);
            // This is the first activation, run before openNew has placed the screen in the area.
            screen->FormActivate();
            return screen;
        });
    });
    wireCommand(principal, QStringLiteral("cmdGraficaVentas"), [&principal] {
        principal.openNew([&principal]() -> QWidget* {
            auto* screen = new finance::TFrmGrafica(principal.workstation(), principal.messages(),
                                                    CounterPrinting::of(principal).output());
            onActivation(principal, screen);
            screen->FormActivate();
            return screen;
        });
    });
    wireCommand(principal, QStringLiteral("cmdVentasVsCobranza"), [&principal] {
        principal.openNew([&principal]() -> QWidget* {
            auto* screen =
                new finance::TFrmVentasVsCobranza(principal.workstation(), principal.messages());
            onActivation(principal, screen);
            screen->FormActivate();
            return screen;
        });
    });
}

} // namespace nopalia::app
