/*
 * Builds the sales-by-customer screen, whose only input is the day range. A run hands that range
 * to SalesReports::ventasPorCliente and shows any non-empty answer as a warning, building nothing.
 */
#include "reports/ui/RepVentasPorCliente.h"

#include "reports/SalesReports.h"

namespace nopalia::reports {

TFrmRepVentasPorCliente::TFrmRepVentasPorCliente(data::Workstation& workstation,
                                                 ui::Messages& messages, ReportOutput& output,
                                                 QWidget* parent)
    : ReportScreen(QStringLiteral("Ventas por Cliente"), workstation, messages, output, parent)
{
    addRangeInputs();
}

bool TFrmRepVentasPorCliente::buildRun(ReportRun& run)
{
    return accepted(SalesReports(workstation()).ventasPorCliente(run, range()));
}

} // namespace nopalia::reports
