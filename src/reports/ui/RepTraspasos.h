/*
 * Declares the transfers report screen, whose two radio buttons choose between branch and
 * warehouse transfers and are exposed for callers to read or set.
 */
#pragma once

#include "reports/ui/StockReportScreen.h"

class QRadioButton;

namespace nopalia::reports {

// "Reporte de Traspasos": transfers to branches, or between warehouses.
class TFrmRepTraspasos final : public StockReportScreen
{
    Q_OBJECT
public:
    TFrmRepTraspasos(data::Workstation& workstation, ui::Messages& messages, ReportOutput& output,
                     QWidget* parent = nullptr);

    QRadioButton* entreSucursales() const { return m_sucursales; }
    QRadioButton* entreAlmacenes() const { return m_almacenes; }

protected:
    // Not fixed: it follows whichever radio button is checked at the time of the call.
    QString templateFile() const override;
    bool buildRun(ReportRun& run) override;

private:
    QRadioButton* m_sucursales;
    QRadioButton* m_almacenes;
};

} // namespace nopalia::reports
