/*
 * Connects the inventory commands to screens opened through openNew, so each trigger opens another
 * window. Screens that need products go through openWithSearch. There, each of the screen's
 * searchRequested signals opens the counter's product search dialog as a modal child. The id the
 * person picks is passed back to the screen's productChosen together with the same mode.
 */
#include "app/ui/InventoryWiring.h"

#include "app/ui/CounterPrinting.h"
#include "app/ui/Principal.h"
#include "app/ui/ScreenWiring.h"
#include "inventory/ui/Almacenes.h"
#include "inventory/ui/CatMateriales.h"
#include "inventory/ui/OrdenProduccion.h"
#include "inventory/ui/PreciosMasivos.h"
#include "inventory/ui/TraspasoAlmacenes.h"
#include "pos/ui/BuscaProductos.h"
#include "pos/ui/HistTraspasos.h"

#include <QMdiSubWindow>

namespace nopalia::app {

namespace {

// Opens a new screen of type Screen and answers its product searches with
// the counter's search dialog.
template <typename Screen, typename Make> void openWithSearch(TFrmPrincipal& principal, Make make)
{
    // Capturing by reference is enough here because openNew calls the factory before it returns.
    QMdiSubWindow* sub = principal.openNew([&]() -> QWidget* { return make(); });
    // The result is null when the factory produced no screen, and then nothing is connected.
    if (!sub)
        return;
    auto* screen = qobject_cast<Screen*>(sub->widget());
    // The screen is the context object, so requests stop when the screen is destroyed. The mode
    // the screen sends is passed into the dialog and returned with the chosen id.
    QObject::connect(screen, &Screen::searchRequested, screen, [&principal, screen](int mode) {
        pos::TFrmBuscaProductos search(principal.workstation(), principal.messages(), mode, screen);
        search.setChoiceHandler([screen, mode](qint64 id) {
            screen->productChosen(mode, id);
            return true;
        });
        search.exec();
    });
}

// For screens that need only the workstation and the messages, with no product search.
template <typename Screen> void openPlain(TFrmPrincipal& principal)
{
    principal.openNew([&principal]() -> QWidget* {
        return new Screen(principal.workstation(), principal.messages());
    });
}

} // namespace

// Each call opens another window, even for a product that is already shown.
void openWarehouseStock(TFrmPrincipal& principal, qint64 productId)
{
    principal.openNew([&principal, productId]() -> QWidget* {
        return new inventory::TFrmExistenciasAlmacenes(principal.workstation(),
                                                       principal.messages(), productId);
    });
}

void wireInventoryCommands(TFrmPrincipal& principal)
{
    wireCommand(principal, QStringLiteral("cmdAlmacenes"),
                [&principal] { openPlain<inventory::TFrmAlmacenes>(principal); });
    wireCommand(principal, QStringLiteral("cmdTraspasosAlmacenes"), [&principal] {
        // The type argument must match what the factory returns, because qobject_cast to that type
        // finds the screen again.
        openWithSearch<inventory::TFrmTraspasoAlmacenes>(principal, [&principal] {
            return new inventory::TFrmTraspasoAlmacenes(principal.workstation(),
                                                        principal.messages());
        });
    });
    wireCommand(principal, QStringLiteral("cmdHistorialTraspasos"),
                [&principal] { openPlain<pos::TFrmHistTraspasos>(principal); });
    wireCommand(principal, QStringLiteral("cmdPreciosMasivos"),
                [&principal] { openPlain<inventory::TFrmPreciosMasivos>(principal); });
    wireCommand(principal, QStringLiteral("cmdMateriales"),
                [&principal] { openPlain<inventory::TFrmCatMateriales>(principal); });
    wireCommand(principal, QStringLiteral("cmdCategoriasMateriales"),
                [&principal] { openPlain<inventory::TFrmCategMateriales>(principal); });
    wireCommand(principal, QStringLiteral("cmdAsignacionMateriales"), [&principal] {
        openWithSearch<inventory::TFrmAsignacionMateriales>(principal, [&principal] {
            return new inventory::TFrmAsignacionMateriales(principal.workstation(),
                                                           principal.messages());
        });
    });
    wireCommand(principal, QStringLiteral("cmdOrdenProduccion"), [&principal] {
        openWithSearch<inventory::TFrmOrdenProduccion>(principal, [&principal] {
            return new inventory::TFrmOrdenProduccion(principal.workstation(), principal.messages(),
                                                      CounterPrinting::of(principal).output());
        });
    });
}

} // namespace nopalia::app
