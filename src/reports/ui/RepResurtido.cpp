/*
 * Builds the restocking screen, which has no inputs of its own. Every run fills the report from
 * StockReports::restocking for the workstation, using the Resurtido.fr3 template.
 */
#include "reports/ui/RepResurtido.h"

namespace nopalia::reports {

TFrmRepResurtido::TFrmRepResurtido(data::Workstation& workstation, ui::Messages& messages,
                                   ReportOutput& output, QWidget* parent)
    : StockReportScreen(QStringLiteral("Resurtido de Mercancía"), workstation, messages, output,
                        parent)
{}

QString TFrmRepResurtido::templateFile() const
{
    return QStringLiteral("Resurtido.fr3");
}

bool TFrmRepResurtido::buildRun(ReportRun& run)
{
    return fill(run, StockReports::restocking(workstation()));
}

} // namespace nopalia::reports
