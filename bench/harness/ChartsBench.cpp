/*
 * Times the sales charts of the large shop through finance::SalesCharts against the same grouped
 * statements run through the raw engine, in three pairs: the chart window's opening reads (by
 * month and by hour), the by-day chart, and sales against collections. One application connection,
 * one raw connection and one SalesCharts object serve all three pairs. Each pair runs through
 * sideBySide with one call per turn and is reported with its two medians, a ratio limit of 2 and a
 * note built from the last run.
 */
#include "Benchmarks.h"

#include "RawEngine.h"

#include "data/Connection.h"
#include "finance/SalesCharts.h"

#include <QDateTime>

namespace nopalia::bench {

// The two sales charts over the whole history of the large shop, as their
// windows read them (finance::SalesCharts), against the same grouped
// statements prepared once through sqlite3 / libpq, every value read.
void Benchmarks::charts()
{
    using finance::SalesCharts;
    auto big = m_setup.big.open(m_setup.password);
    auto raw = RawEngine::open(m_setup.big, m_setup.password);
    const data::Dialect& d = big->dialect();
    const SalesCharts charts(*big);
    const QDate from = SalesCharts::firstDay(), to = SalesCharts::lastDay();
    // The two bound values handed to the raw statements, spanning 1950 to the year 3000, so every
    // sale dated in that span falls inside.
    const QList<QByteArray> range{QByteArrayLiteral("1950-01-01 00:00:00"),
                                  QByteArrayLiteral("3000-01-01 23:59:59")};
    const QString rawSide = m_setup.big.engine() == data::Engine::Sqlite ? QStringLiteral("sqlite3")
                                                                         : QStringLiteral("libpq");
    // Counted once, outside the clock, only for the note of the first figure.
    const qint64 sales =
        big->scalar(QStringLiteral("select count(*) from Tbl_App_Saldos")).toLongLong();
    // With repeat 2 this gives 6 counted rounds per side, plus one uncounted warm-up turn each,
    // since sideBySide warms up by default.
    const int rounds = 3 * m_setup.repeat;

    // Overwritten on every chart run, so each note reports the point count of the last run of its
    // pair.
    int points = 0;
    const auto opening = sideBySide(
        rounds, 1,
        {[&] {
             points = int(charts.sales(from, to, SalesCharts::Grouping::ByMonth).size());
             // The hourly result is thrown away; only its time is measured.
             charts.byHour(from, to);
         },
         [&] {
             raw->rows(SalesCharts::salesStatement(d, SalesCharts::Grouping::ByMonth), range);
             raw->rows(SalesCharts::hoursStatement(d), range);
         }});
    // absoluteLimit is false, so limit 2.0 is a ratio: the figure is met when the SalesCharts
    // median is at most twice the raw median.
    report({QStringLiteral("Gráfica de Ventas al abrir: por mes y por hora, toda la historia"),
            QStringLiteral("SalesCharts::sales + byHour"), opening[0].median(),
            QStringLiteral("mismas consultas agrupadas por %1").arg(rawSide), opening[1].median(),
            QStringLiteral("≤ 2×"), 2.0, false,
            QStringLiteral("%1 puntos de %2 ventas; la ventana lee en otro hilo")
                .arg(points)
                .arg(sales)});

    const auto byDay = sideBySide(
        rounds, 1,
        {[&] { points = int(charts.sales(from, to, SalesCharts::Grouping::ByDay).size()); },
         [&] {
             raw->rows(SalesCharts::salesStatement(d, SalesCharts::Grouping::ByDay), range);
         }});
    report({QStringLiteral("Gráfica de Ventas por día, toda la historia"),
            QStringLiteral("SalesCharts::sales (por día)"), byDay[0].median(),
            QStringLiteral("misma consulta por %1").arg(rawSide), byDay[1].median(),
            QStringLiteral("≤ 2×"), 2.0, false, QStringLiteral("%1 puntos").arg(points)});

    const auto vs = sideBySide(rounds, 1,
                               {[&] { points = int(charts.salesVsCollections().size()); },
                                [&] {
                                    // No bound values: these monthly statements are run without
                                    // the date range.
                                    raw->rows(SalesCharts::monthlySalesStatement(d), {});
                                    raw->rows(SalesCharts::monthlyCollectionsStatement(d), {});
                                }});
    report({QStringLiteral("Ventas Vs Cobranza, toda la historia"),
            QStringLiteral("SalesCharts::salesVsCollections"), vs[0].median(),
            QStringLiteral("mismas consultas por %1").arg(rawSide), vs[1].median(),
            QStringLiteral("≤ 2×"), 2.0, false, QStringLiteral("%1 meses").arg(points)});
}

} // namespace nopalia::bench
