/*
 * Drives the stock report screens as a user would, by ticking controls and clicking their buttons.
 * It checks the jobs and designs collected by the fixture's output and the texts collected by its
 * messages. SetUp seeds a small shop: two families, one product with stock in the main store and
 * in a warehouse, a purchase dated today and a four-month-old asset. The make<T> factory lets a
 * single table of cases build each screen type, with the caller taking ownership of the new
 * screen. Further tests cover the catalogue's controls, choosing a warehouse, the template used
 * for each kind of transfer, the balance sheet's date variable and the refusals given without
 * rights.
 */
#include "ReportFixture.h"

#include "reports/BalanceSheet.h"
#include "reports/ReportPainter.h"
#include "reports/StockReports.h"
#include "reports/ui/RepBalanceGeneral.h"
#include "reports/ui/RepCatCompletoProds.h"
#include "reports/ui/RepCatalogoProductos.h"
#include "reports/ui/RepCompras.h"
#include "reports/ui/RepFlujoEfectivo.h"
#include "reports/ui/RepInventarios.h"
#include "reports/ui/RepResurtido.h"
#include "reports/ui/RepTraspasos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <memory>

using namespace nopalia;
using namespace nopalia::reports;
using namespace nopalia::test;

namespace {

class StockReportScreensTest : public ReportFixture
{
protected:
    void SetUp() override
    {
        installShippedTemplates();
        setCompany();
        // With IVA at 16, the product's Precio1 of 100 shows as $116.00 in the catalogue case and
        // as $100.00 when shown without IVA.
        ws.settings().setInMemory(data::Setting::IVA, QStringLiteral("16"));
        // Two families are inserted, so the catalogue screen's family list holds exactly two
        // items.
        abarrotes = insert("Tbl_App_Familias", {{"Nombre", "Abarrotes"}});
        insert("Tbl_App_Familias", {{"Nombre", "Limpieza"}});
        const qint64 bimbo = insert("Tbl_App_Proveedores", {{"Nombre", "Bimbo"}});
        // Stock 2 against a minimum of 5 puts this product, and so its supplier Bimbo, on the
        // restocking report.
        arroz = insert("Tbl_App_Productos", {{"Nombre", "Arroz Morelos 1 kg"},
                                             {"Familia", abarrotes},
                                             {"Proveedor", bimbo},
                                             {"TipoProducto", 1},
                                             {"Precio1", money("100")},
                                             {"Costo", money("60")},
                                             {"Grabable", true},
                                             {"Existencia", 2},
                                             {"Minimo", 5},
                                             {"Maximo", 20}});
        bodega = insert("tbl_app_almacenes", {{"Almacen", "Bodega"}});
        // Stock of 7 in Bodega is kept apart from the product's own stock of 2; the warehouse
        // inventory test selects index 0 and expects "Almacén: Bodega".
        insert("tbl_app_existencias",
               {{"Producto", arroz}, {"Almacen", bodega}, {"Existencia", 7}});
        // The Compras case expects $1,500.00 on its first page from this purchase, which is dated
        // today at 10:00.
        const QDateTime today(QDate::currentDate(), QTime(10, 0));
        insert(
            "Tbl_App_SaldosCompras",
            {{"Proveedor", bimbo}, {"Total", money("1500")}, {"Fecha", today}, {"Tipo", "Compra"}});
        // Bought four months ago with a life of 10: 1000 − 4 × (1000 − 100) / 10 = 640, the
        // $640.00 the balance case looks for.
        insert("tbl_app_activos",
               {{"Nombre", "Vitrina refrigerada"},
                {"Precio", money("1000")},
                {"PrecioReVenta", money("100")},
                {"TiempoVida", 10},
                {"Fecha", QDateTime(QDate::currentDate().addMonths(-4), QTime(9, 0))}});
    }

    // Inserts a row through the test database and returns the new row's id, which later rows use
    // as a key.
    qint64 insert(const char* table, const data::Fields& fields)
    {
        return t.db().insertRow(QString::fromLatin1(table), fields);
    }

