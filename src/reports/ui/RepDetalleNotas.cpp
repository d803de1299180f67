/*
 * Note detail screen: it adds the shared range inputs and hands the chosen range to
 * SalesReports::detalleDeNotas, returning what accepted makes of the result.
 */
#include "reports/ui/RepDetalleNotas.h"

#include "reports/SalesReports.h"

namespace nopalia::reports {

TFrmRepDetalleNotas::TFrmRepDetalleNotas(data::Workstation& workstation, ui::Messages& messages,
                                         ReportOutput& output, QWidget* parent)
    : ReportScreen(QStringLiteral("Detalle de Notas"), workstation, messages, output, parent)
{
    addRangeInputs();
}

bool TFrmRepDetalleNotas::buildRun(ReportRun& run)
{
    return accepted(SalesReports(workstation()).detalleDeNotas(run, range()));
}

} // namespace nopalia::reports
