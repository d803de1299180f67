#include "ReportFixture.h"

#include "reports/ReportPainter.h"
#include "reports/ReportRunner.h"
#include "reports/SaleDocumentPrinter.h"

using namespace nopalia;
using namespace nopalia::test;

namespace {

class ShippedTemplatesTest : public ReportFixture
{
protected:
    ShippedTemplatesTest()
    {
        installShippedTemplates();
        setCompany();
    }

    // Keeps a picture of each rendered page where NOPALIA_RENDER_DIR says,
    // to look at them as a customer would.
    void keepPictures(const reports::PreparedReport& report, const QString& name) const
    {
        const QString dir = qEnvironmentVariable("NOPALIA_RENDER_DIR");
        if (dir.isEmpty())
            return;
        for (std::size_t i = 0; i < report.pages.size(); ++i)
            reports::ReportPainter::image(report.pages[i], 110)
                .save(QStringLiteral("%1/%2-%3.png").arg(dir, name).arg(i + 1));
    }

    QList<Line> sampleLines() const
    {
        return {{QStringLiteral("Refresco de cola 600 ml"), 3, "12.93", true},
                {QStringLiteral("Frijol negro a granel, bolsa de un kilogramo con etiqueta"), 1.5,
                 "28", false},
                {QStringLiteral("Jabón de tocador"), 2, "15.50", true}};
    }
};

TEST_F(ShippedTemplatesTest, EveryShippedTemplateRendersWithSampleData)
{
    const qint64 customer = insertCustomer();
    const qint64 sale = insertSale(sampleLines(), customer, "200");
    const QStringList names = {"NotaMini",         "NotaLaser",    "NotaCreditoMini",
                               "NotaCreditoLaser", "ApartadoMini", "ApartadoLaser",
                               "TraspasoMini"};
    const reports::Datasets datasets = reports::SaleDocumentPrinter::saleDatasets(t.db(), sale);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        reports::ReportRunner runner(ws, messages, output);
        ASSERT_TRUE(runner.load(name + QStringLiteral(".fr3")))
            << messages.shown.join(u'\n').toStdString();
        runner.setDatasets(datasets);
        ASSERT_TRUE(runner.prepare()) << messages.shown.join(u'\n').toStdString();
        ASSERT_FALSE(runner.prepared().isEmpty());
        const QString text = runner.prepared().plainText();
        EXPECT_TRUE(text.contains(QStringLiteral("Abarrotes Lupita"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Refresco de cola"))) << text.toStdString();
        keepPictures(runner.prepared(), name);
    }
    EXPECT_TRUE(messages.shown.isEmpty());
}

} // namespace
