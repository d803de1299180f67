/*
 * Connects the main window's ribbon commands to the screens or dialogs they open, partly here and
 * partly through each subsystem's wiring function. Each connection marks its action as wired. The
 * final step then gives every remaining plain command a not-available message, so it must run
 * after all the others. Screens that need more than opening, such as the products catalogue, get
 * their request signals connected to searches and other windows right after they are created.
 */
#include "app/ui/ScreenWiring.h"

#include "app/Commands.h"
#include "app/ui/BackgroundArea.h"
#include "app/ui/CambiaUsuario.h"
#include "app/ui/ConfigurationWiring.h"
#include "app/ui/CreditWiring.h"
#include "app/ui/ExchangeWiring.h"
#include "app/ui/FinanceWiring.h"
#include "app/ui/InventoryWiring.h"
#include "app/ui/InvoicingWiring.h"
#include "app/ui/MultiEmpresa.h"
#include "app/ui/Principal.h"
#include "app/ui/PurchasingWiring.h"
#include "app/ui/ReportCatalogueWiring.h"
#include "app/ui/SalesWiring.h"
#include "app/ui/StockReportsWiring.h"
#include "app/ui/Sucursales.h"
#include "customers/ui/CatVendedores.h"
#include "inventory/ui/Familias.h"
#include "inventory/ui/Productos.h"
#include "inventory/ui/Proveedores.h"
#include "pos/ui/BuscaProductos.h"
#include "pos/ui/QuickProd.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QMenu>

namespace nopalia::app {

// An id with no ribbon action is skipped silently. A wired action carries WiredProperty, which
// offerNotYet reads.
void wireCommand(TFrmPrincipal& principal, const QString& id, const std::function<void()>& open)
{
    if (QAction* action = principal.command(id)) {
        QObject::connect(action, &QAction::triggered, &principal, open);
        action->setProperty(TFrmPrincipal::WiredProperty, true);
    }
}

namespace {

// Local short name so the calls below read like those in the other wiring files.
const auto on = wireCommand;

// The catalogue asks for the product search and takes the answer back.
void openProductsScreen(TFrmPrincipal& principal)
{
    QMdiSubWindow* sub = principal.openNew([&principal]() -> QWidget* {
        return new inventory::TFrmProductos(principal.workstation(), principal.messages(),
                                            principal.fileDialogs());
    });
    if (!sub)
        return;
    auto* screen = qobject_cast<inventory::TFrmProductos*>(sub->widget());
    // The search runs modally and is destroyed when the lambda returns. The mode the catalogue
    // asked with is passed back with the chosen id, so one handler serves every search mode the
    // screen uses.
    QObject::connect(screen, &inventory::TFrmProductos::searchRequested, screen,
                     [&principal, screen](int mode) {
                         pos::TFrmBuscaProductos search(principal.workstation(),
                                                        principal.messages(), mode, screen);
                         search.setChoiceHandler([screen, mode](qint64 id) {
                             screen->productChosen(mode, id);
                             return true;
                         });
                         search.exec();
                     });
    QObject::connect(screen, &inventory::TFrmProductos::warehouseStockRequested, screen,
                     [&principal](qint64 id) { openWarehouseStock(principal, id); });
}

} // namespace

// Commands whose screens are not built yet say so instead of doing nothing.
void offerNotYet(TFrmPrincipal& principal)
{
    // Skips ids with no action, actions that open a submenu and actions already wired; everything
    // else gets only the not-available message.
    for (const CommandDef& def : mainCommands()) {
        QAction* action = principal.command(def.id);
        if (!action || action->menu() || action->property(TFrmPrincipal::WiredProperty).toBool())
            continue;
        QObject::connect(action, &QAction::triggered, &principal, [&principal] {
            principal.messages().info(&principal, TFrmPrincipal::NotAvailableYet);
        });
    }
}

// One place where commands meet their screens. Commands whose screens are
// not here stay on the ribbon, governed by their rights, and tell the user
// they are not available yet.
void wireScreens(TFrmPrincipal& principal)
{
    on(principal, command::CambiarUsuario, [&principal] {
        // longLived may give null, and then no dialog is shown.
        if (auto* dialog = principal.longLived<TFrmCambiaUsuario>())
            principal.openModal(*dialog);
    });
    wireSalesCommands(principal);
    wireCreditCommands(principal);
    wireInventoryCommands(principal);
    wireFinanceCommands(principal);
    wireReportCatalogueCommands(principal);
    wireConfigurationCommands(principal);
    wirePurchasingCommands(principal);
    wireStockReportCommands(principal);
    wireInvoicingCommands(principal);
    wireExchangeCommands(principal);
    on(principal, command::Ajustes, [&principal] {
        // The command id doubles as the key of the single window. The stock connection is made
        // inside the factory, so each created screen gets it once.
        principal.openSingle(command::Ajustes, [&principal]() -> QWidget* {
            auto* screen = new pos::TFrmQuickPRod(principal.workstation(), principal.messages());
            QObject::connect(screen, &pos::TFrmQuickPRod::existenciaAlmacenesRequested, screen,
                             [&principal](qint64 id) { openWarehouseStock(principal, id); });
            return screen;
        });
    });
    on(principal, command::Multiempresa, [&principal] {
        // The dialog lives on the stack and the command blocks until it is closed.
        TFrmMultiEmpresa dialog(principal.workstation(), principal.messages(), &principal);
        dialog.exec();
    });
    on(principal, QStringLiteral("cmdProductos"), [&principal] { openProductsScreen(principal); });
    on(principal, QStringLiteral("cmdFamilias"), [&principal] {
        principal.openSingle(QStringLiteral("cmdFamilias"), [&principal]() -> QWidget* {
            return new inventory::TFrmFamilias(principal.workstation(), principal.messages());
        });
    });
    on(principal, QStringLiteral("cmdProveedores"), [&principal] {
        principal.openSingle(QStringLiteral("cmdProveedores"), [&principal]() -> QWidget* {
            return new inventory::TFrmProveedores(principal.workstation(), principal.messages());
        });
    });
    on(principal, QStringLiteral("cmdVendedores"), [&principal] {
        principal.openSingle(QStringLiteral("cmdVendedores"), [&principal]() -> QWidget* {
            return new customers::TFrmCatVendedores(principal.workstation(), principal.messages());
        });
    });
    on(principal, QStringLiteral("cmdSucursales"), [&principal] {
        principal.openSingle(QStringLiteral("cmdSucursales"), [&principal]() -> QWidget* {
            return new TFrmSucursales(principal.workstation(), principal.messages());
        });
    });
    // Must stay last: it skips only actions already marked wired, so a command wired after it
    // would open its screen and also show the not-available message.
    offerNotYet(principal);
}

} // namespace nopalia::app
