#pragma once

#include "reports/ui/ReportScreen.h"

namespace nopalia::reports {

// "Ganancias": the profit of each product sold, by family.
class TFrmRepVentasXFamilia : public ReportScreen
{
    Q_OBJECT
public:
    TFrmRepVentasXFamilia(data::Workstation& workstation, ui::Messages& messages,
                          ReportOutput& output, QWidget* parent = nullptr);

protected:
    QString templateFile() const override { return QStringLiteral("VentasXFamilia.fr3"); }
    bool buildRun(ReportRun& run) override;
};

} // namespace nopalia::reports
