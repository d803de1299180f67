/*
 * Declares the sales chart window: its constructor builds both charts and every control, the click
 * and toggle methods redraw or change what is shown, and the accessors expose the charts, series,
 * date editors, actions, query and current grouping.
 */
#pragma once

#include "finance/SalesCharts.h"

#include <QMainWindow>

class QAction;
class QBarSet;
class QChart;
class QChartView;
class QDateEdit;
class QHorizontalBarSeries;
class QLineSeries;
class QProgressBar;
class QWidget;

namespace nopalia::data {
class Workstation;
}
namespace nopalia::reports {
class ReportOutput;
}
namespace nopalia::ui {
class BackgroundQuery;
class Messages;
} // namespace nopalia::ui

namespace nopalia::finance {

// The sales chart: the sales of a date range by month or by day above, by
// hour of the day below. Read-only; the reads run off the screen thread.
class TFrmGrafica : public QMainWindow
{
    Q_OBJECT
public:
    TFrmGrafica(data::Workstation& ws, ui::Messages& messages, reports::ReportOutput& output,
                QWidget* parent = nullptr);

    // On opening: by month over every date, both charts.
    void FormActivate();
    void actualizarClick();
    void porMesClick();
    void porDiaClick();
    void mostrarCantidades(bool show);
    void mostrarPanelFechas(bool show);
    void imprimirClick();

    QChart* upperChart() const { return m_upper; }
    QChart* hourChart() const { return m_hours; }
    QLineSeries* ventas() const { return m_ventas; }
    QBarSet* horas() const { return m_horas; }
    QDateEdit* de() const { return m_de; }
    QDateEdit* a() const { return m_a; }
    QWidget* panel() const { return m_panel; }
    QAction* cantidadesAction() const { return m_cantidadesAction; }
    QAction* panelAction() const { return m_panelAction; }
    // m_query is created in the constructor, so the reference is valid for as long as the window
    // exists.
    ui::BackgroundQuery& query() const { return *m_query; }
    SalesCharts::Grouping grouping() const { return m_grouping; }

    static const QString TituloPorMes;
    static const QString TituloPorDia;

private:
    // from and to bound the reads; hours decides whether the hourly bars are read and redrawn as
    // well.
    void draw(const QDate& from, const QDate& to, bool hours);
    void showPoints(const QList<SalesCharts::Point>& points);
    // Index h of the array is the total for hour h of the day.
    void showHours(const std::array<core::Money, 24>& hours);

    data::Workstation& m_ws;
    ui::Messages& m_messages;
    reports::ReportOutput& m_output;
    // Read by draw when a query starts; the title of the upper chart is changed together with it.
    SalesCharts::Grouping m_grouping = SalesCharts::Grouping::ByMonth;
    QChart* m_upper;
    QChart* m_hours;
    QChartView* m_upperView;
    QChartView* m_hoursView;
    QLineSeries* m_ventas;
    QHorizontalBarSeries* m_hourSeries;
    // Holds 24 values, from hour 23 first down to hour 0 last.
    QBarSet* m_horas;
    QDateEdit* m_de;
    QDateEdit* m_a;
    QWidget* m_panel;
    QAction* m_cantidadesAction;
    QAction* m_panelAction;
    QProgressBar* m_busy;
    ui::BackgroundQuery* m_query;
};

} // namespace nopalia::finance
