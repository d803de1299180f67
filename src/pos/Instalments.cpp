/*
 * Reads instalment plans from tbl_app_plazos and does the arithmetic of an instalment sale. It
 * covers interest on the total, the whole-peso down payment, the instalment count from the
 * frequency, and the dated schedule built by split.
 */
#include "pos/Instalments.h"

#include "data/Connection.h"

namespace nopalia::pos {

namespace {

Plan planFrom(const data::Row& row)
{
    return Plan{row.toInt("Id"), row.text("Nombre"), row.toInt("Meses"),
                core::Rate::fromDouble(row.real("Intereses")),
                core::Rate::fromDouble(row.real("Enganche"))};
}

} // namespace

std::optional<Plan> Plan::read(data::Connection& db, int id)
{
    const data::Rows rows =
        db.query(QStringLiteral("select * from tbl_app_plazos where id = ?"), {id});
    if (rows.isEmpty())
        return std::nullopt;
    return planFrom(rows.first());
}

QVector<Plan> Plan::all(data::Connection& db)
{
    QVector<Plan> plans;
    for (const data::Row& row :
         db.query(QStringLiteral("select * from tbl_app_plazos order by Id")))
        plans.append(planFrom(row));
    return plans;
}

namespace instalments {

core::Money totalWithInterest(core::Money total, core::Rate intereses)
{
    // Interest is added as a percentage over 100. A 1000 total on a 10 percent plan gives 1000 x
    // 110% = 1100.
    return total.times(core::Rate::hundred() + intereses);
}

core::Money downPayment(core::Money totalConIntereses, core::Rate enganche)
{
    return totalConIntereses.times(enganche, 0);
}

int count(int meses, const QString& frecuencia)
{
    if (frecuencia == u"Semanal")
        return meses * 4;
    if (frecuencia == u"Quincenal")
        return meses * 2;
    return meses;
}

QVector<Instalment> split(core::Money owed, int meses, const QString& frecuencia,
                          const QDateTime& from)
{
    QVector<Instalment> rows;
    const int n = count(meses, frecuencia);
    // Returning an empty schedule here also keeps a zero n out of the division below.
    if (owed <= core::Money() || n <= 0)
        return rows;
    // Whole pesos plus one, so n instalments always cover what is owed.
    const core::Money each = owed.dividedBy(n, 0) + core::Money::fromPesos(1);
    core::Money rest = owed;
    // Worked case: 1000 owed over 3 months "Quincenal" gives n = 6 and each = 167 + 1 = 168. Five
    // payments of 168 leave 160 for the sixth, due 15, 30, up to 90 days after from.
    for (int k = 1; !rest.isZero(); ++k) {
        const core::Money amount = each > rest ? rest : each;
        rest -= amount;
        QDateTime due;
        if (frecuencia == u"Semanal")
            due = from.addDays(7 * k);
        else if (frecuencia == u"Quincenal")
            due = from.addDays(15 * k);
        else
            due = from.addMonths(k);
        rows.append({amount, due});
    }
    return rows;
}

} // namespace instalments

} // namespace nopalia::pos