    qint64 abarrotes = 0, arroz = 0, bodega = 0;
};

using Factory = std::function<ReportScreen*(data::Workstation&, ui::Messages&, ReportOutput&)>;

// Returns a factory that creates a T on the heap; whoever calls it owns the screen, as the
// unique_ptr in the preview test does.
template <typename T> Factory make()
{
    return [](data::Workstation& w, ui::Messages& m, ReportOutput& o) -> ReportScreen* {
        return new T(w, m, o);
    };
}

// Every screen previews its own template from the shop, with no message;
// with NOPALIA_SHOTS_DIR set, the first page of each is kept as a picture.
TEST_F(StockReportScreensTest, EveryScreenPreviewsItsTemplate)
{
    struct Case
    {
        const char* templateFile;
        Factory factory;
        // Must appear in the job's text, which the check below treats as the first page.
        const char* shown; // a text the first page must show
    };
    const QList<Case> cases = {
        {"CatalogoDeProductos.fr3", make<TFrmRepCatalogoProductos>(), "$116.00"},
        {"Inventarios.fr3", make<TFrmRepInventarios>(), "Arroz Morelos"},
        {"Resurtido.fr3", make<TFrmRepResurtido>(), "Bimbo"},
        {"Compras.fr3", make<TFrmRepCompras>(), "$1,500.00"},
        {"FlujoDeEfectivo.fr3", make<TFrmRepFlujoEfectivo>(), "Flujo de Efectivo"},
        {"BalanceGeneral.fr3", make<TFrmRepBalanceGeneral>(), "$640.00"},
        {"Traspasos.fr3", make<TFrmRepTraspasos>(), "Traspasos a Sucursales"},
        {"CatCompletoProds.fr3", make<TFrmRepCatCompletoProds>(), "Arroz Morelos"},
    };
    const QString shots = qEnvironmentVariable("NOPALIA_SHOTS_DIR");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.templateFile);
        std::unique_ptr<ReportScreen> w(c.factory(ws, messages, output));
        // With no family ticked the catalogue is empty, so every family is ticked first for the
        // $116.00 to appear.
        if (auto* catalogue = dynamic_cast<TFrmRepCatalogoProductos*>(w.get()))
            catalogue->selectAll()->setChecked(true);
        // Jobs are cleared before each click and messages after each check, so every case sees
        // only its own output.
        output.jobs.clear();
        w->viewButton()->click();
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(u'\n').toStdString();
        messages.shown.clear();
        // Exactly one preview job per click. The messages check above shows that no dialog text
        // came with it.
        ASSERT_EQ(output.jobs.size(), 1u);
        const auto& job = output.jobs[0];
        EXPECT_EQ(job.job.templateName, QString::fromLatin1(c.templateFile));
        EXPECT_TRUE(job.text.contains(QString::fromUtf8(c.shown))) << job.text.toStdString();
        // A picture is kept only when the directory is set and the job carries a report with at
        // least one page.
        if (!shots.isEmpty() && job.job.report && !job.job.report->pages.empty())
            ReportPainter::image(job.job.report->pages.front(), 110)
                .save(shots + u'/' + QFileInfo(job.job.templateName).completeBaseName() +
                      QStringLiteral(".png"));
    }
}

TEST_F(StockReportScreensTest, CatalogueChoicesFollowThePriceAndTheTickedFamilies)
{
    TFrmRepCatalogoProductos w(ws, messages, output);
    ASSERT_EQ(w.families()->count(), 2);
    // Choosing Costo must untick "without IVA" and disable it. Choosing Precio 1 enables it again
    // but leaves it unticked.
    w.withoutIva()->setChecked(true);
    w.price()->setCurrentText(QStringLiteral("Costo"));
    EXPECT_FALSE(w.withoutIva()->isChecked());
    EXPECT_FALSE(w.withoutIva()->isEnabled());
    w.price()->setCurrentText(QStringLiteral("Precio 1"));
    EXPECT_TRUE(w.withoutIva()->isEnabled());

    // The select-all box ticks every family and unticking it clears them all; items 1 and 0 are
    // checked as samples.
    w.selectAll()->setChecked(true);
    EXPECT_EQ(w.families()->item(1)->checkState(), Qt::Checked);
    w.selectAll()->setChecked(false);
    EXPECT_EQ(w.families()->item(0)->checkState(), Qt::Unchecked);
    // No family ticked: an empty catalogue, not an error.
    w.viewButton()->click();
    ASSERT_EQ(output.jobs.size(), 1u);
    EXPECT_FALSE(output.jobs[0].text.contains(QStringLiteral("Arroz")));

    // Only the first family is ticked, and IVA is left out: the $100.00 price shows and the
    // $116.00 one does not.
    w.families()->item(0)->setCheckState(Qt::Checked);
    w.withoutIva()->setChecked(true);
    w.viewButton()->click();
    ASSERT_EQ(output.jobs.size(), 2u);
    EXPECT_TRUE(output.jobs[1].text.contains(QStringLiteral("$100.00")));
    EXPECT_FALSE(output.jobs[1].text.contains(QStringLiteral("$116.00")));
}

