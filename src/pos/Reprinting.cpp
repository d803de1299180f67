/*
 * Lists sales notes for reprinting and passes one to the sales screen's printing. Every listing
 * goes through list, which appends a condition and its parameters to the one sales query and pages
 * the result newest first. reprint looks up whether the note was a credit sale and hands the Id
 * and that flag to ReprintOutput. printsNothing and notPrintedMessage let the caller tell in
 * advance when the settings for that kind of note would print nothing.
 */
#include "pos/Reprinting.h"

#include "core/DayRange.h"
#include "data/Connection.h"
#include "data/SettingsStore.h"
#include "pos/ReprintOutput.h"

namespace nopalia::pos {

namespace {
// The type is compared lowercased, so any casing of "venta" matches. Appended conditions must
// begin with " and ".
const QString SalesList = QStringLiteral(
    "select Id, Total, Fecha, Efectivo, Cambio, Cliente, Credito from tbl_app_saldos "
    "where lower(tipo) = 'venta'");
}

// Latest first; sales of the same second by number, so the order is total
// and the pages follow each other.
data::PagedQuery Reprinting::list(const QString& condition, data::Params params) const
{
    return data::PagedQuery(m_db, SalesList + condition, std::move(params),
                            {{QStringLiteral("fecha"), QStringLiteral("Fecha")},
                             {QStringLiteral("id"), QStringLiteral("Id")}},
                            data::PagedQuery::Direction::Descending);
}

data::PagedQuery Reprinting::allSales() const
{
    return list({}, {});
}

data::PagedQuery Reprinting::salesOn(QDate day) const
{
    const core::DayRange range = core::DayRange::day(day);
    // Both ends of the day's range go to between, so every sale on that day is included.
    return list(QStringLiteral(" and fecha between ? and ?"), {range.from(), range.to()});
}

data::PagedQuery Reprinting::salesByNumber(const QString& typed) const
{
    // Blank input lists every sale; text that is not a whole number gives an empty listing rather
    // than an error.
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return allSales();
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    if (!ok) // lists nothing, with the grid's columns
        return list(QStringLiteral(" and 1 = 0"), {});
    return list(QStringLiteral(" and id = ?"), {number});
}

data::Rows Reprinting::lines(int saldo) const
{
    // Ordered by Id, the order in which the lines were written.
    return m_db.query(QStringLiteral("select Id, Codigo, Nombre, Cantidad, Precio, Subtotal "
                                     "from tbl_app_kardex where saldo = ? order by Id"),
                      {saldo});
}

bool Reprinting::printsNothing(const data::SettingsStore& settings, bool credit)
{
    const auto ids = data::SettingsStore::printSettingIds(
        credit ? data::PrintedDocument::VentaCredito : data::PrintedDocument::Venta);
    // Only modes 1 and 2 print or preview; any other stored value means nothing would come out.
    const int mode = settings.whole(ids.mode);
    return mode != 1 && mode != 2;
}

QString Reprinting::notPrintedMessage(bool credit)
{
    return QStringLiteral("La nota no se imprimió: en Configuración, Tickets, no están marcados "
                          "\"%1\" ni \"Previsualizar Ticket\", gracias.")
        .arg(credit ? QStringLiteral("Imprimir Ticket de Crédito")
                    : QStringLiteral("Imprimir Ticket de Venta"));
}

bool Reprinting::reprint(int saldo, ReprintOutput& output) const
{
    // Returns false only when no sale has that Id. The Credito flag selects the credit-sale note's
    // settings in the output.
    const data::Rows sale =
        m_db.query(QStringLiteral("select Credito from tbl_app_saldos where id = ?"), {saldo});
    if (sale.isEmpty())
        return false;
    output.reprintSale(saldo, sale.first().boolean("Credito"));
    return true;
}

} // namespace nopalia::pos
