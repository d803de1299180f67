/*
 * Posts sales through pos::Checkout on a register whose program folder holds the templates laid by
 * app::layTemplates, then reads the printed paper back as text and checks its lines, totals and
 * note number. Each test first stores print settings in memory with printWith, then posts or
 * prints, then inspects the jobs kept by reports::RecordingOutput and the messages kept by
 * ui::ScriptedMessages. The sale and credit tests loop over the Mini and Laser formats and clear
 * the recorded jobs between rounds, so job 0 is the round's own print. A damaged template shows a
 * print failure reaching the screen's messages while the posted sale stays in the database.
 */
#include "../pos/PostingFixture.h"
#include "PrintedDocuments.h"

#include "app/InitDatabase.h"
#include "app/ReportBridges.h"
#include "data/Workstation.h"
#include "pos/BranchTransfer.h"
#include "pos/Checkout.h"
#include "pos/Reprinting.h"
#include "ui/Messages.h"

#include <QRegularExpression>
#include <QTemporaryDir>

using namespace nopalia;
using namespace nopalia::test;

namespace {

// A register whose program folder holds the shipped templates, posting
// through pos::Checkout and printing through the report engine.
class PrintBridgesSaleTest : public PostingFixture
{
protected:
    // ws is built from folder.path(), so folder must stay declared before ws: members are
    // constructed in declaration order, not in the order of the initializer list.
    PrintBridgesSaleTest() : ws(folder.path() + u'/')
    {
        // The workstation posts through its own connection from t.openAnother(), while the
        // fixture's db is still used for the company heading and for the checks.
        ws.setCnn(t.openAnother());
        ws.setIdUsuario(1);
        // Templates must be laid in the program folder before anything prints; printWith only
        // chooses among them by format.
        app::layTemplates(ws.CarpetaSistema());
        setCompany(db);
    }

    // Stores the document's format, printer, mode and copies in memory only, under the ids
    // printSettingIds gives for that document. A test that needs more copies overwrites the copies
    // entry after calling this.
    void printWith(data::PrintedDocument document, int format)
    {
        const data::PrintSettingIds ids = data::SettingsStore::printSettingIds(document);
        ws.settings().setInMemory(ids.format, QString::number(format));
        ws.settings().setInMemory(ids.printer, QStringLiteral("Ticketera"));
        ws.settings().setInMemory(ids.mode, QStringLiteral("1"));
        ws.settings().setInMemory(ids.copies, QStringLiteral("1"));
    }

    static void expectMatch(const QString& text, const char* pattern)
    {
        EXPECT_TRUE(text.contains(QRegularExpression(QString::fromUtf8(pattern))))
            << pattern << "\n"
            << text.toStdString();
    }

    // The number printed as the note's own, right after its caption, or
    // closing the next line where a wide layout puts it below: a bare "1"
    // somewhere on the paper (a quantity, a price) proves nothing.
    static void expectNoteNumber(const QString& text, int note)
    {
        // Group 2 holds the number. "Nota No. 17   Fecha" matches through the first branch with 17
        // followed by two blanks. A wide layout such as "Nota a Crédito No:\n   Cliente
        // 17\n" matches through the second branch, which needs two or more blanks before the
        // number on the next line.
        const QRegularExpression pattern(
            QStringLiteral("Nota (a Crédito )?No[.:]?(?:[ \\t]+|[ \\t]*\\n[^\\n]*[ "
                           "\\t]{2,})(\\d+)(?:[ \\t]{2,}|[ \\t]*\\n)"));
        const QRegularExpressionMatch m = pattern.match(text);
        ASSERT_TRUE(m.hasMatch()) << text.toStdString();
        EXPECT_EQ(m.captured(2).toInt(), note) << text.toStdString();
    }

