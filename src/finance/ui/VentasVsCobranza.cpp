/*
 * Shows monthly sales against collections as two bar sets on one chart, reloaded by the Actualizar
 * button or a call to FormActivate. FormActivate hands BackgroundQuery a function that reads
 * SalesCharts::salesVsCollections from the connection it is given. That function returns a closure
 * holding the months. Applying the closure calls showMonths, which rebuilds both bar sets, each
 * series' month labels, the category axis and the amount range.
 */
#include "finance/ui/VentasVsCobranza.h"

#include "ui/BackgroundQuery.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValueAxis>

namespace nopalia::finance {

TFrmVentasVsCobranza::TFrmVentasVsCobranza(data::Workstation& ws, ui::Messages& messages,
                                           QWidget* parent)
    : QWidget(parent), m_chart(new QChart), m_ventas(new QBarSet(QStringLiteral("Ventas Totales"))),
      m_cobranza(new QBarSet(QStringLiteral("Cobranza"))), m_months(new QBarCategoryAxis)
{
    setWindowTitle(QStringLiteral("Reporte de Ventas Vs Cobranza"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* series = new QBarSeries;
    series->append(m_ventas);
    series->append(m_cobranza);
    m_chart->addSeries(series);
    m_chart->setTitle(QStringLiteral("Gráfica de Ventas Vs. Cobranza"));
    auto* amounts = new QValueAxis;
    amounts->setLabelFormat(QStringLiteral("%.0f"));
    m_months->setLabelsAngle(-60);
    m_chart->addAxis(m_months, Qt::AlignBottom);
    m_chart->addAxis(amounts, Qt::AlignLeft);
    // Both axes are added to the chart before the series is attached to them.
    series->attachAxis(m_months);
    series->attachAxis(amounts);
    m_chart->legend()->setAlignment(Qt::AlignBottom);

    auto* view = new QChartView(m_chart, this);
    // A chart has no size of its own to ask for: room for the months.
    view->setMinimumSize(760, 420);
    auto* again = new QPushButton(QStringLiteral("&Actualizar"), this);
    m_busy = new QProgressBar(this);
    m_busy->setMaximumWidth(120);
    auto* row = new QHBoxLayout;
    row->addWidget(again);
    row->addWidget(m_busy);
    row->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view, 1);
    layout->addLayout(row);
    m_query = new ui::BackgroundQuery(ws, messages, m_busy, this);
    connect(again, &QPushButton::clicked, this, &TFrmVentasVsCobranza::FormActivate);
    resize(960, 560);
}

void TFrmVentasVsCobranza::FormActivate()
{
    m_query->run([this](data::Connection& db) -> ui::BackgroundQuery::Apply {
        auto months = SalesCharts(db).salesVsCollections();
        // The months are moved into the closure, so showMonths works on its own list with no
        // database access.
        return [this, months = std::move(months)] {
            showMonths(months);
        };
    });
}

void TFrmVentasVsCobranza::showMonths(const QList<SalesCharts::Month>& months)
{
    // Every bar is removed first, so each set holds exactly one entry per listed month.
    m_ventas->remove(0, m_ventas->count());
    m_cobranza->remove(0, m_cobranza->count());
    m_ventasLabels.clear();
    m_cobranzaLabels.clear();
    QStringList categories;
    double high = 0;
    for (const SalesCharts::Month& m : months) {
        // A month missing from a series keeps its place with an empty bar.
        m_ventas->append(m.ventas ? m.ventas->toDouble() : 0);
        m_cobranza->append(m.cobranza ? m.cobranza->toDouble() : 0);
        m_ventasLabels << (m.ventas ? SalesCharts::monthLabel(m.year, m.month) : QString());
        m_cobranzaLabels << (m.cobranza ? SalesCharts::monthLabel(m.year, m.month, true)
                                        : QString());
        // A month without sales takes the collection form of its label on the axis.
        categories << SalesCharts::monthLabel(m.year, m.month, !m.ventas);
        high = std::max({high, m.ventas.value_or(core::Money()).toDouble(),
                         m.cobranza.value_or(core::Money()).toDouble()});
    }
    m_months->clear();
    m_months->append(categories);
    // This is the amounts axis added in the constructor, the only vertical axis on the chart.
    auto* amounts = static_cast<QValueAxis*>(m_chart->axes(Qt::Vertical).first());
    // Adds a tenth of headroom above the highest bar: 5000 gives 5500 before nice numbers round
    // it. With no positive value the range is 0 to 1, so the axis never collapses.
    amounts->setRange(0, high > 0 ? high * 1.1 : 1);
    amounts->applyNiceNumbers();
}

} // namespace nopalia::finance
