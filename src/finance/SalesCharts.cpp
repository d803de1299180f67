/*
 * Builds the SQL behind the sales charts through the connection's dialect, so one text serves
 * either engine, and folds the rows into chart values. Each date range is widened to whole days by
 * `startOf`/`endOf` and bound as the two `?` values. `salesVsCollections` runs the two monthly
 * statements one after the other and merges them by year and month in an ordered map, so one month
 * can carry both series, only one, or neither.
 */
#include "finance/SalesCharts.h"

#include "data/Connection.h"

#include <QMap>

namespace nopalia::finance {

namespace {

QDateTime startOf(const QDate& d)
{
    return QDateTime(d, QTime(0, 0, 0));
}

// The range ends at 23:59:59 of `to`, so the last date counts as a whole day: 2021-03-05 gives
// 2021-03-05 23:59:59.
QDateTime endOf(const QDate& d)
{
    return QDateTime(d, QTime(23, 59, 59));
}

// Groups non-null `Fecha` rows by the dialect's year-month key and sums `sum`. `condition` is
// pasted straight after "where Fecha is not null", so it must start with " and" or be empty.
QString monthly(const data::Dialect& d, const QString& sum, const QString& table,
                const QString& condition)
{
    const QString key = d.yearMonthKey(QStringLiteral("Fecha"));
    return QStringLiteral("select ") + key + QStringLiteral(" as Mes, sum(") + sum +
           QStringLiteral(") as Total from ") + table + QStringLiteral(" where Fecha is not null") +
           condition + QStringLiteral(" group by ") + key;
}

} // namespace

QString SalesCharts::salesStatement(const data::Dialect& d, Grouping grouping)
{
    // By day: month and day of the month, not the day of the year, which a
    // leap year moves for every date after February, so the same date of
    // two years would fall apart.
    const QString key = grouping == Grouping::ByMonth ? d.yearMonthKey(QStringLiteral("Fecha"))
                                                      : d.monthDayKey(QStringLiteral("Fecha"));
    // `max(Fecha)` gives each group the date of its latest sale, and "order by 1" sorts on that
    // date. By day, 2020-03-05 and 2021-03-05 share one group, and its point carries 2021-03-05.
    return QStringLiteral("select max(Fecha) as Fecha, sum(Total) as Total "
                          "from Tbl_App_Saldos "
                          "where Tipo = 'Venta' and Total > 0 "
                          "and Fecha >= ? and Fecha <= ? group by ") +
           key + QStringLiteral(" order by 1");
}

QString SalesCharts::hoursStatement(const data::Dialect& d)
{
    const QString hour = d.hourKey(QStringLiteral("Fecha"));
    // No `Tipo` or amount filter, unlike the sales statement, so every header in the range counts
    // toward its hour.
    return QStringLiteral("select ") + hour +
           QStringLiteral(" as Hora, sum(Total) as Total from Tbl_App_Saldos "
                          "where Fecha >= ? and Fecha <= ? group by ") +
           hour;
}

QString SalesCharts::monthlySalesStatement(const data::Dialect& d)
{
    return monthly(d, QStringLiteral("Total"), QStringLiteral("Tbl_App_Saldos"),
                   QStringLiteral(" and Tipo = 'Venta'"));
}

QString SalesCharts::monthlyCollectionsStatement(const data::Dialect& d)
{
    return monthly(d, QStringLiteral("Cantidad"), QStringLiteral("Tbl_App_SaldosCredito"),
                   QString());
}

QList<SalesCharts::Point> SalesCharts::sales(const QDate& from, const QDate& to,
                                             Grouping grouping) const
{
    QList<Point> out;
    // The two bound values are midnight of `from` and the last second of `to`.
    for (const data::Row& r :
         m_db.query(salesStatement(m_db.dialect(), grouping), {startOf(from), endOf(to)}))
        out.append({r.dateTime("Fecha"), r.money("Total")});
    return out;
}

std::array<core::Money, 24> SalesCharts::byHour(const QDate& from, const QDate& to) const
{
    // Hours without rows keep a default-constructed `Money`.
    std::array<core::Money, 24> out{};
    for (const data::Row& r :
         m_db.query(hoursStatement(m_db.dialect()), {startOf(from), endOf(to)})) {
        const qint64 h = r.integer("Hora");
        // A null or out-of-range hour is ignored rather than written outside the array.
        if (!r.isNull("Hora") && h >= 0 && h < 24)
            out[size_t(h)] = r.money("Total");
    }
    return out;
}

QList<SalesCharts::Month> SalesCharts::salesVsCollections() const
{
    // `QMap` keeps its keys sorted, so `values()` comes out in date order. March 2021 has key
    // 202103 and sorts before January 2022, 202201.
    QMap<int, Month> months; // year * 100 + month, in order
    const auto add = [&](const QString& sql, std::optional<core::Money> Month::*series) {
        for (const data::Row& r : m_db.query(sql)) {
            // "2021-03" gives year 2021 from `left(4)` and month 3 from `mid(5, 2)`.
            const QString key = r.text("Mes"); // "yyyy-MM"
            const int year = key.left(4).toInt();
            const int number = key.mid(5, 2).toInt();
            // `operator[]` creates the month the first time it is seen. A month that has only
            // collections still gets an entry, with `ventas` left empty.
            Month& month = months[year * 100 + number];
            month.year = year;
            month.month = number;
            // The member pointer picks which optional this query fills: `ventas` for the first
            // call, `cobranza` for the second.
            month.*series = r.money("Total");
        }
    };
    add(monthlySalesStatement(m_db.dialect()), &Month::ventas);
    add(monthlyCollectionsStatement(m_db.dialect()), &Month::cobranza);
    return months.values();
}

QString SalesCharts::monthLabel(int year, int month, bool cobranza)
{
    static const char* const names[] = {"Ene.", "Feb.", "Mar.", "Abr.", "May.", "Jun.",
                                        "Jul.", "Ago.", "Sep.", "Oct.", "Nov.", "Dic."};
    // A month outside 1..12 is labelled with the year alone, for example "2021".
    if (month < 1 || month > 12)
        return QString::number(year);
    // Only the collections series writes September as "Sept.". The other series keeps "Sep." from
    // the table.
    const QString name =
        cobranza && month == 9 ? QStringLiteral("Sept.") : QString::fromLatin1(names[month - 1]);
    return name + u'/' + QString::number(year);
}

} // namespace nopalia::finance
