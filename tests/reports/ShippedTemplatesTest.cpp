/*
 * Checks that the report templates shipped with the program render, match the source tree and
 * install correctly. The fixture puts the shipped templates in place and sets the company before
 * each test. The first test builds one sale with a customer and three lines, then prepares seven
 * templates against that sale's datasets and looks for the shop name and the first product in each
 * page's text. The second test compares the embedded list with the .fr3 files on disk and reads
 * each one from the resources. The third test installs into an empty folder twice, with one file
 * already redesigned by hand.
 */
#include "ReportFixture.h"

#include "reports/ReportPainter.h"
#include "reports/ReportRunner.h"
#include "reports/SaleDocumentPrinter.h"
#include "reports/ShippedTemplates.h"

using namespace nopalia;
using namespace nopalia::test;

namespace {

class ShippedTemplatesTest : public ReportFixture
{
protected:
    // Runs before every test in this fixture, so each test starts with the shipped templates
    // installed and a company set.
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
        // When the variable is unset, nothing is written and the test result does not change.
        if (dir.isEmpty())
            return;
        // Writes one picture per page, named name-N.png with N counting from 1, so a three-page
        // report gives name-1.png to name-3.png.
        for (std::size_t i = 0; i < report.pages.size(); ++i)
            reports::ReportPainter::image(report.pages[i], 110)
                .save(QStringLiteral("%1/%2-%3.png").arg(dir, name).arg(i + 1));
    }

    QList<Line> sampleLines() const
    {
        // The second line has a long name and a fractional quantity of 1.5, so the templates are
        // exercised with more than short whole-number lines.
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
    // The datasets are built once from the stored sale and reused for every template, so all seven
    // templates read the same data.
    const reports::Datasets datasets = reports::SaleDocumentPrinter::saleDatasets(t.db(), sale);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        // Each template gets a fresh runner, so a load or prepare error from one template cannot
        // carry over to the next.
        reports::ReportRunner runner(ws, output);
        // Loading has to come before setDatasets and prepare; a failed load stops this template
        // and reports the runner's error text.
        ASSERT_TRUE(runner.load(name + QStringLiteral(".fr3"))) << runner.error().toStdString();
        runner.setDatasets(datasets);
        ASSERT_TRUE(runner.prepare()) << runner.error().toStdString();
        ASSERT_FALSE(runner.prepared().isEmpty());
        const QString text = runner.prepared().plainText();
        EXPECT_TRUE(text.contains(QStringLiteral("Abarrotes Lupita"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Refresco de cola"))) << text.toStdString();
        keepPictures(runner.prepared(), name);
    }
}

TEST_F(ShippedTemplatesTest, EveryTemplateOfTheSourceTreeTravelsInsideTheProgramAndReads)
{
    const QStringList inTree =
        QDir(shippedTemplatesDir()).entryList({QStringLiteral("*.fr3")}, QDir::Files, QDir::Name);
    // entryList sorts by name (QDir::Name), so names() must return the same files in the same
    // order for this equality to hold.
    EXPECT_EQ(reports::ShippedTemplates::names(), inTree);
    for (const QString& name : inTree) {
        // The file is read through the resource folder, not the source tree, which shows that each
        // template is embedded in the program.
        const reports::TemplateFile::ReadResult read = reports::TemplateFile::read(
            QString::fromLatin1(reports::ShippedTemplates::ResourceFolder) + name);
        EXPECT_TRUE(read.ok()) << name.toStdString() << ": " << read.error.toStdString();
        EXPECT_FALSE(read.report.isEmpty()) << name.toStdString();
    }
}

TEST(ShippedTemplatesInstall, LaysBothSetsKeepsRedesignedFilesAndLeavesThemWritable)
{
    const QTemporaryDir folder;
    const QString program = folder.path() + u'/';
    const QStringList names = reports::ShippedTemplates::names();
    ASSERT_TRUE(names.contains(u"CorteDeCajaMini.fr3"));

    QDir().mkpath(program + QStringLiteral("Reportes"));
    QFile redesigned(program + QStringLiteral("Reportes/NotaMini.fr3"));
    ASSERT_TRUE(redesigned.open(QIODevice::WriteOnly));
    redesigned.write("<TfrxReport Name=\"Mio\"/>");
    redesigned.close();

    const reports::ShippedTemplates::Result first = reports::ShippedTemplates::install(program);
    ASSERT_TRUE(first.ok()) << first.error.toStdString();
    // Both folders, Reportes and RestoreReports, get every template except the one redesigned
    // NotaMini.fr3, which is kept. With 20 names, for example, 39 files would be copied.
    EXPECT_EQ(first.copied, 2 * names.size() - 1);
    for (const QString& sub : {QStringLiteral("Reportes/"), QStringLiteral("RestoreReports/")})
        for (const QString& name : names) {
            const QFileInfo file(program + sub + name);
            EXPECT_TRUE(file.isFile()) << (sub + name).toStdString();
            EXPECT_TRUE(file.isWritable()) << (sub + name).toStdString();
        }
    // The redesigned file must still hold the bytes written above, so install did not overwrite
    // it.
    ASSERT_TRUE(redesigned.open(QIODevice::ReadOnly));
    EXPECT_EQ(redesigned.readAll(), "<TfrxReport Name=\"Mio\"/>");

    // A second install finds every file already present and copies none.
    const reports::ShippedTemplates::Result again = reports::ShippedTemplates::install(program);
    EXPECT_TRUE(again.ok());
    EXPECT_EQ(again.copied, 0);
}

} // namespace
