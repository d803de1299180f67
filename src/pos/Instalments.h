#pragma once

#include "core/Money.h"
#include "core/Rate.h"

#include <QDateTime>
#include <QString>
#include <QVector>

#include <optional>

namespace nopalia::data {
class Connection;
}

namespace nopalia::pos {

// A row of tbl_app_plazos: an instalment plan offered at the counter.
struct Plan
{
    int id = 0;
    QString nombre;
    int meses = 0;
    core::Rate intereses; // interest percentage on the sale total
    core::Rate enganche;  // down-payment percentage

    static std::optional<Plan> read(data::Connection& db, int id);
    static QVector<Plan> all(data::Connection& db);
};

struct Instalment
{
    core::Money amount;
    QDateTime due;
};

// The arithmetic of selling on an instalment plan.
namespace instalments {

// TotalConIntereses: the total plus the plan's interest, rounded once to the
// ten-thousandth (half to even).
core::Money totalWithInterest(core::Money total, core::Rate intereses);
// MontoEnganche: the plan's share of the total, the exact share rounded once
// to whole pesos (half to even).
core::Money downPayment(core::Money totalConIntereses, core::Rate enganche);
// Number of instalments: months x 4 for "Semanal", x 2 for "Quincenal",
// x 1 for any other frequency.
int count(int meses, const QString& frecuencia);
// Splits what is owed into instalments of round(owed / n) + 1 whole pesos
// (the exact quotient rounded once, half to even),
// the last one the smaller remainder, due every 7 days ("Semanal"), 15 days
// ("Quincenal") or month (otherwise) after `from`. Nothing when owed <= 0.
QVector<Instalment> split(core::Money owed, int meses, const QString& frecuencia,
                          const QDateTime& from);

} // namespace instalments

} // namespace nopalia::pos
