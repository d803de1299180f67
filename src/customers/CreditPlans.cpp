/*
 * Reads, appends, updates and deletes rows of tbl_app_plazos for the plan catalogue, one row at a
 * time through the shared connection; append makes a blank row whose Id the screen then passes to
 * store or remove.
 */
#include "customers/CreditPlans.h"

#include "core/Rate.h"
#include "data/Connection.h"

namespace nopalia::customers {

const QString CreditPlans::DeleteQuestion =
    QStringLiteral("Estas seguro de querer borrar este plazo?");

data::Rows CreditPlans::all() const
{
    return m_db.query(QStringLiteral(
        "select Id, Nombre, Meses, Intereses, Enganche from tbl_app_plazos order by Id"));
}

qint64 CreditPlans::append()
{
    // The blank row carries an empty name and zero values, so it can be listed before the user
    // fills it in.
    return m_db.insertRow(
        QStringLiteral("tbl_app_plazos"),
        {{"Nombre", QString()}, {"Meses", 0}, {"Intereses", 0.0}, {"Enganche", 0.0}});
}

bool CreditPlans::store(qint64 id, const QString& nombre, const QString& meses,
                        const QString& intereses, const QString& enganche)
{
    // Empty Meses counts as 0 and leaves okMeses true, while text such as "3x" sets it false; "-3"
    // months, an Enganche of "150" (above hundred) or any negative percentage is also refused.
    bool okMeses = true;
    const int m = meses.trimmed().isEmpty() ? 0 : meses.trimmed().toInt(&okMeses);
    // Percentages as typed, exactly: no exponents, no "nan".
    const auto rate = [](const QString& text) -> std::optional<core::Rate> {
        const QString t = text.trimmed();
        return t.isEmpty() ? core::Rate() : core::Rate::fromText(t);
    };
    const std::optional<core::Rate> i = rate(intereses);
    const std::optional<core::Rate> e = rate(enganche);
    if (!okMeses || !i || !e || m < 0 || *i < core::Rate() || *e < core::Rate() ||
        *e > core::Rate::hundred())
        return false;
    // The columns are floats; a percentage of millionths is read back exactly.
    m_db.exec(QStringLiteral("update tbl_app_plazos set Nombre = ?, Meses = ?, Intereses = ?, "
                             "Enganche = ? where Id = ?"),
              {nombre, m, i->toDouble(), e->toDouble(), id});
    return true;
}

void CreditPlans::remove(qint64 id)
{
    m_db.exec(QStringLiteral("delete from tbl_app_plazos where Id = ?"), {id});
}

} // namespace nopalia::customers
