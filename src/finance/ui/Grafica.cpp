/*
 * Builds a sales window whose upper chart draws sales over time as a line and whose lower chart
 * draws sales by hour of the day as 24 horizontal bars, above a date panel with buttons and an
 * Archivo/Datos menu. Every way of refreshing ends in draw, which runs the SalesCharts reads on
 * the BackgroundQuery and returns a closure that calls showPoints and, when hours were asked for,
 * showHours. FormActivate, porMesClick and porDiaClick each set m_grouping and the upper title
 * together before calling draw. mostrarCantidades keeps the point labels and their checkable
 * action in step, and mostrarPanelFechas does the same for the date panel.
 */
#include "finance/ui/Grafica.h"

#include "data/Workstation.h"
#include "finance/ui/ChartPrint.h"
#include "ui/BackgroundQuery.h"
#include "ui/Messages.h"

#include <QAction>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDateEdit>
#include <QDateTimeAxis>
#include <QHBoxLayout>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLineSeries>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>
#include <QValueAxis>

namespace nopalia::finance {

const QString TFrmGrafica::TituloPorMes = QStringLiteral("Gráfica de Ventas por Mes");
const QString TFrmGrafica::TituloPorDia = QStringLiteral("Gráfica de Ventas por Día");

TFrmGrafica::TFrmGrafica(data::Workstation& ws, ui::Messages& messages,
                         reports::ReportOutput& output, QWidget* parent)
    : QMainWindow(parent), m_ws(ws), m_messages(messages), m_output(output), m_upper(new QChart),
      m_hours(new QChart), m_ventas(new QLineSeries), m_hourSeries(new QHorizontalBarSeries),
      m_horas(new QBarSet(QStringLiteral("Ventas")))
{
    setWindowTitle(QStringLiteral("Gráfica de Ventas"));
    // Closing through Salir, the menu or the title bar destroys the window, and its charts and
    // query with it.
    setAttribute(Qt::WA_DeleteOnClose);

    m_ventas->setName(QStringLiteral("Ventas"));
    m_ventas->setPointsVisible(true);
    // Each point's label is its y value, the sales total, and shows only while mostrarCantidades
    // has turned labels on.
    m_ventas->setPointLabelsFormat(QStringLiteral("@yPoint"));
    m_ventas->setPointLabelsClipping(false);
    m_upper->addSeries(m_ventas);
    // showPoints later takes the first horizontal and the first vertical axis of m_upper as these
    // two, so any axis added to the chart before them would be rescaled in their place.
    auto* fecha = new QDateTimeAxis;
    fecha->setTitleText(QStringLiteral("Fecha"));
    fecha->setFormat(QStringLiteral("dd/MM/yyyy"));
    auto* valor = new QValueAxis;
    valor->setTitleText(QStringLiteral("Ventas"));
    valor->setLabelFormat(QStringLiteral("%.0f"));
    m_upper->addAxis(fecha, Qt::AlignBottom);
    m_upper->addAxis(valor, Qt::AlignLeft);
    m_ventas->attachAxis(fecha);
    m_ventas->attachAxis(valor);
    m_upper->setTitle(TituloPorMes);
    m_upper->legend()->setVisible(false);

    // The single bar set holds the 24 hourly values that showHours appends in the same 23-to-0
    // order as these categories.
    m_hourSeries->append(m_horas);
    m_hours->addSeries(m_hourSeries);
    auto* horas = new QBarCategoryAxis;
    // The latest hour first, the earliest last.
    for (int h = 23; h >= 0; --h)
        horas->append(QString::number(h));
    // 8-pixel labels so all 24 hour names fit beside their bars.
    QFont small = horas->labelsFont();
    small.setPixelSize(8);
    horas->setLabelsFont(small);
    horas->setGridLineVisible(false);
    horas->setTruncateLabels(false);
    auto* total = new QValueAxis;
    total->setLabelFormat(QStringLiteral("%.0f"));
    m_hours->addAxis(horas, Qt::AlignLeft);
    m_hours->addAxis(total, Qt::AlignBottom);
    m_hourSeries->attachAxis(horas);
    m_hourSeries->attachAxis(total);
    m_hours->setTitle(QStringLiteral("Ventas por Hora"));
    m_hours->legend()->setVisible(false);

    m_upperView = new QChartView(m_upper, this);
    m_upperView->setRenderHint(QPainter::Antialiasing);
    m_hoursView = new QChartView(m_hours, this);
    // Charts ask for no size of their own: room for whole date labels and
    // for the 24 hours' bars, each with its label.
    m_upperView->setMinimumSize(760, 200);
    m_hoursView->setMinimumSize(760, 300);

    m_panel = new QWidget(this);
    // The range defaults to the last month up to today; FormActivate ignores these editors and
    // uses the whole span of SalesCharts.
    m_de = new QDateEdit(QDate::currentDate().addMonths(-1), m_panel);
    m_a = new QDateEdit(QDate::currentDate(), m_panel);
    for (QDateEdit* d : {m_de, m_a}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
    auto* actualizar = new QPushButton(QStringLiteral("Actualizar"), m_panel);
    auto* porMes = new QPushButton(QStringLiteral("Por Mes"), m_panel);
    auto* porDia = new QPushButton(QStringLiteral("Por Día"), m_panel);
    auto* cantidades = new QPushButton(QStringLiteral("Mostrar Cantidades"), m_panel);
    auto* imprimir = new QPushButton(QStringLiteral("Imprimir"), m_panel);
    auto* salir = new QPushButton(QStringLiteral("Salir"), m_panel);
    m_busy = new QProgressBar(m_panel);
    m_busy->setMaximumWidth(120);
    auto* row = new QHBoxLayout(m_panel);
    row->addWidget(new QLabel(QStringLiteral("De:"), m_panel));
    row->addWidget(m_de);
    row->addWidget(new QLabel(QStringLiteral("A:"), m_panel));
    row->addWidget(m_a);
    for (QPushButton* b : {actualizar, porMes, porDia, cantidades, imprimir, salir})
        row->addWidget(b);
    row->addWidget(m_busy);
    row->addStretch();

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(m_upperView);
    splitter->addWidget(m_hoursView);
    splitter->setStretchFactor(0, 4);
    splitter->setStretchFactor(1, 5);
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(m_panel);
    layout->addWidget(splitter, 1);
    setCentralWidget(central);

    QMenu* archivo = menuBar()->addMenu(QStringLiteral("Archivo"));
    archivo->addAction(QStringLiteral("Imprimir"), this, &TFrmGrafica::imprimirClick);
    archivo->addAction(QStringLiteral("Salir"), this, &QWidget::close);
    QMenu* datos = menuBar()->addMenu(QStringLiteral("Datos"));
    datos->addAction(QStringLiteral("Por Mes"), this, &TFrmGrafica::porMesClick);
    datos->addAction(QStringLiteral("Por Día"), this, &TFrmGrafica::porDiaClick);
    // The action reaches mostrarCantidades through toggled, while the button further down calls it
    // directly.
    m_cantidadesAction = datos->addAction(QStringLiteral("Mostrar Cantidades"));
    m_cantidadesAction->setCheckable(true);
    m_panelAction = datos->addAction(QStringLiteral("Mostrar Panel de Fechas"));
    m_panelAction->setCheckable(true);
    m_panelAction->setChecked(true);
    connect(m_cantidadesAction, &QAction::toggled, this, &TFrmGrafica::mostrarCantidades);
    connect(m_panelAction, &QAction::toggled, this, &TFrmGrafica::mostrarPanelFechas);

    connect(actualizar, &QPushButton::clicked, this, &TFrmGrafica::actualizarClick);
    connect(porMes, &QPushButton::clicked, this, &TFrmGrafica::porMesClick);
    connect(porDia, &QPushButton::clicked, this, &TFrmGrafica::porDiaClick);
    // The button can only show the amounts; hiding them again takes the menu action.
    connect(cantidades, &QPushButton::clicked, this, [this] { mostrarCantidades(true); });
    connect(imprimir, &QPushButton::clicked, this, &TFrmGrafica::imprimirClick);
    connect(salir, &QPushButton::clicked, this, &QWidget::close);

    // The query receives the panel's progress bar and this window.
    m_query = new ui::BackgroundQuery(ws, messages, m_busy, this);
    resize(960, 900);
}

void TFrmGrafica::FormActivate()
{
    // Every activation starts again by month, whatever grouping was chosen before.
    m_grouping = SalesCharts::Grouping::ByMonth;
    m_upper->setTitle(TituloPorMes);
    mostrarCantidades(true);
    // Only here and in actualizarClick is hours true, so only these two redraw the hourly bars.
    draw(SalesCharts::firstDay(), SalesCharts::lastDay(), true);
}

void TFrmGrafica::actualizarClick()
{
    draw(m_de->date(), m_a->date(), true);
}

void TFrmGrafica::porMesClick()
{
    m_grouping = SalesCharts::Grouping::ByMonth;
    m_upper->setTitle(TituloPorMes);
    mostrarCantidades(true);
    // The hourly chart does not depend on the grouping, so it keeps whatever the last full draw
    // put there.
    draw(m_de->date(), m_a->date(), false);
}

void TFrmGrafica::porDiaClick()
{
    m_grouping = SalesCharts::Grouping::ByDay;
    m_upper->setTitle(TituloPorDia);
    // Viewing by day starts with the amounts hidden; the menu action or the button can show them
    // again.
    mostrarCantidades(false);
    draw(m_de->date(), m_a->date(), false);
}

void TFrmGrafica::mostrarCantidades(bool show)
{
    m_ventas->setPointLabelsVisible(show);
    // Blocking signals stops setChecked from firing toggled back into this method; when the call
    // comes from toggled itself, the check state already matches.
    const QSignalBlocker quiet(m_cantidadesAction);
    m_cantidadesAction->setChecked(show);
}

void TFrmGrafica::mostrarPanelFechas(bool show)
{
    m_panel->setVisible(show);
    const QSignalBlocker quiet(m_panelAction);
    m_panelAction->setChecked(show);
}

void TFrmGrafica::imprimirClick()
{
    // Only the upper chart is printed, not the hourly bars.
    printWidget(m_upperView, QStringLiteral("Gráfica de Ventas"), m_output);
}

void TFrmGrafica::draw(const QDate& from, const QDate& to, bool hours)
{
    // The grouping is copied into a local so the worker uses the value at the click, even if
    // another click changes m_grouping while the read is still running.
    const SalesCharts::Grouping grouping = m_grouping;
    // Only values travel to the worker; the result comes back to this window.
    m_query->run(
        [this, from, to, grouping, hours](data::Connection& db) -> ui::BackgroundQuery::Apply {
            const SalesCharts charts(db);
            auto points = charts.sales(from, to, grouping);
            // byHour stays empty when hours is false, and the applied closure then leaves the bars
            // as they were.
            std::optional<std::array<core::Money, 24>> byHour;
            if (hours)
                byHour = charts.byHour(from, to);
            // The closure owns the moved points and its own copy of byHour, so nothing it uses
            // depends on the worker's stack.
            return [this, points = std::move(points), byHour] {
                showPoints(points);
                if (byHour)
                    showHours(*byHour);
            };
        });
}

void TFrmGrafica::showPoints(const QList<SalesCharts::Point>& points)
{
    QList<QPointF> xy;
    xy.reserve(points.size());
    // Both bounds start at 0, so zero always lies inside the value range; for example totals of 50
    // and 200 give 0 to 220 before the nice numbers are applied.
    double low = 0, high = 0;
    for (const SalesCharts::Point& p : points) {
        const double value = p.total.toDouble();
        xy.append(QPointF(double(p.at.toMSecsSinceEpoch()), value));
        low = std::min(low, value);
        high = std::max(high, value);
    }
    m_ventas->replace(xy);
    auto* fecha = static_cast<QDateTimeAxis*>(m_upper->axes(Qt::Horizontal).first());
    // With no points the series is emptied and the date axis keeps its previous range.
    if (!points.isEmpty()) {
        // A little room on each side, so the first and last values show.
        const QDateTime first = points.first().at, last = points.last().at;
        // The pad is a twentieth of the span, but never under one day: a 40-day span pads 2 days
        // on each side, while a 10-day span would give 12 hours and so pads a full day.
        const qint64 pad = std::max<qint64>(first.secsTo(last) / 20, 86400);
        fecha->setRange(first.addSecs(-pad), last.addSecs(pad));
    }
    auto* valor = static_cast<QValueAxis*>(m_upper->axes(Qt::Vertical).first());
    // Headroom of 10% above the top value; when nothing is above low (no points, or all zero), the
    // range becomes low to low+1 so the axis never has zero width.
    valor->setRange(low, high > low ? high * 1.1 : low + 1);
    valor->applyNiceNumbers();
}

void TFrmGrafica::showHours(const std::array<core::Money, 24>& hours)
{
    // Clears all old values so the set holds exactly the 24 appended next.
    m_horas->remove(0, m_horas->count());
    double high = 0;
    // Going from 23 down puts hours[23-k] at bar position k, matching the category labels built in
    // the constructor.
    for (int h = 23; h >= 0; --h) {
        const double value = hours[size_t(h)].toDouble();
        m_horas->append(value);
        high = std::max(high, value);
    }
    auto* total = static_cast<QValueAxis*>(m_hours->axes(Qt::Horizontal).first());
    // Same 10% headroom as the upper chart; when every hour is zero, the range is 0 to 1.
    total->setRange(0, high > 0 ? high * 1.1 : 1);
    total->applyNiceNumbers();
}

} // namespace nopalia::finance
