/*
 * Full product catalogue screen: it adds no inputs of its own, hides the design button, and fills
 * the run from StockReports::fullCatalogue for the current workstation.
 */
#include "reports/ui/RepCatCompletoProds.h"

#include <QPushButton>

namespace nopalia::reports {

TFrmRepCatCompletoProds::TFrmRepCatCompletoProds(data::Workstation& workstation,
                                                 ui::Messages& messages, ReportOutput& output,
                                                 QWidget* parent)
    : StockReportScreen(QStringLiteral("Catálogo Completo de Productos"), workstation, messages,
                        output, parent)
{
    // This report is only viewed; its template is not offered to the designer.
    designButton()->setEnabled(false);
    // Disabled as well as hidden, so the button cannot start the designer even if it is shown
    // again.
    designButton()->hide();
}

QString TFrmRepCatCompletoProds::templateFile() const
{
    return QStringLiteral("CatCompletoProds.fr3");
}

bool TFrmRepCatCompletoProds::buildRun(ReportRun& run)
{
    return fill(run, StockReports::fullCatalogue(workstation()));
}

} // namespace nopalia::reports
