/*
 * Builds the daily-sales screen, whose only input is a day range. A run passes that range to
 * SalesReports::ventasPorDia, and any non-empty refusal is shown as a warning and stops the run.
 */
#include "reports/ui/RepVentas.h"

#include "reports/SalesReports.h"

namespace nopalia::reports {

TFrmRepVentas::TFrmRepVentas(data::Workstation& workstation, ui::Messages& messages,
                             ReportOutput& output, QWidget* parent)
    : ReportScreen(QStringLiteral("Ventas Por Día"), workstation, messages, output, parent)
{
    addRangeInputs();
}

bool TFrmRepVentas::buildRun(ReportRun& run)
{
    return accepted(SalesReports(workstation()).ventasPorDia(run, range()));
}

} // namespace nopalia::reports
