/*
 * Copies a stock-report outcome into a report run, or shows its refusal as a warning and stops.
 */
#include "reports/ui/StockReportScreen.h"

#include "ui/Messages.h"

namespace nopalia::reports {

bool StockReportScreen::fill(ReportRun& run, const StockReports::Outcome& outcome)
{
    if (!outcome.ok()) {
        messages().warning(this, outcome.refusal);
        return false;
    }
    // Each dataset is captured by value, so the run's provider keeps its own copy after the
    // outcome is gone.
    for (const Dataset& d : outcome.datasets)
        run.addDataset([d] { return d; });
    for (const Variable& v : outcome.variables)
        run.setVariable(v.name, v.value);
    return true;
}

} // namespace nopalia::reports
