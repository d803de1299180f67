#pragma once

#include "reports/StockReports.h"
#include "reports/ui/ReportScreen.h"

namespace nopalia::reports {

// The stock, purchase, cash-flow and transfer report screens: their logic
// answers with the datasets at once, or with the reason it refused.
class StockReportScreen : public ReportScreen
{
    Q_OBJECT
public:
    using ReportScreen::ReportScreen;

protected:
    // The outcome's datasets and script values into `run`; a refusal is
    // shown and stops the report.
    bool fill(ReportRun& run, const StockReports::Outcome& outcome);
};

} // namespace nopalia::reports
