/*
 * Ties the report commands of the main window to their report screens. The report template turns
 * each command id into a handler that opens its screen through openSingle under that same id, so
 * each report has at most one inner window. Each screen is given the workstation, the message
 * service and the counter printing output. Sales by product is wired by hand because its screen
 * also asks for the product search.
 */
#include "app/ui/ReportCatalogueWiring.h"
#include "app/ui/ScreenWiring.h"

#include "app/ui/CounterPrinting.h"
#include "app/ui/Principal.h"
#include "pos/ui/BuscaProductos.h"
#include "reports/ui/RepCatClientes.h"
#include "reports/ui/RepComVendedores.h"
#include "reports/ui/RepDetalleNotas.h"
#include "reports/ui/RepPagosCreditos.h"
#include "reports/ui/RepSaldosClientes.h"
#include "reports/ui/RepSeguimientoCot.h"
#include "reports/ui/RepVentas.h"
#include "reports/ui/RepVentasPorCliente.h"
#include "reports/ui/RepVentasXFamilia.h"
#include "reports/ui/RepVentasXProducto.h"
#include "reports/ui/RepVentasXVendedor.h"
#include "reports/ui/VentasProveedor.h"

namespace nopalia::app {

namespace {

// A report screen of type T behind command `id`, opened once.
template <typename T> void report(TFrmPrincipal& principal, const char* id)
{
    // The id is copied into a QString that the handler captures by value, since the handler runs
    // long after this call returns.
    const QString key = QString::fromLatin1(id);
    wireCommand(principal, key, [&principal, key] {
        principal.openSingle(key, [&principal]() -> QWidget* {
            return new T(principal.workstation(), principal.messages(),
                         CounterPrinting::of(principal).output());
        });
    });
}

void openSalesByProduct(TFrmPrincipal& principal)
{
    const QString key = QStringLiteral("cmdRepVentasPorProducto");
    // The search connection is made inside the factory, so it is attached once per new screen and
    // never again when a later press only fronts the open one.
    principal.openSingle(key, [&principal]() -> QWidget* {
        auto* screen = new reports::TFrmRepVentasXProducto(
            principal.workstation(), principal.messages(), CounterPrinting::of(principal).output());
        QObject::connect(screen, &reports::TFrmRepVentasXProducto::searchRequested, screen,
                         [&principal, screen](int mode) {
                             // The mode comes from the screen's request and goes back with the
                             // chosen id; the search dialog is a modal local parented to the
                             // report screen.
                             pos::TFrmBuscaProductos search(principal.workstation(),
                                                            principal.messages(), mode, screen);
                             search.setChoiceHandler([screen, mode](qint64 id) {
                                 screen->productChosen(mode, id);
                                 return true;
                             });
                             search.exec();
                         });
        return screen;
    });
}

} // namespace

void wireReportCatalogueCommands(TFrmPrincipal& principal)
{
    // Fails the build if the report's own search mode constant and the product search's report
    // mode ever differ.
    static_assert(reports::TFrmRepVentasXProducto::SearchMode == pos::BuscaEtiquetasReportes);
    report<reports::TFrmRepVentas>(principal, "cmdRepVentasPorDia");
    report<reports::TFrmRepVentasXFamilia>(principal, "cmdRepGanancias");
    report<reports::TFrmRepVentasPorCliente>(principal, "cmdRepVentasPorCliente");
    report<reports::TFrmRepVentasXVendedor>(principal, "cmdRepVentasPorVendedor");
    wireCommand(principal, QStringLiteral("cmdRepVentasPorProducto"),
                [&principal] { openSalesByProduct(principal); });
    report<reports::TFrmVentasProveedor>(principal, "cmdRepVentasPorProveedor");
    report<reports::TFrmRepDetalleNotas>(principal, "cmdRepDetalleNotas");
    report<reports::TFrmRepComVendedores>(principal, "cmdRepComVendedores");
    report<reports::TFrmRepSeguimientoCot>(principal, "cmdRepSeguimientoCot");
    report<reports::TFrmRepCatClientes>(principal, "cmdRepCatClientes");
    report<reports::TFrmRepPagosCreditos>(principal, "cmdRepPagosCreditos");
    report<reports::TFrmRepSaldosClientes>(principal, "cmdRepSaldosClientes");
}

} // namespace nopalia::app
