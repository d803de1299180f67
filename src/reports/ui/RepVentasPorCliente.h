#pragma once

#include "reports/ui/ReportScreen.h"

namespace nopalia::reports {

// "Ventas por Cliente": what each customer bought, largest first.
class TFrmRepVentasPorCliente : public ReportScreen
{
    Q_OBJECT
public:
    TFrmRepVentasPorCliente(data::Workstation& workstation, ui::Messages& messages,
                            ReportOutput& output, QWidget* parent = nullptr);

protected:
    QString templateFile() const override { return QStringLiteral("VentasXCliente.fr3"); }
    bool buildRun(ReportRun& run) override;
};

} // namespace nopalia::reports
