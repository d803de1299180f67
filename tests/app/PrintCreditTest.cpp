/*
 * Prints credit payment receipts, a customer statement and a layaway deposit receipt through
 * customers::CreditPrinting and app::SalePrinterBridge, renders each recorded job to PDF and
 * checks the words on it. The fixture creates one credit customer, and document() adds open credit
 * documents for that customer, dated relative to now so that some are already overdue. Payments
 * made in one round of a loop stay in the database for the next round, so each round's expected
 * debts build on the round before. lastText reads the newest job, which suits tests that append
 * jobs without clearing them.
 */
#include "../pos/PostingFixture.h"
#include "PrintedDocuments.h"

#include "app/InitDatabase.h"
#include "app/ReportBridges.h"
#include "customers/CreditPayments.h"
#include "customers/CreditPrinting.h"
#include "data/Workstation.h"
#include "pos/Layaways.h"
#include "ui/Messages.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace nopalia;
using namespace nopalia::test;

namespace {

// The credit and layaway documents printed through the report engine and
// read back from the PDF, as the customer gets them.
class PrintCreditTest : public PostingFixture
{
protected:
    PrintCreditTest() : ws(folder.path() + u'/')
    {
        ws.setCnn(t.openAnother());
        ws.setIdUsuario(1);
        app::layTemplates(ws.CarpetaSistema());
        setCompany(db);
        cliente = addCustomer("Rosa Elena Pérez", true, 20000, 30);
    }

    // Unlike the sale fixture, no printer is stored here: only format, mode and copies.
    void printWith(data::PrintedDocument document, int format)
    {
        const data::PrintSettingIds ids = data::SettingsStore::printSettingIds(document);
        ws.settings().setInMemory(ids.format, QString::number(format));
        ws.settings().setInMemory(ids.mode, QStringLiteral("1"));
        ws.settings().setInMemory(ids.copies, QStringLiteral("1"));
    }
    // Inserts an unpaid credit document whose Cantidad and Saldo both equal saldo, dated daysAgo
    // days back and due dueIn days from now; a negative dueIn makes it overdue. documento is the
    // note number that the receipt and the statement print.
    int document(double saldo, int daysAgo, int dueIn, int documento)
    {
        const QDateTime now = QDateTime::currentDateTime();
        return int(db.insertRow("Tbl_App_Credito", {{"Cliente", cliente},
                                                    {"Cantidad", money(saldo)},
                                                    {"Documento", documento},
                                                    {"Fecha", now.addDays(-daysAgo)},
                                                    {"Pagado", false},
                                                    {"FechaVencimiento", now.addDays(dueIn)},
                                                    {"Saldo", money(saldo)},
                                                    {"Status", QStringLiteral("Sin Pago")}}));
    }
    QString lastText(const QString& name)
    {
        // jobs.size() - 1 is the latest job; name only sets the PDF file name, not the template.
        return printedText(output, output.jobs.size() - 1, folder.path(), name);
    }
    static void expectLine(const QString& text, const char* pattern)
    {
        // Lines wrap on a ticket roll: compare the words in their order.
        EXPECT_TRUE(text.simplified().contains(QRegularExpression(QString::fromUtf8(pattern))))
            << pattern << "\n"
            << text.toStdString();
    }