TEST_F(StockReportScreensTest, WarehouseInventoryNeedsAWarehouse)
{
    TFrmRepInventarios w(ws, messages, output);
    // The warehouse list is enabled only while the warehouse option is ticked.
    EXPECT_FALSE(w.warehouses()->isEnabled());
    w.almacen()->setChecked(true);
    EXPECT_TRUE(w.warehouses()->isEnabled());
    // Nothing is chosen in the list yet, so the click shows ChooseWarehouse and produces no job.
    w.viewButton()->click();
    EXPECT_EQ(messages.shown, QStringList{StockReports::ChooseWarehouse});
    EXPECT_TRUE(output.jobs.empty());

    w.warehouses()->setCurrentIndex(0);
    w.viewButton()->click();
    ASSERT_EQ(output.jobs.size(), 1u);
    EXPECT_TRUE(output.jobs[0].text.contains(QStringLiteral("Almacén: Bodega")));
}

TEST_F(StockReportScreensTest, TransfersUseTheTemplateOfTheirKindAndTheSheetItsDate)
{
    TFrmRepTraspasos w(ws, messages, output);
    // Between-warehouses mode must use TraspasosAlmacenes.fr3 both for the preview and for the
    // design.
    w.entreAlmacenes()->setChecked(true);
    w.viewButton()->click();
    w.designButton()->click();
    ASSERT_EQ(output.jobs.size(), 1u);
    EXPECT_EQ(output.jobs[0].job.templateName, QStringLiteral("TraspasosAlmacenes.fr3"));
    ASSERT_EQ(output.designs.size(), 1u);
    EXPECT_TRUE(output.designs[0].path.endsWith(QStringLiteral("TraspasosAlmacenes.fr3")));

    TFrmRepBalanceGeneral b(ws, messages, output);
    b.date()->setDate(QDate(2024, 3, 5));
    // With no delay, the progress dialog exists by the time the click returns, which the non-null
    // check below relies on.
    b.setProgressDelay(0);
    b.viewButton()->click();
    // Its records are steps of the run: three of them, five datasets and the pages.
    ASSERT_NE(b.progress(), nullptr);
    // 3 records + 5 datasets + 1 for the pages = 9 steps.
    EXPECT_EQ(b.progress()->maximum(), 9);
    ASSERT_EQ(output.jobs.size(), 2u);
    ASSERT_EQ(output.jobs[1].job.variables.size(), 1u);
    EXPECT_EQ(output.jobs[1].job.variables[0].name, QStringLiteral("FechaRep"));
    // The sheet's date of 5 March 2024 reaches the template as FechaRep, formatted "05/mar/2024".
    EXPECT_EQ(output.jobs[1].job.variables[0].value, QStringLiteral("05/mar/2024"));
}

TEST_F(StockReportScreensTest, WithoutTheRightsOnlyTheFullCatalogueShows)
{
    // Removing user 1's permission rows takes away the rights that the following screens check.
    t.db().exec(QStringLiteral("delete from tbl_app_permisos where Usuario = 1"));
    TFrmRepCatCompletoProds full(ws, messages, output);
    EXPECT_FALSE(full.designButton()->isEnabled());
    // The full catalogue needs no right, so it still produces its job even though its design
    // button is disabled.
    full.viewButton()->click();
    EXPECT_EQ(output.jobs.size(), 1u);

    TFrmRepBalanceGeneral balance(ws, messages, output);
    EXPECT_FALSE(balance.designButton()->isEnabled());
    balance.viewButton()->click();
    // The balance screen shows SinPermiso, adds no job to the one already there and writes no
    // snapshot row, so the refusal comes before any record is written.
    EXPECT_EQ(messages.shown, QStringList{data::Workstation::SinPermiso});
    EXPECT_EQ(output.jobs.size(), 1u);
    EXPECT_EQ(
        t.db().scalar(QStringLiteral("select count(*) from Tbl_Hist_CuentasXPagarXCobrar")).toInt(),
        0);
}

} // namespace
