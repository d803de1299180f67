#pragma once

#include "reports/ui/ReportScreen.h"

namespace nopalia::reports {

// "Saldos de Clientes": every credit not yet paid, by customer.
class TFrmRepSaldosClientes : public ReportScreen
{
    Q_OBJECT
public:
    TFrmRepSaldosClientes(data::Workstation& workstation, ui::Messages& messages,
                          ReportOutput& output, QWidget* parent = nullptr);

protected:
    QString templateFile() const override { return QStringLiteral("SaldosClientes.fr3"); }
    bool buildRun(ReportRun& run) override;
};

} // namespace nopalia::reports
