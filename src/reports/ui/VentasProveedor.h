#pragma once

#include "reports/ui/ReportScreen.h"

class QCheckBox;
class QListWidget;

namespace nopalia::reports {

// "Ventas por Proveedor": what the ticked suppliers' products sold in the
// range, by product and unit price.
class TFrmVentasProveedor : public ReportScreen
{
    Q_OBJECT
public:
    TFrmVentasProveedor(data::Workstation& workstation, ui::Messages& messages,
                        ReportOutput& output, QWidget* parent = nullptr);

    QListWidget* suppliers() const { return m_suppliers; }
    QCheckBox* selectAll() const { return m_all; }

protected:
    QString templateFile() const override { return QStringLiteral("VentasXProveedor.fr3"); }
    bool buildRun(ReportRun& run) override;

private:
    QListWidget* m_suppliers;
    QCheckBox* m_all;
};

} // namespace nopalia::reports