    QTemporaryDir folder;
    data::Workstation ws;
    ui::ScriptedMessages messages;
    reports::RecordingOutput output;
    int cliente = 0;
};

TEST_F(PrintCreditTest, ReceiptStatesTheAmountInWordsAndTheDebtLeft)
{
    // Note 101 of 1500.00 fell due 20 days ago and note 102 of 2734.56 is due in 20 days, so the
    // debt starts at 4234.56.
    document(1500, 60, -20, 101);
    document(2734.56, 10, 20, 102);
    customers::CreditPrinting printing(ws, output);
    for (const int format : {1, 2}) {
        SCOPED_TRACE(format);
        printWith(data::PrintedDocument::PagoCredito, format);
        // Round 1 pays 1234.56, which the expectations show going to note 101 first, leaving
        // 265.44 overdue and 3000.00 in all. Round 2 then pays 300.00 on top: 265.44 clears note
        // 101 and 34.56 comes off note 102, leaving 0.00 overdue and 2700.00 current.
        const auto paid = customers::CreditPayments(ws).payByAmount(
            cliente, pesos(format == 1 ? 1234.56 : 300), {});
        ASSERT_TRUE(paid);
        printing.printReceipt(paid.paymentId,
                              *customers::CreditPayments::amountText(paid.amount, ws.locale()));
        ASSERT_EQ(output.jobs.back().job.templateName,
                  format == 1 ? "NotaPagoCredito.fr3" : "NotaPagoCreditoLaser.fr3");
        const QString text = lastText(format == 1 ? "NotaPagoCredito" : "NotaPagoCreditoLaser");
        expectLine(text, "Lupita Comercial");
        expectLine(text, "Rosa Elena P");
        if (format == 1) {
            expectLine(text,
                       "\\$1,234\\.56\\(MIL DOSCIENTOS TREINTA Y CUATRO PESOS 56/100 M\\.N\\.\\)");
            expectLine(text,
                       "Nota 101 \\$1,234\\.56 Nota Parcialmente Pagada, Adeudo: \\$265\\.44");
            expectLine(text, "Adeudo vencido:\\s+\\$265\\.44");
            expectLine(text, "Adeudo total:\\s+\\$3,000\\.00");
        } else {
            expectLine(text, "\\$300\\.00\\(TRESCIENTOS PESOS 00/100 M\\.N\\.\\)");
            expectLine(text, "Adeudo vencido:\\s+\\$0\\.00");
            expectLine(text, "Adeudo al corriente:\\s+\\$2,700\\.00");
        }
    }
    // One document paid whole: the shorter form, without pesos and cents.
    const int doc = document(21, 1, 5, 103);
    // The 21.00 note is created after both rounds, and payDocument pays it in full on its own.
    const auto paid = customers::CreditPayments(ws).payDocument(doc, {});
    ASSERT_TRUE(paid);
    printing.printReceipt(paid.paymentId,
                          *customers::CreditPayments::documentAmountText(paid.amount, ws.locale()));
    const QString text = lastText("NotaPagoCreditoNota");
    expectLine(text, "\\$21\\.00\\(VEINTIUN\\)");
    EXPECT_FALSE(text.contains("VEINTIUN PESOS"));
}

TEST_F(PrintCreditTest, StatementListsSaleLinesAndCountsOpeningBalancesInTotals)
{
    const int silla = addProduct("Silla plegable", 250, 10);
    // The statement's sale lines come from the Kardex rows whose Saldo points at this Saldos id;
    // here that is two chairs.
    const int sale = int(db.insertRow(
        "Tbl_App_Saldos",
        {{"Total", money(500)}, {"Tipo", QStringLiteral("Venta")}, {"Cliente", cliente}}));
    db.insertRow("Tbl_App_Kardex", {{"Codigo", silla},
                                    {"Nombre", QStringLiteral("Silla plegable")},
                                    {"Cantidad", 2.0},
                                    {"Saldo", sale}});
    // The credit document's Documento is the sale id, which links it to the chair lines; the next
    // one uses 9001, which has no sale behind it.
    document(500, 40, -10, sale);
    document(1200, 400, -300, 9001); // an opening balance
    ASSERT_TRUE(customers::CreditPrinting(ws, output).showStatement(cliente).ok());
    ASSERT_EQ(output.jobs.back().job.templateName, "EstadoDeCuenta.fr3");
    const QString text = lastText("EstadoDeCuenta");
    expectLine(text, "Estado de Cuenta");
    expectLine(text, QStringLiteral("Nota %1").arg(sale).toUtf8().constData());
    expectLine(text, "2\\s+\\d+\\s+Silla plegable");
    EXPECT_FALSE(text.contains("Nota 9001"));
    // 500.00 from the sale plus the 1200.00 opening balance makes 1700.00, so the opening balance
    // counts in the totals although no "Nota 9001" line is printed.
    expectLine(text, "\\$1,700\\.00");
}

TEST_F(PrintCreditTest, LayawayDepositReceiptShowsTheDepositAndTheRemainderOwed)
{
    pos::Payment first;
    first.cash = pesos(100);
    // A 500.00 layaway with 100.00 paid on opening; the draft line uses product code 0.
    const pos::SaleDraft d = draft({line(0, "Recámara matrimonial", 1, 500, 500)}, cliente);
    ASSERT_TRUE(pos::Layaways(ws).open(d, first, cliente));
    // The newest layaway id is taken as the one just opened, which holds while nothing else writes
    // that table.
    const int id = db.scalar("select max(Id) from Tbl_App_SaldosApartados").toInt();
    const auto deposit = pos::Layaways(ws).deposit(id, pesos(150));
    ASSERT_TRUE(deposit);
    app::SalePrinterBridge printer(ws, output, shownIn(messages));
    for (const int format : {1, 2}) {
        printWith(data::PrintedDocument::Apartado, format);
        // Printed by the deposit's saleId, the receipt shows only the 150.00 deposit as Pagado,
        // and the Restante figure of 250.00 is the 500.00 less the 100.00 and 150.00 paid.
        printer.printLayaway(deposit.saleId);
        ASSERT_EQ(output.jobs.back().job.templateName,
                  format == 1 ? "ApartadoMini.fr3" : "ApartadoLaser.fr3");
        const QString text = lastText(format == 1 ? "ApartadoMini" : "ApartadoLaser");
        expectLine(text, "Apartado");
        expectLine(text, "Pagado:\\s+\\$150\\.00");
        expectLine(text, "Restante:\\s+-\\$250\\.00");
    }
}

} // namespace
