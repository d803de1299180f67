#include "pos/CashCutSimplified.h"

#include "core/DayRange.h"
#include "data/Connection.h"

namespace nopalia::pos {

const QString CashCutSimplified::TemplateFile = QStringLiteral("CorteDeCajaSimplificado.fr3");
const QString CashCutSimplified::LinesDataset = QStringLiteral("FDCorteSimplificado");
const QString CashCutSimplified::CompanyDataset = QStringLiteral("frxDBDataset1");

data::Rows CashCutSimplified::lines(QDate day) const
{
    const core::DayRange range = core::DayRange::day(day);
    return m_db.query(
        QStringLiteral("select Codigo, Precio, PrecioEspecial * sum(Cantidad) as Especial, "
                       "max(Nombre) as Producto, sum(Cantidad) as Cant, "
                       "coalesce(sum(Subtotal), 0) as Total, max(Fecha) as Fec "
                       "from tbl_app_kardex where lower(Tipo) = 'venta' and Fecha between ? and ? "
                       "group by Codigo, Precio, PrecioEspecial "
                       "order by sum(Cantidad) desc, Codigo"),
        {range.from(), range.to()});
}

Datasets CashCutSimplified::datasets(QDate day) const
{
    Datasets d;
    d.insert(LinesDataset, lines(day));
    d.insert(CompanyDataset, m_db.query(QStringLiteral("select * from View_App_Datos")));
    return d;
}

ReportVariables CashCutSimplified::variables(QDate day, QTime at)
{
    return {
        {QStringLiteral("Fecha"), QDateTime(day, at).toString(QStringLiteral("dd/MM/yyyy HH:mm"))}};
}

} // namespace nopalia::pos
