/*
 * Checks that the paged readers PendingSalePages and IssuedInvoicePages return exactly what
 * InvoiceIssuing's whole lists return, item by item and in the same order, for several page sizes.
 * A shared history of nineteen sales on month edges across several years drives the comparisons.
 * Some of these sales share a timestamp and some are invoiced, several under one number. An empty
 * database checks that both readers report their end at once.
 */
#include "InvoicingFixture.h"

#include "invoicing/InvoiceLists.h"

using namespace nopalia;
using namespace nopalia::test;

namespace {

class InvoiceListsTest : public InvoicingFixture
{
protected:
    // Sales on the edges of the months offered, over several years, some on
    // the same minute so the order falls back to the number; some invoiced.
    void history()
    {
        // Three sales share 2024-12-15 10:00 and two share 2027-01-10 09:00, so equal times must
        // be ordered by some other key.
        const QList<QDateTime> dates = {
            {QDate(2019, 12, 1), QTime(0, 0)},   {QDate(2019, 12, 31), QTime(23, 59, 59)},
            {QDate(2020, 1, 1), QTime(0, 0)},    {QDate(2020, 1, 31), QTime(23, 59, 59)},
            {QDate(2020, 2, 1), QTime(0, 0)},    {QDate(2020, 11, 30), QTime(23, 59, 59)},
            {QDate(2023, 2, 28), QTime(23, 59)}, {QDate(2023, 3, 1), QTime(0, 0)},
            {QDate(2024, 12, 15), QTime(10, 0)}, {QDate(2024, 12, 15), QTime(10, 0)},
            {QDate(2024, 12, 15), QTime(10, 0)}, {QDate(2025, 1, 2), QTime(8, 30)},
            {QDate(2025, 2, 28), QTime(9, 0)},   {QDate(2026, 1, 31), QTime(12, 0)},
            {QDate(2026, 12, 31), QTime(18, 0)}, {QDate(2027, 1, 1), QTime(0, 0, 1)},
            {QDate(2027, 1, 10), QTime(9, 0)},   {QDate(2027, 1, 10), QTime(9, 0)},
            {QDate(2027, 2, 1), QTime(0, 0)},
        };
        const qint64 cliente = customer("Ana");
        int n = 0;
        for (const QDateTime& d : dates) {
            // For index n, total is 10 when n % 3 == 0 and 1234.50 otherwise, even n are on
            // credit, and n % 4 == 0 gives no customer; for example n = 4 is a 1234.50 credit sale
            // without customer.
            const qint64 id =
                sale(n % 3 == 0 ? "10" : "1234.5", n % 2 == 0, n % 4 ? cliente : 0, d);
            // Every fifth sale is invoiced; two numbers cover several sales.
            if (n % 5 == 4)
                db().exec("update Tbl_App_Saldos set Factura = ? where Id = ?",
                          {n < 10 ? QStringLiteral("A-7") : QStringLiteral("B-%1").arg(n), id});
            if (n == 1 || n == 2 || n == 8)
                db().exec("update Tbl_App_Saldos set Factura = '101' where Id = ?", {id});
            ++n;
        }
    }
};

TEST_F(InvoiceListsTest, PendingSalesReadAPageAtATimeEqualTheWholeList)
{
    history();
    // The chosen days include the newest sale's day, the month after it, a year end and days far
    // back in the history.
    for (const QDate& today : {QDate(2027, 1, 10), QDate(2027, 2, 3), QDate(2026, 12, 31),
                               QDate(2025, 3, 1), QDate(2020, 7, 4)}) {
        const QList<invoicing::PendingSale> whole = issuing.pendingSales(today);
        // A page size of 200 exceeds the history, so the whole list arrives in one page.
        for (int pageSize : {1, 2, 3, 200}) {
            SCOPED_TRACE(today.toString(Qt::ISODate).toStdString() + " page " +
                         std::to_string(pageSize));
            invoicing::PendingSalePages pages(ws(), today, pageSize);
            QList<invoicing::PendingSale> read;
            // Only the last read may come back empty: the end is known then.
            for (QList<invoicing::PendingSale> page = pages.next(); !page.isEmpty();
                 page = pages.next())
                read += page;
            // Once an empty page has been returned, atEnd() must hold and further reads must stay
            // empty.
            EXPECT_TRUE(pages.atEnd());
            EXPECT_TRUE(pages.next().isEmpty());
            ASSERT_EQ(read.size(), whole.size());
            for (qsizetype i = 0; i < whole.size(); ++i) {
                EXPECT_EQ(read[i].id, whole[i].id);
                EXPECT_EQ(read[i].credito, whole[i].credito);
                EXPECT_EQ(read[i].text, whole[i].text);
            }
        }
    }
    // January offers December and January of each year, newest first.
    QList<int> months;
    // With today in January, every offered sale must be dated January or December.
    for (const invoicing::PendingSale& s : issuing.pendingSales(QDate(2027, 1, 10)))
        months << data::convert::dateTime(
                      db().scalar("select Fecha from Tbl_App_Saldos where Id = ?", {s.id}))
                      .date()
                      .month();
    EXPECT_FALSE(months.isEmpty());
    for (int m : months)
        EXPECT_TRUE(m == 1 || m == 12) << m;
}

TEST_F(InvoiceListsTest, InvoicesReadAPageAtATimeEqualTheWholeListAndKeepTheirSalesTogether)
{
    history();
    const QList<invoicing::IssuedInvoice> whole = issuing.invoices();
    ASSERT_GE(whole.size(), 3);
    for (int pageSize : {1, 2, 200}) {
        SCOPED_TRACE(pageSize);
        invoicing::IssuedInvoicePages pages(ws(), pageSize);
        QList<invoicing::IssuedInvoice> read;
        // The loop runs on atEnd() instead of an empty page, so a final empty next() only appends
        // nothing.
        while (!pages.atEnd())
            read += pages.next();
        ASSERT_EQ(read.size(), whole.size());
        for (qsizetype i = 0; i < whole.size(); ++i) {
            EXPECT_EQ(read[i].number, whole[i].number);
            EXPECT_EQ(read[i].text, whole[i].text);
        }
    }
}

TEST_F(InvoiceListsTest, NoSalesGiveEmptyListsAtOnce)
{
    // No page size is given, so the default one is used.
    invoicing::PendingSalePages pending(ws(), QDate(2027, 1, 10));
    EXPECT_TRUE(pending.atEnd());
    EXPECT_TRUE(pending.next().isEmpty());
    invoicing::IssuedInvoicePages invoices(ws());
    // Here next() comes before atEnd(), so both orders of the calls are exercised on an empty
    // list.
    EXPECT_TRUE(invoices.next().isEmpty());
    EXPECT_TRUE(invoices.atEnd());
}

} // namespace
