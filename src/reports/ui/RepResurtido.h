/*
 * Declares the restocking report screen, a stock report screen with no inputs that supplies only
 * its template name and its run.
 */
#pragma once

#include "reports/ui/StockReportScreen.h"

namespace nopalia::reports {

// "Resurtido de Mercancía".
class TFrmRepResurtido final : public StockReportScreen
{
    Q_OBJECT
public:
    TFrmRepResurtido(data::Workstation& workstation, ui::Messages& messages, ReportOutput& output,
                     QWidget* parent = nullptr);

protected:
    QString templateFile() const override;
    bool buildRun(ReportRun& run) override;
};

} // namespace nopalia::reports
