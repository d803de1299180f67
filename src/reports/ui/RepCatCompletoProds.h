/*
 * Declares the full product catalogue screen, which gives StockReportScreen only its template name
 * and its run-building step.
 */
#pragma once

#include "reports/ui/StockReportScreen.h"

namespace nopalia::reports {

// "Catálogo Completo de Productos".
class TFrmRepCatCompletoProds final : public StockReportScreen
{
    Q_OBJECT
public:
    TFrmRepCatCompletoProds(data::Workstation& workstation, ui::Messages& messages,
                            ReportOutput& output, QWidget* parent = nullptr);

protected:
    QString templateFile() const override;
    bool buildRun(ReportRun& run) override;
};

} // namespace nopalia::reports
