#pragma once

#include "reports/ui/StockReportScreen.h"

class QCheckBox;
class QComboBox;
class QListWidget;

namespace nopalia::reports {

// "Catálogo de Productos": the ticked families' products with the chosen
// price, with IVA unless told otherwise.
class TFrmRepCatalogoProductos final : public StockReportScreen
{
    Q_OBJECT
public:
    TFrmRepCatalogoProductos(data::Workstation& workstation, ui::Messages& messages,
                             ReportOutput& output, QWidget* parent = nullptr);

    QListWidget* families() const { return m_families; }
    QCheckBox* selectAll() const { return m_all; }
    // "Precio 1" to "Precio 5", then "Costo".
    QComboBox* price() const { return m_price; }
    QCheckBox* withoutIva() const { return m_withoutIva; }

protected:
    QString templateFile() const override;
    bool buildRun(ReportRun& run) override;

private:
    QListWidget* m_families;
    QCheckBox* m_all;
    QComboBox* m_price;
    QCheckBox* m_withoutIva;
};

} // namespace nopalia::reports
