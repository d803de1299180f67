#pragma once

#include "finance/SalesCharts.h"

#include <QWidget>

class QBarCategoryAxis;
class QBarSet;
class QChart;
class QProgressBar;

namespace nopalia::data {
class Workstation;
}
namespace nopalia::ui {
class BackgroundQuery;
class Messages;
} // namespace nopalia::ui

namespace nopalia::finance {

// Sales against collections, month by month over the whole history, as two
// bar series. Drawn again each time the window becomes active.
class TFrmVentasVsCobranza : public QWidget
{
    Q_OBJECT
public:
    TFrmVentasVsCobranza(data::Workstation& ws, ui::Messages& messages, QWidget* parent = nullptr);

    void FormActivate();

    QChart* chart() const { return m_chart; }
    QBarSet* ventas() const { return m_ventas; }
    QBarSet* cobranza() const { return m_cobranza; }
    QBarCategoryAxis* months() const { return m_months; }
    // Each series' own label of every month ("Sep." / "Sept.").
    const QStringList& ventasLabels() const { return m_ventasLabels; }
    const QStringList& cobranzaLabels() const { return m_cobranzaLabels; }
    ui::BackgroundQuery& query() const { return *m_query; }

private:
    void showMonths(const QList<SalesCharts::Month>& months);

    QChart* m_chart;
    QBarSet* m_ventas;
    QBarSet* m_cobranza;
    QBarCategoryAxis* m_months;
    QStringList m_ventasLabels;
    QStringList m_cobranzaLabels;
    QProgressBar* m_busy;
    ui::BackgroundQuery* m_query;
};

} // namespace nopalia::finance
