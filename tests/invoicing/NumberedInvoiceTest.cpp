/*
 * Covers InvoiceIssuing's numbered invoices: which sales are offered for a given day, one number
 * written on several sales, and cancelling that frees a number. It also covers refusals for
 * missing notes, customer, number or rights, and for a sale invoiced from another register
 * meanwhile. Each refusal is checked both through the returned message constant and through the
 * sale's Factura staying as it was.
 */
#include "InvoicingFixture.h"

using namespace nopalia;
using namespace nopalia::test;
using invoicing::InvoiceIssuing;
using invoicing::InvoiceRequest;

namespace {

class NumberedInvoiceTest : public InvoicingFixture
{
protected:
    invoicing::InvoiceOutcome issue(const QString& number, QList<qint64> sales, qint64 cliente)
    {
        InvoiceRequest r;
        r.number = number;
        r.sales = std::move(sales);
        r.cliente = cliente;
        // The seconds here are dropped when stored: 10:41:37 is read back as 10:41.
        r.fecha = QDateTime(QDate(2026, 12, 3), QTime(10, 41, 37));
        return issuing.issueNumbered(r);
    }
};

TEST_F(NumberedInvoiceTest, JanuaryOffersDecemberOfAnyYearNewestFirst)
{
    const qint64 cliente = customer("Ana");
    const qint64 dec2019 = sale("10", false, 0, QDateTime(QDate(2019, 12, 20), QTime(9, 0)));
    const qint64 jan = sale("1234.5", true, cliente, QDateTime(QDate(2027, 1, 5), QTime(9, 0)));
    // In January 2027 the November 2026 sale is not offered and the invoiced December 2026 sale is
    // excluded, leaving the 2027 and 2019 sales, newest first.
    sale("10", false, 0, QDateTime(QDate(2026, 11, 30), QTime(9, 0)));
    const qint64 invoiced = sale("10", false, 0, QDateTime(QDate(2026, 12, 30), QTime(9, 0)));
    db().exec("update Tbl_App_Saldos set Factura = 'F1' where Id = ?", {invoiced});

    const QList<invoicing::PendingSale> list = issuing.pendingSales(QDate(2027, 1, 10));
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(0).id, jan);
    // A credit sale names its customer number, and 1234.5 is shown as $1,234.50.
    EXPECT_EQ(list.at(0).text,
              QStringLiteral("Nota: %1 - Credito Cliente No. %2 Importe: $1,234.50")
                  .arg(jan)
                  .arg(cliente));
    EXPECT_EQ(list.at(1).text,
              QStringLiteral("Nota: %1 - Contado Público en General Importe: $10.00").arg(dec2019));
}

TEST_F(NumberedInvoiceTest, TwoSalesShareOneNumberAndAUsedNumberIsFreeAfterCancelling)
{
    const qint64 cliente = customer("Ana");
    const qint64 a = sale("10");
    const qint64 b = sale("20");
    const qint64 c = sale("30");
    // The surrounding spaces are trimmed, so both sales read back exactly "A-100".
    ASSERT_TRUE(issue("  A-100 ", {b, a}, cliente).done);
    EXPECT_EQ(factura(a), "A-100");
    EXPECT_EQ(factura(b), "A-100");
    const data::Rows row =
        db().query("select FechaFactura, Cliente from Tbl_App_Saldos where Id = ?", {a});
    EXPECT_EQ(row.first().dateTime("FechaFactura"), QDateTime(QDate(2026, 12, 3), QTime(10, 41)));
    EXPECT_EQ(row.first().integer("Cliente"), cliente);

    const QList<invoicing::IssuedInvoice> invoices = issuing.invoices();
    ASSERT_EQ(invoices.size(), 1);
    // The sales were given as b then a, yet the invoice text lists a first.
    EXPECT_EQ(invoices.first().text,
              QStringLiteral("Factura: A-100 que contiene las notas: %1, %2").arg(a).arg(b));

    // A number already in use is refused and c keeps its "0".
    EXPECT_EQ(issue("A-100", {c}, cliente).message, InvoiceIssuing::NumeroUsado);
    EXPECT_EQ(factura(c), "0");
    // An empty string means the cancel succeeded, and it resets every sale under the number to
    // "0".
    EXPECT_EQ(issuing.cancel("A-100"), QString());
    EXPECT_EQ(factura(a), "0");
    EXPECT_TRUE(issue("A-100", {c}, cliente).done);
    EXPECT_EQ(factura(c), "A-100");
}

TEST_F(NumberedInvoiceTest, MissingNotesCustomerOrNumberAndMissingRightsRefuseAndWriteNothing)
{
    const qint64 cliente = customer("Ana");
    const qint64 a = sale("10");
    EXPECT_EQ(issue("1", {}, cliente).message, InvoiceIssuing::NoNotas);
    EXPECT_EQ(issue("1", {a}, 0).message, InvoiceIssuing::NoCliente);
    // A number of only spaces counts as missing.
    EXPECT_EQ(issue("   ", {a}, cliente).message, InvoiceIssuing::NoNumero);
    EXPECT_EQ(factura(a), "0");

    // A new user with no rights granted is signed in, so both issuing and cancelling must be
    // refused.
    const qint64 clerk = db().insertRow("Tbl_App_Usuarios", {{"Nombre", "Cajero"}});
    ws().setIdUsuario(int(clerk));
    EXPECT_EQ(issue("1", {a}, cliente).message, data::Workstation::SinPermiso);
    // exec returns the rows changed; the number is set directly so cancel has something to refuse.
    ASSERT_TRUE(db().exec("update Tbl_App_Saldos set Factura = '7' where Id = ?", {a}) == 1);
    EXPECT_EQ(issuing.cancel("7"), data::Workstation::SinPermiso);
    EXPECT_EQ(factura(a), "7");
}

TEST_F(NumberedInvoiceTest, ASaleInvoicedOnAnotherRegisterMeanwhileIsRefused)
{
    const qint64 cliente = customer("Ana");
    const qint64 a = sale("10");
    const qint64 b = sale("20");
    // A second register on its own connection invoices b before this register tries.
    Register other(t.openAnother());
    InvoiceRequest first;
    first.sales = {b};
    first.cliente = cliente;
    first.number = "X1";
    ASSERT_TRUE(InvoiceIssuing(other.ws()).issueNumbered(first).done);
    // The whole request is refused, so a stays uninvoiced, and the message names the sale already
    // taken.
    EXPECT_EQ(issue("X2", {a, b}, cliente).message, InvoiceIssuing::YaFacturada.arg(b));
    EXPECT_EQ(factura(a), "0");
    EXPECT_EQ(factura(b), "X1");
}

} // namespace
