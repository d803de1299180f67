#pragma once

#include "reports/ui/StockReportScreen.h"

class QDateEdit;

namespace nopalia::reports {

// "Balance General": records the merchandise value and the payables and
// receivables, then shows the sheet for the chosen day.
class TFrmRepBalanceGeneral final : public StockReportScreen
{
    Q_OBJECT
public:
    TFrmRepBalanceGeneral(data::Workstation& workstation, ui::Messages& messages,
                          ReportOutput& output, QWidget* parent = nullptr);

    QDateEdit* date() const { return m_date; }

protected:
    QString templateFile() const override;
    bool buildRun(ReportRun& run) override;

private:
    QDateEdit* m_date;
};

} // namespace nopalia::reports
