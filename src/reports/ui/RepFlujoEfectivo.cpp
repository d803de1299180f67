/*
 * Cash flow screen: it adds the shared range inputs and fills the run from StockReports::cashFlow
 * over the chosen range, shown through FlujoDeEfectivo.fr3.
 */
#include "reports/ui/RepFlujoEfectivo.h"

namespace nopalia::reports {

TFrmRepFlujoEfectivo::TFrmRepFlujoEfectivo(data::Workstation& workstation, ui::Messages& messages,
                                           ReportOutput& output, QWidget* parent)
    : StockReportScreen(QStringLiteral("Flujo de Efectivo"), workstation, messages, output, parent)
{
    addRangeInputs();
}

QString TFrmRepFlujoEfectivo::templateFile() const
{
    return QStringLiteral("FlujoDeEfectivo.fr3");
}

bool TFrmRepFlujoEfectivo::buildRun(ReportRun& run)
{
    return fill(run, StockReports::cashFlow(workstation(), range()));
}

} // namespace nopalia::reports
