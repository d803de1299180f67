/*
 * Attaches the label and stock report screens to their main-window commands. Each command goes
 * through wireCommand with a callback that asks principal.openSingle to open a screen, passing the
 * command id and a factory for the screen. Most reports share the wireReport template, which
 * builds the screen from the principal's workstation, its messages and the counter printing
 * output. The labels screen is built separately so that its searchRequested signal can open a
 * modal product search and send each chosen product back to it.
 */
#include "app/ui/StockReportsWiring.h"
#include "app/ui/ScreenWiring.h"

#include "app/ui/CounterPrinting.h"
#include "app/ui/Principal.h"
#include "pos/ui/BuscaProductos.h"
#include "reports/ui/RepBalanceGeneral.h"
#include "reports/ui/RepCatCompletoProds.h"
#include "reports/ui/RepCatalogoProductos.h"
#include "reports/ui/RepCompras.h"
#include "reports/ui/RepEtiquetasCB.h"
#include "reports/ui/RepFlujoEfectivo.h"
#include "reports/ui/RepInventarios.h"
#include "reports/ui/RepResurtido.h"
#include "reports/ui/RepTraspasos.h"

#include <QMdiSubWindow>

namespace nopalia::app {

namespace {

template <typename Screen> void wireReport(TFrmPrincipal& principal, const QString& id)
{
    // id is captured by value because the parameter refers to a temporary string. principal is
    // captured by reference, so it must outlive every command wired here.
    wireCommand(principal, id, [&principal, id] {
        principal.openSingle(id, [&principal]() -> QWidget* {
            // The printing output is looked up each time a screen is built, not once when the
            // command is wired.
            return new Screen(principal.workstation(), principal.messages(),
                              CounterPrinting::of(principal).output());
        });
    });
}

void openLabels(TFrmPrincipal& principal)
{
    // This id must match the one wired in wireStockReportCommands.
    const QString id = QStringLiteral("cmdEtiquetasCodigoBarras");
    principal.openSingle(id, [&principal]() -> QWidget* {
        auto* screen = new reports::TFrmRepEtiquetasCB(
            principal.workstation(), principal.messages(), CounterPrinting::of(principal).output());
        // Using the screen as the connection's context ties the connection's lifetime to the
        // screen.
        QObject::connect(screen, &reports::TFrmRepEtiquetasCB::searchRequested, screen,
                         [&principal, screen](int mode) {
                             // The search is a local, modal dialog parented to the labels screen,
                             // and it is destroyed when this handler returns.
                             pos::TFrmBuscaProductos search(principal.workstation(),
                                                            principal.messages(), mode, screen);
                             // Every chosen product is forwarded to the screen together with the
                             // mode the search was opened in, and the handler returns true each
                             // time.
                             search.setChoiceHandler([screen, mode](qint64 chosen) {
                                 screen->productChosen(mode, chosen);
                                 return true;
                             });
                             search.exec();
                         });
        return screen;
    });
}

} // namespace

// The labels command gets its own opener because it needs the search connection; the other
// commands are wired through wireReport.
void wireStockReportCommands(TFrmPrincipal& principal)
{
    wireCommand(principal, QStringLiteral("cmdEtiquetasCodigoBarras"),
                [&principal] { openLabels(principal); });
    wireReport<reports::TFrmRepCatalogoProductos>(principal,
                                                  QStringLiteral("cmdRepCatalogoProductos"));
    wireReport<reports::TFrmRepInventarios>(principal, QStringLiteral("cmdRepInventarios"));
    wireReport<reports::TFrmRepResurtido>(principal, QStringLiteral("cmdRepResurtido"));
    wireReport<reports::TFrmRepCompras>(principal, QStringLiteral("cmdRepCompras"));
    wireReport<reports::TFrmRepFlujoEfectivo>(principal, QStringLiteral("cmdRepFlujoEfectivo"));
    wireReport<reports::TFrmRepBalanceGeneral>(principal, QStringLiteral("cmdRepBalanceGeneral"));
    wireReport<reports::TFrmRepTraspasos>(principal, QStringLiteral("cmdRepTraspasos"));
    wireReport<reports::TFrmRepCatCompletoProds>(principal,
                                                 QStringLiteral("cmdRepCatCompletoProds"));
}

} // namespace nopalia::app
