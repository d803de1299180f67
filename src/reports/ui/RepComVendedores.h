#pragma once

#include "reports/ui/ReportScreen.h"

namespace nopalia::reports {

// "Comisiones por Vendedor": the commission of each salesperson on each sale.
class TFrmRepComVendedores : public ReportScreen
{
    Q_OBJECT
public:
    TFrmRepComVendedores(data::Workstation& workstation, ui::Messages& messages,
                         ReportOutput& output, QWidget* parent = nullptr);

protected:
    QString templateFile() const override { return QStringLiteral("ComVendedores.fr3"); }
    bool buildRun(ReportRun& run) override;
};

} // namespace nopalia::reports