    QTemporaryDir folder;
    data::Workstation ws;
    ui::ScriptedMessages messages;
    reports::RecordingOutput output;
    // Declared after ws, output and messages, which it refers to; checkout is declared after
    // printer because it prints through it.
    app::SalePrinterBridge printer{ws, output, shownIn(messages)};
    pos::Checkout checkout{ws, printer};
};

// Format code 1 pairs with the Mini templates and 2 with the Laser ones; the tests check that each
// code picks exactly these template names.
const struct
{
    int format;
    const char* name;
    const char* saleTemplate;
    const char* creditTemplate;
} formats[] = {{1, "Mini", "NotaMini.fr3", "NotaCreditoMini.fr3"},
               {2, "Laser", "NotaLaser.fr3", "NotaCreditoLaser.fr3"}};

TEST_F(PrintBridgesSaleTest, APostedCashSalePrintsItsLinesCashAndChange)
{
    const int refresco = addProduct("Refresco de cola 600 ml", 15.5, 40);
    const int pan = addProduct("Pan dulce", 6, 40);
    for (const auto& f : formats) {
        SCOPED_TRACE(f.name);
        // Clearing the jobs each round keeps the single-job assertion and printedText(output, 0,
        // …) on this round's print.
        output.jobs.clear();
        printWith(data::PrintedDocument::Venta, f.format);
        pos::Payment cash;
        cash.cash = pesos(100);
        // 2 colas at 15.50 make 31.00 and 3 panes at 6.00 make 18.00, a total of 49.00. Paying
        // 100.00 in cash leaves 51.00 change, the figures checked below.
        const auto r =
            checkout.guardaVenta(draft({line(refresco, "Refresco de cola 600 ml", 2, 15.5, 15.5),
                                        line(pan, "Pan dulce", 3, 6, 6)}),
                                 cash, pos::SaleKind::Efectivo);
        ASSERT_TRUE(r.outcome.posted()) << r.outcome.refusal.toStdString();
        ASSERT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'\n').toStdString();
        ASSERT_EQ(output.jobs.size(), 1u);
        EXPECT_EQ(output.jobs[0].kind, reports::RecordingOutput::Kind::Print);
        EXPECT_EQ(output.jobs[0].job.templateName, QString::fromLatin1(f.saleTemplate));

        const QString text =
            printedText(output, 0, folder.path(), QStringLiteral("NotaEfectivo%1").arg(f.name));
        EXPECT_TRUE(text.contains(QStringLiteral("Abarrotes Lupita"))) << text.toStdString();
        expectNoteNumber(text, r.outcome.sale->noteNumber);
        // The unit price group is optional, so either layout passes whether or not it prints the
        // price.
        expectMatch(text, "2\\s+Refresco de cola 600 ml\\s+(\\$15\\.50\\s+)?\\$31\\.00");
        expectMatch(text, "3\\s+Pan dulce\\s+(\\$6\\.00\\s+)?\\$18\\.00");
        expectMatch(text, "Total:\\s+\\$49\\.00");
        expectMatch(text, "Efectivo:\\s+\\$100\\.00");
        expectMatch(text, "Cambio:\\s+\\$51\\.00");
    }
}

TEST_F(PrintBridgesSaleTest, ACreditSalePrintsTheCreditNoteAndItsReprintToo)
{
    const int cliente = addCustomer("María Pérez", true, 10000);
    const int licuadora = addProduct("Licuadora", 1000, 5);
    for (const auto& f : formats) {
        SCOPED_TRACE(f.name);
        output.jobs.clear();
        printWith(data::PrintedDocument::VentaCredito, f.format);
        pos::Payment credit;
        credit.credit = true;
        // A credit sale of 1000.00 with 300.00 paid now leaves 700.00, printed below as Anticipo
        // and Restante.
        credit.cash = pesos(300);
        const auto r =
            checkout.guardaVenta(draft({line(licuadora, "Licuadora", 1, 1000, 1000)}, cliente),
                                 credit, pos::SaleKind::Efectivo);
        ASSERT_TRUE(r.outcome.posted()) << r.outcome.refusal.toStdString();
        const int note = r.outcome.sale->noteNumber;
        // The reprint goes through its own bridge on the same recording output, so it adds a
        // second job after the sale's.
        app::ReprintBridge reprint(ws, output, shownIn(messages));
        ASSERT_TRUE(pos::Reprinting(db).reprint(note, reprint));
        ASSERT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'\n').toStdString();
        ASSERT_EQ(output.jobs.size(), 2u);
        for (std::size_t job = 0; job < 2; ++job) {
            EXPECT_EQ(output.jobs[job].job.templateName, QString::fromLatin1(f.creditTemplate));
            // Both jobs must equal job 0's text, so the reprint reproduces the original credit
            // note for the same format.
            EXPECT_EQ(output.jobs[job].text, output.jobs[0].text);
        }

        const QString text =
            printedText(output, 0, folder.path(), QStringLiteral("NotaCredito%1").arg(f.name));
        expectMatch(text, "Nota a Crédito No");
        expectNoteNumber(text, note);
        EXPECT_TRUE(text.contains(QStringLiteral("María Pérez"))) << text.toStdString();
        expectMatch(text, "1\\s+Licuadora");
        expectMatch(text, "Total:\\s+\\$1,000\\.00");
        expectMatch(text, "Anticipo:\\s+\\$300\\.00");
        expectMatch(text, "Restante:\\s+\\$700\\.00");
    }
}

