/*
 * Builds the sales-by-salesperson screen, whose only input is a day range. A run hands that range
 * to SalesReports::ventasPorVendedor; a non-empty answer is shown as a warning and the run stops.
 */
#include "reports/ui/RepVentasXVendedor.h"

#include "reports/SalesReports.h"

namespace nopalia::reports {

TFrmRepVentasXVendedor::TFrmRepVentasXVendedor(data::Workstation& workstation,
                                               ui::Messages& messages, ReportOutput& output,
                                               QWidget* parent)
    : ReportScreen(QStringLiteral("Ventas por Vendedor"), workstation, messages, output, parent)
{
    addRangeInputs();
}

bool TFrmRepVentasXVendedor::buildRun(ReportRun& run)
{
    return accepted(SalesReports(workstation()).ventasPorVendedor(run, range()));
}

} // namespace nopalia::reports
