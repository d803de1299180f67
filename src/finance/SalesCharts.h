#pragma once

#include "core/Money.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace nopalia::data {
class Connection;
class Dialect;
} // namespace nopalia::data

namespace nopalia::finance {

// The figures behind the sales charts, read with one grouped query each,
// written once for both engines (date parts through the dialect). Nothing is
// written.
class SalesCharts
{
public:
    explicit SalesCharts(data::Connection& db) : m_db(db) {}

    enum class Grouping
    {
        ByMonth,
        ByDay
    };

    // One point of the upper chart: the latest sale of its group and the
    // group's total.
    struct Point
    {
        QDateTime at;
        core::Money total;
    };
    // Sale headers of `Tipo` 'Venta' with a total above zero from 00:00:00 of
    // `from` to 23:59:59 of `to`. By month: one point per year and month. By
    // day: one point per calendar day, whatever the year. Points in order of
    // their date.
    QList<Point> sales(const QDate& from, const QDate& to, Grouping grouping) const;

    // The total of every sale header of the range, of any kind and amount,
    // per hour of the day (index 0 to 23).
    std::array<core::Money, 24> byHour(const QDate& from, const QDate& to) const;

    // The whole history per month: "Ventas Totales" (sale headers of `tipo`
    // 'Venta') and "Cobranza" (credit payments). A month holds a point of a
    // series only when it has rows for it.
    struct Month
    {
        int year = 0;
        int month = 0;
        std::optional<core::Money> ventas;
        std::optional<core::Money> cobranza;
    };
    QList<Month> salesVsCollections() const;

    // "Ene./2011" ... ; the collections series writes September "Sept.".
    static QString monthLabel(int year, int month, bool cobranza = false);

    // The statements behind the figures above, with two date-time values
    // (from, to) for the first two and none for the monthly ones.
    static QString salesStatement(const data::Dialect& dialect, Grouping grouping);
    static QString hoursStatement(const data::Dialect& dialect);
    static QString monthlySalesStatement(const data::Dialect& dialect);
    static QString monthlyCollectionsStatement(const data::Dialect& dialect);

    // The whole range the chart opens with.
    static QDate firstDay() { return QDate(1950, 1, 1); }
    static QDate lastDay() { return QDate(3000, 1, 1); }

private:
    data::Connection& m_db;
};

} // namespace nopalia::finance
