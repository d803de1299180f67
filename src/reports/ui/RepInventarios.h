/*
 * Declares the inventory report screen, a stock report screen that chooses between the main store
 * and one warehouse. Its two radio buttons and warehouse list are handed out through accessors, so
 * callers can read or set the choice directly.
 */
#pragma once

#include "reports/ui/StockReportScreen.h"

class QComboBox;
class QRadioButton;

namespace nopalia::reports {

// "Inventarios": the main store's stock, or one warehouse's.
class TFrmRepInventarios final : public StockReportScreen
{
    Q_OBJECT
public:
    TFrmRepInventarios(data::Workstation& workstation, ui::Messages& messages, ReportOutput& output,
                       QWidget* parent = nullptr);

    QRadioButton* principal() const { return m_principal; }
    QRadioButton* almacen() const { return m_almacen; }
    QComboBox* warehouses() const { return m_warehouses; }

protected:
    QString templateFile() const override;
    bool buildRun(ReportRun& run) override;

private:
    QRadioButton* m_principal;
    QRadioButton* m_almacen;
    QComboBox* m_warehouses;
};

} // namespace nopalia::reports
