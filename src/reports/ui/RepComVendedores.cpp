/*
 * Salesperson commission screen: it adds the shared range inputs and hands the chosen range to
 * SalesReports::comisionesPorVendedor, returning what accepted makes of the result.
 */
#include "reports/ui/RepComVendedores.h"

#include "reports/SalesReports.h"

namespace nopalia::reports {

TFrmRepComVendedores::TFrmRepComVendedores(data::Workstation& workstation, ui::Messages& messages,
                                           ReportOutput& output, QWidget* parent)
    : ReportScreen(QStringLiteral("Comisiones por Vendedor"), workstation, messages, output, parent)
{
    addRangeInputs();
}

bool TFrmRepComVendedores::buildRun(ReportRun& run)
{
    return accepted(SalesReports(workstation()).comisionesPorVendedor(run, range()));
}

} // namespace nopalia::reports
