#include "customers/CreditPlans.h"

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
    return m_db.insertRow(
        QStringLiteral("tbl_app_plazos"),
        {{"Nombre", QString()}, {"Meses", 0}, {"Intereses", 0.0}, {"Enganche", 0.0}});
}

bool CreditPlans::store(qint64 id, const QString& nombre, const QString& meses,
                        const QString& intereses, const QString& enganche)
{
    bool okMeses = true, okInteres = true, okEnganche = true;
    const int m = meses.trimmed().isEmpty() ? 0 : meses.trimmed().toInt(&okMeses);
    const double i = intereses.trimmed().isEmpty() ? 0 : intereses.trimmed().toDouble(&okInteres);
    const double e = enganche.trimmed().isEmpty() ? 0 : enganche.trimmed().toDouble(&okEnganche);
    if (!okMeses || !okInteres || !okEnganche || m < 0 || i < 0 || e < 0 || e > 100)
        return false;
    m_db.exec(QStringLiteral("update tbl_app_plazos set Nombre = ?, Meses = ?, Intereses = ?, "
                             "Enganche = ? where Id = ?"),
              {nombre, m, i, e, id});
    return true;
}

void CreditPlans::remove(qint64 id)
{
    m_db.exec(QStringLiteral("delete from tbl_app_plazos where Id = ?"), {id});
}

} // namespace nopalia::customers
