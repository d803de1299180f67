/*
 * Builds the simplified cut for one day: the day's sale lines from the kardex grouped by product
 * and prices, the company row, and the print-date variable. `lines` reads the grouped sums and
 * recomputes the special-price total in code. `datasets` pairs those lines with the company view
 * under the names the template expects.
 */
#include "pos/CashCutSimplified.h"

#include "core/DayRange.h"
#include "core/Money.h"
#include "data/Connection.h"

namespace nopalia::pos {

const QString CashCutSimplified::TemplateFile = QStringLiteral("CorteDeCajaSimplificado.fr3");
const QString CashCutSimplified::LinesDataset = QStringLiteral("FDCorteSimplificado");
const QString CashCutSimplified::CompanyDataset = QStringLiteral("frxDBDataset1");

data::Rows CashCutSimplified::lines(QDate day) const
{
    const core::DayRange range = core::DayRange::day(day);
    // lower(Tipo) matches "venta" in any letter case. Because Precio and PrecioEspecial are
    // grouping keys, one product sold at two prices yields two lines.
    const data::Rows grouped = m_db.query(
        QStringLiteral("select Codigo, Precio, PrecioEspecial, "
                       "max(Nombre) as Producto, sum(Cantidad) as Cant, "
                       "coalesce(sum(Subtotal), 0) as Total, max(Fecha) as Fec "
                       "from tbl_app_kardex where lower(Tipo) = 'venta' and Fecha between ? and ? "
                       "group by Codigo, Precio, PrecioEspecial "
                       "order by sum(Cantidad) desc, Codigo"),
        {range.from(), range.to()});
    // The special price times the quantity sold, exactly and rounded once,
    // here rather than by the engine's floating point.
    data::Rows out(QSharedPointer<const data::Columns>::create(
        QStringList{QStringLiteral("Codigo"), QStringLiteral("Precio"), QStringLiteral("Especial"),
                    QStringLiteral("Producto"), QStringLiteral("Cant"), QStringLiteral("Total"),
                    QStringLiteral("Fec")}));
    for (const data::Row& r : grouped) {
        // Money as the database keeps it: ten-thousandths.
        const core::Money especial =
            r.money("PrecioEspecial").times(core::Quantity::fromDouble(r.real("Cant")));
        // A null special price stays null rather than becoming zero.
        const QVariant stored =
            r.isNull("PrecioEspecial") ? QVariant() : QVariant(qint64(especial.raw()));
        out.append({r.value("Codigo"), r.value("Precio"), stored, r.value("Producto"),
                    r.value("Cant"), r.value("Total"), r.value("Fec")});
    }
    return out;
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
    // The date comes from `day` and the time from `at`; 14:05 prints as "dd/MM/yyyy 14:05".
    return {
        {QStringLiteral("Fecha"), QDateTime(day, at).toString(QStringLiteral("dd/MM/yyyy HH:mm"))}};
}

} // namespace nopalia::pos
