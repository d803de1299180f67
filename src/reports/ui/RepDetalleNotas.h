#pragma once

#include "reports/ui/ReportScreen.h"

namespace nopalia::reports {

// "Detalle de Notas": the notes of the range: not invoiced, invoiced and cancelled.
class TFrmRepDetalleNotas : public ReportScreen
{
    Q_OBJECT
public:
    TFrmRepDetalleNotas(data::Workstation& workstation, ui::Messages& messages,
                        ReportOutput& output, QWidget* parent = nullptr);

protected:
    QString templateFile() const override { return QStringLiteral("DetallesNotas.fr3"); }
    bool buildRun(ReportRun& run) override;
};

} // namespace nopalia::reports
