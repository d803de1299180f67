/*
 * Prints cash-cut documents through the report bridge into a recording engine and checks the text
 * laid out by the shipped templates. The fixture lays the templates in the workstation's system
 * folder, sets the company, and adds two finance categories and a credit customer. exampleShift
 * fills one shift with sales, withdrawals, a credit payment and a credit granted. Each test
 * computes a report or voucher with the point-of-sale classes, prints it once per paper format,
 * and matches regular expressions against the recorded text, so spacing and optional words in the
 * templates may vary.
 */
#include "../pos/CashCutFixture.h"
#include "PrintedDocuments.h"

#include "app/InitDatabase.h"
#include "app/ReportBridges.h"
#include "pos/CashCut.h"
#include "pos/CashCutSimplified.h"
#include "pos/CashWithdrawal.h"

#include <QRegularExpression>

using namespace nopalia;
using core::Money;
using nopalia::test::pesos;

namespace {

// The cut documents of a register printed through the report engine from
// the shipped templates laid in its program folder.
class PrintBridgesCutTest : public test::CounterFixture
{
protected:
    PrintBridgesCutTest()
    {
        app::layTemplates(ws.CarpetaSistema());
        test::setCompany(db());
        // Adds two withdrawal reasons and a customer with credit, all named in the printed rows.
        supplier = int(db().insertRow("tbl_app_CategoriasFinanzas",
                                      {{"Categoria", QStringLiteral("Pago a proveedor")}}));
        fuel = int(db().insertRow("tbl_app_CategoriasFinanzas",
                                  {{"Categoria", QStringLiteral("Gasolina")}}));
        maria =
            int(db().insertRow("Tbl_App_Clientes", {{"Nombre", QStringLiteral("María Pérez")},
                                                    {"Telefono", QStringLiteral("443 100 2000")},
                                                    {"Credito", true}}));
    }

    // The format picks the template (1 Mini, 2 Laser, as the formats table shows); the tests
    // expect mode 2 to give a preview.
    data::PrintSettings printing(int format, int mode = 1) const
    {
        return {format, QString(), mode, 1};
    }

    // Inserts an open withdrawal by admin, not yet in any cut, so the current cut counts it.
    int withdrawalFor(qint64 cantidad, int motivo, const QString& responsable)
    {
        return int(db().insertRow("Tbl_App_KardexRetiros", {{"Fecha", QDateTime::currentDateTime()},
                                                            {"Cantidad", pesos(cantidad)},
                                                            {"Responsable", responsable},
                                                            {"Motivo", motivo},
                                                            {"Usuario", admin},
                                                            {"Corte", false}}));
    }

    // Float 500, cash sales kept 1200 (and 300 by card), withdrawals 300,
    // credit payments 100 in cash and 50 by card, 1480 counted.
    void exampleShift()
    {
        // Worked sums: cash kept is 700 + 500 = 1200, and the card takes 300. Expected cash is 500
        // + 1200 − 300 withdrawn + 100 paid on credit = 1500, and cards come to 300 + 50 = 350.
        const int a = sale({.total = 700, .efectivoPagado = 700});
        line(a, 1, QStringLiteral("Refresco de cola 600 ml"), 20, 35, 700);
        const int b = sale({.total = 800, .efectivoPagado = 500, .tarjeta = 300});
        line(b, 2, QStringLiteral("Pan dulce"), 100, 8, 800);
        withdrawalFor(200, supplier, QStringLiteral("Don Chuy"));
        withdrawalFor(100, fuel, QStringLiteral("Lupita"));
        // A credit payment of 150, split into 100 cash and 50 card, both counted in the cut.
        db().insertRow("Tbl_App_KardexCredito", {{"Credito", 1},
                                                 {"Cantidad", pesos(150)},
                                                 {"Fecha", QDateTime::currentDateTime()},
                                                 {"Saldo", 41},
                                                 {"Cliente", maria},
                                                 {"Efectivo", pesos(100)},
                                                 {"Tarjeta", pesos(50)},
                                                 {"Cheque", pesos(0)},
                                                 {"TipoPago", QStringLiteral("Abono")},
                                                 {"Usuario", admin},
                                                 {"Corte", false}});
        // Credit granted to the customer for document 42, which the cut shows as 900 of credit
        // given.
        db().insertRow("Tbl_App_Credito",
                       {{"Cliente", maria},
                        {"Cantidad", pesos(900)},
                        {"Documento", 42},
                        {"Fecha", QDateTime::currentDateTime()},
                        {"Pagado", false},
                        {"FechaVencimiento", QDateTime::currentDateTime().addDays(30)},
                        {"Saldo", pesos(900)},
                        {"Status", QStringLiteral("Sin Pago")},
                        {"Usuario", admin},
                        {"Corte", false}});
    }

    // Returns the text of a recorded job, laid out from the named template in the fixture's
    // folder.
    QString text(std::size_t job, const QString& name)
    {
        return test::printedText(engine, job, folder.path(), name);
    }

