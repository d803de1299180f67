/*
 * Connects the invoicing screen and its settings dialog to the ribbon, and opens the invoicing
 * screen after a sale. openInvoicing opens the screen through openSingle under one shared key. It
 * connects the screen once, marked by a "wired" property, and runs FormActivate on every call. The
 * screen receives a customer chooser that it owns, and stamping settings read from the deployment
 * settings when the screen is built.
 */
#include "app/ui/InvoicingWiring.h"
#include "app/ui/ScreenWiring.h"

#include "app/ui/BackgroundArea.h"
#include "app/ui/CounterPrinting.h"
#include "app/ui/Principal.h"
#include "customers/CustomerChooser.h"
#include "data/ProgramFolder.h"
#include "invoicing/ui/ConfigFactura.h"
#include "invoicing/ui/Facturacion.h"
#include "pos/ui/BuscaClientes.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace nopalia::app {

namespace {

// This one key is used both for the ribbon command and for openSingle, so the command and the sale
// hand-over reach the same window.
const QString FacturacionId = QStringLiteral("cmdFacturacion");

// The customer search in its invoicing mode, owned by the screen.
class InvoiceCustomerSearch final : public QObject, public customers::CustomerChooser
{
public:
    explicit InvoiceCustomerSearch(TFrmPrincipal& principal) : m_principal(principal) {}

    // Returns nullopt when the search is closed without a choice.
    std::optional<int> chooseCustomer(QWidget* parent) override
    {
        pos::TFrmBuscaClientes search(m_principal.workstation(), m_principal.messages(),
                                      pos::ClienteFacturacion, parent);
        if (search.exec() != QDialog::Accepted)
            return std::nullopt;
        return search.chosenId();
    }

private:
    TFrmPrincipal& m_principal;
};

// Read from the system folder each time a screen is built, so a changed setting applies to the
// next invoicing window.
invoicing::StampingService stampingService(const data::Workstation& ws)
{
    const data::DeploymentSettings deployment = data::DeploymentSettings::load(ws.CarpetaSistema());
    invoicing::StampingService s;
    s.endpoint = deployment.stampingEndpoint;
    s.targetNamespace = deployment.stampingNamespace;
    s.host = deployment.stampingHost;
    s.caBundle = deployment.stampingCaBundle;
    return s;
}

invoicing::TFrmFacturacion* openInvoicing(TFrmPrincipal& principal)
{
    // The factory runs only when no invoicing window is open. The chooser is created first because
    // the screen takes it by reference.
    QMdiSubWindow* sub = principal.openSingle(FacturacionId, [&principal]() -> QWidget* {
        auto* search = new InvoiceCustomerSearch(principal);
        auto* screen = new invoicing::TFrmFacturacion(
            principal.workstation(), principal.messages(), principal.fileDialogs(),
            CounterPrinting::of(principal).output(), *search,
            stampingService(principal.workstation()));
        // Parenting the chooser to the screen makes it live exactly as long as the screen.
        search->setParent(screen);
        return screen;
    });
    if (!sub)
        return nullptr;
    auto* screen = qobject_cast<invoicing::TFrmFacturacion*>(sub->widget());
    if (!screen)
        return nullptr;
    // openSingle returns the same window on later calls, so this flag keeps the connections from
    // being made twice.
    if (!screen->property("wired").toBool()) {
        screen->setProperty("wired", true);
        // Rights, lists and pending stamps are read again each time it comes back.
        QObject::connect(&principal.mdiArea(), &QMdiArea::subWindowActivated, screen,
                         [sub, screen](QMdiSubWindow* active) {
                             if (active == sub)
                                 screen->FormActivate();
                         });
        // A request from the screen to close also closes its frame.
        QObject::connect(screen, &invoicing::TFrmFacturacion::closeRequested, sub,
                         &QMdiSubWindow::close);
    }
    // Runs on every call, including when the window was already open.
    screen->FormActivate();
    return screen;
}

} // namespace

void wireInvoicingCommands(TFrmPrincipal& principal)
{
    wireCommand(principal, FacturacionId, [&principal] { openInvoicing(principal); });
    // A modal dialog parented to the main window; it is built and shown again on every trigger.
    wireCommand(principal, QStringLiteral("cmdConfiguracionFacturacion"), [&principal] {
        invoicing::TFrmConfigFactura dialog(principal.workstation(), principal.messages(),
                                            CounterPrinting::of(principal).output(), &principal);
        dialog.exec();
    });
}

void openInvoicingForSale(TFrmPrincipal& principal)
{
    if (invoicing::TFrmFacturacion* screen = openInvoicing(principal)) {
        // The flag is set first, so the second FormActivate runs with it in place.
        screen->setOpenedForSale(true);
        screen->FormActivate();
    }
}

} // namespace nopalia::app
