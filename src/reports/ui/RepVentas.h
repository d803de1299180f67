#pragma once

#include "reports/ui/ReportScreen.h"

namespace nopalia::reports {

// "Ventas Por Día": sales by family, by day, the 20 products sold most and the average sale.
class TFrmRepVentas : public ReportScreen
{
    Q_OBJECT
public:
    TFrmRepVentas(data::Workstation& workstation, ui::Messages& messages, ReportOutput& output,
                  QWidget* parent = nullptr);

protected:
    QString templateFile() const override { return QStringLiteral("Ventas.fr3"); }
    bool buildRun(ReportRun& run) override;
};

} // namespace nopalia::reports
