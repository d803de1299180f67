/*
 * Builds the credit-payments screen, whose only input is a day range. A run passes that range to
 * SalesReports::pagosACreditos, and any non-empty answer is shown as a warning and stops the run.
 */
#include "reports/ui/RepPagosCreditos.h"

#include "reports/SalesReports.h"

namespace nopalia::reports {

TFrmRepPagosCreditos::TFrmRepPagosCreditos(data::Workstation& workstation, ui::Messages& messages,
                                           ReportOutput& output, QWidget* parent)
    : ReportScreen(QStringLiteral("Reporte de Pagos a Créditos"), workstation, messages, output,
                   parent)
{
    addRangeInputs();
}

bool TFrmRepPagosCreditos::buildRun(ReportRun& run)
{
    return accepted(SalesReports(workstation()).pagosACreditos(run, range()));
}

} // namespace nopalia::reports
