/*
 * Declares the cash flow screen, which gives StockReportScreen only its template name and its
 * run-building step.
 */
#pragma once

#include "reports/ui/StockReportScreen.h"

namespace nopalia::reports {

// "Flujo de Efectivo".
class TFrmRepFlujoEfectivo final : public StockReportScreen
{
    Q_OBJECT
public:
    TFrmRepFlujoEfectivo(data::Workstation& workstation, ui::Messages& messages,
                         ReportOutput& output, QWidget* parent = nullptr);

protected:
    QString templateFile() const override;
    bool buildRun(ReportRun& run) override;
};

} // namespace nopalia::reports
