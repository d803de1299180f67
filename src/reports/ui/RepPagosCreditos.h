#pragma once

#include "reports/ui/ReportScreen.h"

namespace nopalia::reports {

// "Reporte de Pagos a Créditos": the customer payments of the range with what each paid.
class TFrmRepPagosCreditos : public ReportScreen
{
    Q_OBJECT
public:
    TFrmRepPagosCreditos(data::Workstation& workstation, ui::Messages& messages,
                         ReportOutput& output, QWidget* parent = nullptr);

protected:
    QString templateFile() const override { return QStringLiteral("PagosCreditos.fr3"); }
    bool buildRun(ReportRun& run) override;
};

} // namespace nopalia::reports
