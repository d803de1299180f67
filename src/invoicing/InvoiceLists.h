#pragma once

#include "data/PagedQuery.h"
#include "invoicing/InvoiceIssuing.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>

#include <memory>
#include <utility>

namespace nopalia::data {
class Row;
class Workstation;
} // namespace nopalia::data

namespace nopalia::invoicing {

// The item of "Notas sin Factura" for a row holding Id, Credito, Cliente, Total.
PendingSale pendingSaleOf(const data::Row& row, const QLocale& locale);

// "Notas sin Factura" a page at a time, in the order of the whole list:
// newest first, sales of the current and the previous month number of any
// year. The two months of one year are one stretch of dates (December and
// January included), so each year is read as one range of Fecha that the
// index on (Factura, Fecha, Id) serves, newest year first.
class PendingSalePages
{
public:
    PendingSalePages(data::Workstation& ws, const QDate& today,
                     int pageSize = data::PagedQuery::DefaultPageSize);

    // The next items (the first ones on the first call); empty at the end.
    QList<PendingSale> next();
    bool atEnd() const { return m_window >= m_windows.size(); }

private:
    data::Workstation& m_ws;
    int m_pageSize;
    QList<std::pair<QDateTime, QDateTime>> m_windows; // [from, to), newest first
    qsizetype m_window = 0;
    std::unique_ptr<data::PagedQuery> m_query;
};

// "Cancelaciones" a page at a time: one item per invoice number in
// descending order of the number, its sales in ascending order. An item is
// handed over only once all its sales have been read.
class IssuedInvoicePages
{
public:
    explicit IssuedInvoicePages(data::Workstation& ws,
                                int pageSize = data::PagedQuery::DefaultPageSize);

    QList<IssuedInvoice> next();
    bool atEnd() const { return m_query.atEnd() && !m_open; }

private:
    data::PagedQuery m_query;
    int m_pageSize;
    bool m_open = false; // an invoice whose sales are still being read
    QString m_number;
    QList<qint64> m_sales; // of m_number, newest first as read
};

} // namespace nopalia::invoicing
