#pragma once

#include "reports/ui/ReportScreen.h"

namespace nopalia::reports {

// "Ventas por Vendedor": every sale of the range, by salesperson.
class TFrmRepVentasXVendedor : public ReportScreen
{
    Q_OBJECT
public:
    TFrmRepVentasXVendedor(data::Workstation& workstation, ui::Messages& messages,
                           ReportOutput& output, QWidget* parent = nullptr);

protected:
    QString templateFile() const override { return QStringLiteral("VentasXVendedor.fr3"); }
    bool buildRun(ReportRun& run) override;
};

} // namespace nopalia::reports