    static void expectMatch(const QString& text, const QString& pattern)
    {
        // On failure, prints the pattern and the whole text so the mismatch can be seen.
        EXPECT_TRUE(text.contains(QRegularExpression(pattern))) << pattern.toStdString() << "\n"
                                                                << text.toStdString();
    }

    int supplier = 0;
    int fuel = 0;
    int maria = 0;
    reports::RecordingOutput engine;
    // Routes documents to the recording engine and any message into the fixture's message list.
    app::CutDocumentOutputBridge bridge{ws, engine, test::shownIn(messages)};
};

// Each format number with the template suffix it selects.
const struct
{
    int format;
    const char* name;
} formats[] = {{1, "Mini"}, {2, "Laser"}};

TEST_F(PrintBridgesCutTest, TheCutShowsExpectedCountedAndTheDifference)
{
    exampleShift();
    // Counted amounts: float 500, cash 1480, card 300, cheque 0.
    const pos::CutAmounts counted{Money::fromPesos(500), Money::fromPesos(1480),
                                  Money::fromPesos(300), Money()};
    pos::CashCut cut(ws);
    // capture returns an empty string on success.
    ASSERT_EQ(cut.capture(QDate::currentDate(), admin, counted), QString());
    const pos::CutReport report =
        cut.compute({QDate::currentDate(), admin, true}, counted, QStringLiteral("admin"));
    // Formatted the same way as the paper, and escaped because the currency sign and punctuation
    // are special in a pattern.
    const QString minus20 = QRegularExpression::escape(Money::fromPesos(-20).format(ws.locale()));
    const QString minus50 = QRegularExpression::escape(Money::fromPesos(-50).format(ws.locale()));
    for (const auto& f : formats) {
        SCOPED_TRACE(f.name);
        engine.jobs.clear();
        pos::printDocument(bridge, printing(f.format), pos::CashCut::TemplateBase, report.datasets,
                           report.variables);
        ASSERT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'\n').toStdString();
        // One job per format, since the jobs are cleared before each.
        ASSERT_EQ(engine.jobs.size(), 1u);
        EXPECT_EQ(engine.jobs[0].job.templateName,
                  QStringLiteral("CorteDeCaja%1.fr3").arg(QLatin1String(f.name)));

        const QString paper = text(0, QStringLiteral("CorteDeCaja%1").arg(QLatin1String(f.name)));
        // Expected, counted and difference side by side, for each way of paying.
        expectMatch(paper,
                    "Efectivo\\s+\\$1,500\\.00\\s+\\$1,480\\.00\\s+(Faltante\\s+)?" + minus20);
        // Cash 1500 expected against 1480 counted gives −20, and cards 350 against 300 give −50;
        // the word naming the difference is optional.
        expectMatch(paper, "Tarjetas\\s+\\$350\\.00\\s+\\$300\\.00\\s+(Faltante\\s+)?" + minus50);
        expectMatch(paper, "Cheques\\s+\\$0\\.00\\s+\\$0\\.00\\s+(Sin diferencia\\s+)?\\$0\\.00");
        expectMatch(paper, "Faltante\\s+" + minus20);
        // How the expected cash comes about.
        expectMatch(paper, "Fondo inicial\\s+\\$500\\.00");
        // The 1200 of cash kept from sales; the card part is not in it.
        expectMatch(paper, "efectivo\\s+\\$1,200\\.00");
        expectMatch(paper, "Retiros( de efectivo)?\\s+\\$300\\.00");
        expectMatch(paper, "Efectivo esperado\\s+\\$1,500\\.00");
        expectMatch(paper, "Cajero: admin");
        // The rows behind the sums.
        expectMatch(paper, "Pago a proveedor\\s+Don Chuy\\s+\\$200\\.00");
        expectMatch(paper, "Gasolina\\s+Lupita\\s+\\$100\\.00");
        // The credit rows: document 42 for 900, and the 150 payment.
        expectMatch(paper, "42\\s+María Pérez.*\\$900\\.00");
        expectMatch(paper, "María Pérez.*\\$150\\.00");
        expectMatch(paper, "Créditos otorgados\\s+\\$900\\.00");
    }
}

