/*
 * Purchases screen: it adds the shared range inputs and fills the run from StockReports::purchases
 * over the chosen range, shown through Compras.fr3.
 */
#include "reports/ui/RepCompras.h"

namespace nopalia::reports {

TFrmRepCompras::TFrmRepCompras(data::Workstation& workstation, ui::Messages& messages,
                               ReportOutput& output, QWidget* parent)
    : StockReportScreen(QStringLiteral("Compras"), workstation, messages, output, parent)
{
    addRangeInputs();
}

QString TFrmRepCompras::templateFile() const
{
    return QStringLiteral("Compras.fr3");
}

bool TFrmRepCompras::buildRun(ReportRun& run)
{
    return fill(run, StockReports::purchases(workstation(), range()));
}

} // namespace nopalia::reports
