/*
 * Builds the two paged lists of the invoicing screens from Tbl_App_Saldos. pendingSaleOf turns one
 * unbilled sale row into a list item. PendingSalePages works out one date window per year in its
 * constructor, then each next() walks those windows newest first, opening a PagedQuery for the
 * current window and dropping it once exhausted so the following call moves to the older window.
 * IssuedInvoicePages reads (Factura, Id) rows in descending order and folds consecutive rows with
 * the same number into one IssuedInvoice, carrying the unfinished group from one call to the next.
 */
#include "invoicing/InvoiceLists.h"

#include "invoicing/InvoiceIssuing.h"

#include "data/Connection.h"
#include "data/Rows.h"
#include "data/Workstation.h"

#include <QStringList>

namespace nopalia::invoicing {

namespace {

using Key = data::PagedQuery::Key;

// The ids arrive newest first and are walked backwards so the text lists them ascending: [12, 9,
// 7] gives "…notas: 7, 9, 12".
IssuedInvoice issuedInvoice(const QString& number, const QList<qint64>& newestFirst)
{
    QStringList notes;
    for (auto it = newestFirst.crbegin(); it != newestFirst.crend(); ++it)
        notes << QString::number(*it);
    return {number, QStringLiteral("Factura: ") + number +
                        QStringLiteral(" que contiene las notas: ") +
                        notes.join(QStringLiteral(", "))};
}

} // namespace

PendingSale pendingSaleOf(const data::Row& r, const QLocale& locale)
{
    const bool credito = r.boolean("Credito");
    const qint64 cliente = r.integer("Cliente");
    QString text = QStringLiteral("Nota: ") + QString::number(r.integer("Id")) +
                   QStringLiteral(" - ") +
                   (credito ? QStringLiteral("Credito") : QStringLiteral("Contado"));
    // Any Cliente of 0 or below is shown as the general public.
    text += cliente > 0 ? QStringLiteral(" Cliente No. ") + QString::number(cliente)
                        : QStringLiteral(" Público en General");
    text += QStringLiteral(" Importe: ") + r.money("Total").format(locale);
    return {r.integer("Id"), credito, text};
}

// A pageSize of 0 or less is raised to 1.
PendingSalePages::PendingSalePages(data::Workstation& ws, const QDate& today, int pageSize)
    : m_ws(ws), m_pageSize(pageSize > 0 ? pageSize : 1)
{
    data::Connection& cnn = ws.cnn();
    // Two look-ups at the ends of the index give the years to visit.
    const QDateTime oldest = data::convert::dateTime(
        cnn.scalar(QStringLiteral("select min(Fecha) from Tbl_App_Saldos where Factura = '0'")));
    const QDateTime newest = data::convert::dateTime(
        cnn.scalar(QStringLiteral("select max(Fecha) from Tbl_App_Saldos where Factura = '0'")));
    // With no unbilled sale, min and max come back null, no window is added and atEnd() is true at
    // once.
    if (!oldest.isValid() || !newest.isValid())
        return;
    // The window of year y runs from the first day of the previous month to
    // the first day of the next one; January's starts in December of y - 1.
    for (int year = newest.date().year() + 1; year >= oldest.date().year(); --year) {
        const QDate first(year, today.month(), 1);
        const QDateTime from(first.addMonths(-1), QTime(0, 0));
        const QDateTime to(first.addMonths(1), QTime(0, 0));
        // Keeps only windows overlapping [oldest, newest]. Today in March, oldest 2021-06-10,
        // newest 2024-03-05: 2025 (Feb–Apr 2025) starts after newest and is dropped, 2021 (Feb–Apr
        // 2021) ends before oldest and is dropped, 2022 to 2024 stay.
        if (to > oldest && from <= newest)
            m_windows.append({from, to});
    }
}

QList<PendingSale> PendingSalePages::next()
{
    QList<PendingSale> sales;
    // Keeps reading across windows until the page has at least pageSize items or every window is
    // done.
    while (sales.size() < m_pageSize && !atEnd()) {
        // The query of a window is opened only when it is first needed, keyed on Fecha then Id,
        // descending.
        if (!m_query) {
            const auto& [from, to] = m_windows.at(m_window);
            m_query = std::make_unique<data::PagedQuery>(
                m_ws.cnn(),
                QStringLiteral("select Id, Credito, Cliente, Total, Fecha from Tbl_App_Saldos "
                               "where Factura = '0' and Fecha >= ? and Fecha < ?"),
                data::Params{from, to},
                QList<Key>{{QStringLiteral("Fecha"), QStringLiteral("Fecha")},
                           {QStringLiteral("Id"), QStringLiteral("Id")}},
                data::PagedQuery::Direction::Descending, m_pageSize);
        }
        for (const data::Row& r : m_query->next())
            sales.append(pendingSaleOf(r, m_ws.locale()));
        // An exhausted query is dropped and the index moves on, so the next pass opens the older
        // year.
        if (m_query->atEnd()) {
            m_query.reset();
            ++m_window;
        }
    }
    return sales;
}

// Factura '0' marks a sale with no invoice, and numbers starting with the reservation prefix
// belong to a stamping request still in progress; both are left out.
IssuedInvoicePages::IssuedInvoicePages(data::Workstation& ws, int pageSize)
    : m_query(ws.cnn(),
              QStringLiteral("select Factura, Id from Tbl_App_Saldos where Factura <> '0' "
                             "and Factura not like ?"),
              {InvoiceIssuing::ReservationPrefix + u'%'},
              {{QStringLiteral("Factura"), QStringLiteral("Factura")},
               {QStringLiteral("Id"), QStringLiteral("Id")}},
              data::PagedQuery::Direction::Descending, pageSize),
      m_pageSize(pageSize > 0 ? pageSize : 1)
{}

QList<IssuedInvoice> IssuedInvoicePages::next()
{
    QList<IssuedInvoice> invoices;
    while (invoices.size() < m_pageSize && !m_query.atEnd()) {
        // Rows of one invoice come together because the sort key starts with Factura; a group is
        // closed only when a different number appears, so a group split across pages stays in
        // m_sales between calls.
        for (const data::Row& r : m_query.next()) {
            const QString number = r.text("Factura");
            if (m_open && number != m_number) {
                invoices.append(issuedInvoice(m_number, m_sales));
                m_sales.clear();
            }
            m_open = true;
            m_number = number;
            m_sales.append(r.integer("Id"));
        }
    }
    // When the query ends, the last open group is handed over and atEnd() becomes true.
    if (m_query.atEnd() && m_open) {
        invoices.append(issuedInvoice(m_number, m_sales));
        m_open = false;
        m_sales.clear();
    }
    return invoices;
}

} // namespace nopalia::invoicing