TEST_F(PrintBridgesSaleTest, ATransferNoteIsPreviewedOnTheGivenPrinter)
{
    // The branch comes from a direct row insert, and BranchTransfer posts the cable draft to it;
    // the test needs the returned note to print anything.
    const int sucursal = int(db.insertRow("tbl_App_Sucursales", {{"Sucursal", "Norte"}}));
    const int cable = addProduct("Cable", 10, 5);
    const auto note =
        pos::BranchTransfer(db).post(draft({line(cable, "Cable", 4, 10, 10)}), sucursal);
    ASSERT_TRUE(note.has_value());
    // The recording output offers two printers, so the check below shows the preview names
    // Ticketera and not simply the first printer.
    output.printers = {QStringLiteral("Predeterminada"), QStringLiteral("Ticketera")};
    // No printWith call precedes this: the printer comes from the argument, and the job is a
    // preview on the Mini transfer template.
    printer.printTransfer(*note, QStringLiteral("Ticketera"));
    ASSERT_EQ(output.jobs.size(), 1u);
    EXPECT_EQ(output.jobs[0].kind, reports::RecordingOutput::Kind::Preview);
    EXPECT_EQ(output.jobs[0].job.templateName, u"TraspasoMini.fr3");
    EXPECT_EQ(output.jobs[0].job.printer, u"Ticketera");
    EXPECT_TRUE(output.jobs[0].text.contains(u"Cable")) << output.jobs[0].text.toStdString();
}

// The engine shows nothing itself: what fails while printing a posted sale
// reaches the screen's messages once, between-copy notices as they come,
// and the sale stays posted.
TEST_F(PrintBridgesSaleTest, APrintFailureIsToldThroughTheScreensMessagesAndTheSaleStays)
{
    const int pan = addProduct("Pan dulce", 6, 40);
    printWith(data::PrintedDocument::Venta, 1);
    // Two copies make the bridge show the next-copy notice between them, so the failure on the
    // damaged template is reported after that notice.
    ws.settings().setInMemory(
        data::SettingsStore::printSettingIds(data::PrintedDocument::Venta).copies,
        QStringLiteral("2"));
    QFile damaged(ws.CarpetaSistema() + QStringLiteral("Reportes/NotaMini.fr3"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The template is cut short after its opening tags, so the engine fails when it renders the
    // sale.
    damaged.write("<TfrxReport><TfrxReportPage");
    damaged.close();

    pos::Payment cash;
    cash.cash = pesos(20);
    const auto r = checkout.guardaVenta(draft({line(pan, "Pan dulce", 3, 6, 6)}), cash,
                                        pos::SaleKind::Efectivo);
    ASSERT_TRUE(r.outcome.posted()) << r.outcome.refusal.toStdString();
    // One Kardex row carries the note number as its Saldo, the single bread line, which shows the
    // sale was kept despite the failed print.
    EXPECT_EQ(db.scalar("select count(*) from Tbl_App_Kardex where Saldo = ?",
                        {r.outcome.sale->noteNumber})
                  .toInt(),
              1);
    // Exactly two messages are expected: the notice from between the copies and then one non-empty
    // error, not one error per copy.
    ASSERT_EQ(messages.shown.size(), 2) << messages.shown.join(u'\n').toStdString();
    EXPECT_EQ(messages.shown[0], pos::NextCopyMessage);
    EXPECT_NE(messages.shown[1], pos::NextCopyMessage);
    EXPECT_FALSE(messages.shown[1].isEmpty());
}

} // namespace