TEST_F(PrintBridgesCutTest, ADayWithoutSalesPrintsItsZeros)
{
    // A day thirty days back has no rows, so with 500 counted as both float and cash, every
    // difference is zero.
    const pos::CutAmounts counted{Money::fromPesos(500), Money::fromPesos(500), Money(), Money()};
    const pos::CutReport report = pos::CashCut(db()).compute(
        {QDate::currentDate().addDays(-30), admin, false}, counted, QStringLiteral("admin"));
    for (const auto& f : formats) {
        SCOPED_TRACE(f.name);
        engine.jobs.clear();
        pos::printDocument(bridge, printing(f.format, 2), pos::CashCut::TemplateBase,
                           report.datasets, report.variables);
        ASSERT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'\n').toStdString();
        ASSERT_EQ(engine.jobs.size(), 1u);
        // Mode 2 yields a preview rather than a print.
        EXPECT_EQ(engine.jobs[0].kind, reports::RecordingOutput::Kind::Preview);
        const QString paper = engine.jobs[0].text;
        expectMatch(paper,
                    "Efectivo\\s+\\$500\\.00\\s+\\$500\\.00\\s+(Sin diferencia\\s+)?\\$0\\.00");
        expectMatch(paper, "Fondo inicial\\s+\\$500\\.00");
        // No withdrawal rows appear for that day.
        EXPECT_FALSE(paper.contains(u"Don Chuy"));
    }
}

TEST_F(PrintBridgesCutTest, AWithdrawalVoucherShowsAmountReasonAndPerson)
{
    pos::CashWithdrawal withdrawal(ws);
    // Records 250.50 against the supplier reason; on success the result's id is set, and the
    // voucher shows it as the folio.
    const auto id =
        withdrawal
            .record({*Money::fromText(u"250.50"), QStringLiteral("Don Chuy"), supplier}, admin)
            .id;
    ASSERT_TRUE(id.has_value());
    for (const auto& f : formats) {
        SCOPED_TRACE(f.name);
        engine.jobs.clear();
        pos::printDocument(bridge, printing(f.format), pos::CashWithdrawal::TemplateBase,
                           withdrawal.voucher(*id), {});
        ASSERT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'\n').toStdString();
        ASSERT_EQ(engine.jobs.size(), 1u);
        EXPECT_EQ(engine.jobs[0].job.templateName,
                  QStringLiteral("RetiroEfectivo%1.fr3").arg(QLatin1String(f.name)));
        const QString paper =
            text(0, QStringLiteral("RetiroEfectivo%1").arg(QLatin1String(f.name)));
        expectMatch(paper, "Cantidad( retirada)?:\\s+\\$250\\.50");
        expectMatch(paper, "Motivo:\\s+Pago a proveedor");
        expectMatch(paper, "Responsable:\\s+Don Chuy");
        expectMatch(paper, QStringLiteral("Folio: %1").arg(*id));
        // The company name set by the fixture must appear on the voucher.
        expectMatch(paper, "Abarrotes Lupita");
    }
}

TEST_F(PrintBridgesCutTest, TheSimplifiedCutPreviewsTheDaysProductsAndOpensInTheDesigner)
{
    // Three lines over two sales: ten loaves at 6 (60) and six bottles at 15 (4 + 2, making 90),
    // for 16 items and 150 in all.
    const int a = sale({.total = 120, .efectivoPagado = 120});
    line(a, 1, QStringLiteral("Refresco de cola 600 ml"), 4, 15, 120);
    line(a, 2, QStringLiteral("Pan dulce"), 10, 6, 120);
    const int b = sale({.total = 30, .efectivoPagado = 30});
    line(b, 1, QStringLiteral("Refresco de cola 600 ml"), 2, 15, 30);
    const QDate today = QDate::currentDate();
    const pos::CashCutSimplified simplified(db());

    // Previews the fixed template with today's datasets and a set time of 18:05, which the date
    // line shows.
    bridge.preview(pos::CashCutSimplified::TemplateFile, QString(), simplified.datasets(today),
                   pos::CashCutSimplified::variables(today, QTime(18, 5)));
    ASSERT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'\n').toStdString();
    ASSERT_EQ(engine.jobs.size(), 1u);
    EXPECT_EQ(engine.jobs[0].kind, reports::RecordingOutput::Kind::Preview);
    const QString paper = text(0, QStringLiteral("CorteDeCajaSimplificado"));
    expectMatch(paper, "Fecha: " + today.toString(QStringLiteral("dd/MM/yyyy")) + " 18:05");
    // Most sold first: ten loaves, then six bottles.
    expectMatch(paper, "2\\s+Pan dulce\\s+10\\s+\\$6\\.00.*\\$60\\.00");
    expectMatch(paper, "1\\s+Refresco de cola 600 ml\\s+6\\s+\\$15\\.00.*\\$90\\.00");
    // Most sold first: the 10 loaves come before the 6 bottles.
    EXPECT_LT(paper.indexOf(u"Pan dulce"), paper.indexOf(u"Refresco de cola"));
    expectMatch(paper, "Totales del día:\\s+16\\s+\\$150\\.00");

    // Opening the template in the designer records its path and a non-empty report.
    bridge.design(pos::CashCutSimplified::TemplateFile);
    ASSERT_EQ(engine.designs.size(), 1u);
    EXPECT_EQ(QFileInfo(engine.designs[0].path).fileName(), u"CorteDeCajaSimplificado.fr3");
    EXPECT_FALSE(engine.designs[0].report.isEmpty());
}

} // namespace
