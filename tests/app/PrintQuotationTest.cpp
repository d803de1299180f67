/*
 * Builds a quotation from a pos::Ticket, turns it into datasets with pos::Quotations::printRows
 * and prints them in both formats through app::CutDocumentOutputBridge. Each print is checked for
 * its lines, its total and the two stored quotation messages on the paper. The fixture stores the
 * company heading, two configuration texts and a 16 percent IVA before any test runs. With
 * NOPALIA_RENDER_DIR set, each page is also saved as a PNG to look at.
 */
#include "../pos/CashCutFixture.h"
#include "PrintedDocuments.h"

#include "app/InitDatabase.h"
#include "app/ReportBridges.h"
#include "pos/Quotations.h"
#include "pos/Ticket.h"
#include "reports/ReportPainter.h"

#include <QRegularExpression>

using namespace nopalia;
using nopalia::test::pesos;

namespace {

// The quotation printed through the report engine from the shipped
// templates: what the customer takes home.
class PrintQuotationTest : public test::CounterFixture
{
protected:
    PrintQuotationTest()
    {
        app::layTemplates(ws.CarpetaSistema());
        test::setCompany(db());
        // These two configuration texts are the ones later expected on the paper: the validity
        // line and the delivery note.
        db().exec("update Tbl_App_Configuracion set Valor = ? where Id = 38",
                  {QStringLiteral("Vigencia: 15 días")});
        db().exec("update Tbl_App_Configuracion set Valor = ? where Id = 40",
                  {QStringLiteral("Pregunte por entrega a domicilio")});
        ws.settings().setInMemory(data::Setting::IVA, QStringLiteral("16"));
    }

    // Does nothing unless NOPALIA_RENDER_DIR is set and the job carries a laid-out report. Pages
    // are saved as <name>-1.png, <name>-2.png and so on.
    void keepPicture(std::size_t job, const QString& name) const
    {
        const QString dir = qEnvironmentVariable("NOPALIA_RENDER_DIR");
        if (dir.isEmpty() || !engine.jobs[job].job.report)
            return;
        const auto& pages = engine.jobs[job].job.report->pages;
        for (std::size_t i = 0; i < pages.size(); ++i)
            reports::ReportPainter::image(pages[i], 110)
                .save(QStringLiteral("%1/%2-%3.png").arg(dir, name).arg(i + 1));
    }

    reports::RecordingOutput engine;
    app::CutDocumentOutputBridge bridge{ws, engine, test::shownIn(messages)};
};

TEST_F(PrintQuotationTest, BothTemplatesShowLinesTotalAndTheQuotationMessages)
{
    const int cola = product(QStringLiteral("Refresco de cola 600 ml"), 15, 50);
    const int frijol = product(QStringLiteral("Frijol negro a granel"), 28, 50, 2);
    pos::Ticket ticket(ws.cnn(), {core::Rate::percent(16), false});
    ASSERT_TRUE(ticket.AgregaProducto(QString::number(cola), QStringLiteral("3")).added());
    // 3 colas at 15.00 make 45.00 and 1.5 units of beans at 28.00 make 42.00, a total of 87.00.
    ASSERT_TRUE(ticket.AgregaProducto(QString::number(frijol), QStringLiteral("1.5")).added());
    QString refusal;
    const auto datasets =
        pos::Quotations(ws).printRows(ticket, QDateTime::currentDateTime(), &refusal);
    // printRows reports through refusal why it gave no datasets, and that text is shown if the
    // assertion fails.
    ASSERT_TRUE(datasets) << refusal.toStdString();

    for (const auto& [format, name] :
         {std::pair{1, "CotizacionMini"}, std::pair{2, "CotizacionLaser"}}) {
        SCOPED_TRACE(name);
        // Jobs are cleared for each format so that job 0 is this round's quotation.
        engine.jobs.clear();
        pos::printDocument(bridge, {format, QString(), 1, 1}, QStringLiteral("Cotizacion"),
                           *datasets, {});
        ASSERT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'\n').toStdString();
        ASSERT_EQ(engine.jobs.size(), 1u);
        EXPECT_EQ(engine.jobs[0].job.templateName, QString::fromLatin1(name) + ".fr3");
        const QString paper =
            test::printedText(engine, 0, folder.path(), QString::fromLatin1(name));
        keepPicture(0, QString::fromLatin1(name));
        for (const char* pattern :
             {"Abarrotes Lupita", "COTIZACI", "3\\s+Refresco de cola.*\\$15\\.00\\s+\\$45\\.00",
              "1\\.5\\s+Frijol negro a.*\\$28\\.00\\s+\\$42\\.00", "Total:\\s+\\$87\\.00",
              "Vigencia: 15 días", "Pregunte por entrega a domicilio"})
            EXPECT_TRUE(paper.contains(QRegularExpression(QString::fromUtf8(pattern))))
                << pattern << "\n"
                << paper.toStdString();
    }
}

} // namespace
