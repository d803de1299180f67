/*
 * Builds the screen titled "Ganancias", which uses the VentasXFamilia.fr3 template. Its only input
 * is a day range, which a run passes to SalesReports::ganancias; a non-empty answer stops the run
 * with a warning.
 */
#include "reports/ui/RepVentasXFamilia.h"

#include "reports/SalesReports.h"

namespace nopalia::reports {

TFrmRepVentasXFamilia::TFrmRepVentasXFamilia(data::Workstation& workstation, ui::Messages& messages,
                                             ReportOutput& output, QWidget* parent)
    : ReportScreen(QStringLiteral("Ganancias"), workstation, messages, output, parent)
{
    addRangeInputs();
}

bool TFrmRepVentasXFamilia::buildRun(ReportRun& run)
{
    return accepted(SalesReports(workstation()).ganancias(run, range()));
}

} // namespace nopalia::reports
