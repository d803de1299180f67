/*
 * Checks that the inventory ribbon commands open a new screen on each trigger. It also checks that
 * the product screen's stock request opens the per-warehouse stock window, and it takes pictures
 * of three screens at 1366 x 768. The fixture's helper triggers a command twice and expects two
 * screens of the given type. The picture test fills its screens through their own accessors and
 * slots before each shot, and closes each window before opening the next.
 */
#include "WiringFixture.h"

#include "app/DemoShop.h"
#include "app/ui/BackgroundArea.h"
#include "app/ui/Principal.h"
#include "app/ui/ScreenWiring.h"
#include "inventory/ui/Almacenes.h"
#include "inventory/ui/CatMateriales.h"
#include "inventory/ui/OrdenProduccion.h"
#include "inventory/ui/PreciosMasivos.h"
#include "inventory/ui/Productos.h"
#include "inventory/ui/TraspasoAlmacenes.h"
#include "pos/ui/HistTraspasos.h"
#include "ui/NumberEdit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace nopalia;

namespace {

class InventoryWiringTest : public test::WiringFixture
{
protected:
    // SCOPED_TRACE names the command in any failure; two triggers must give two open screens of
    // the type.
    template <class Screen> void opensANewOneEachTime(const char* command)
    {
        SCOPED_TRACE(command);
        trigger(command);
        trigger(command);
        EXPECT_EQ(open<Screen>(), 2);
    }
};

TEST_F(InventoryWiringTest, EveryCommandOpensANewScreenEachTime)
{
    opensANewOneEachTime<inventory::TFrmAlmacenes>("cmdAlmacenes");
    opensANewOneEachTime<inventory::TFrmTraspasoAlmacenes>("cmdTraspasosAlmacenes");
    opensANewOneEachTime<pos::TFrmHistTraspasos>("cmdHistorialTraspasos");
    opensANewOneEachTime<inventory::TFrmPreciosMasivos>("cmdPreciosMasivos");
    opensANewOneEachTime<inventory::TFrmCatMateriales>("cmdMateriales");
    opensANewOneEachTime<inventory::TFrmCategMateriales>("cmdCategoriasMateriales");
    opensANewOneEachTime<inventory::TFrmAsignacionMateriales>("cmdAsignacionMateriales");
    opensANewOneEachTime<inventory::TFrmOrdenProduccion>("cmdOrdenProduccion");
    EXPECT_TRUE(inst.messages.shown.isEmpty()) << inst.messages.shown.join(" | ").toStdString();
}

TEST_F(InventoryWiringTest, TheProductScreenOpensTheStockOfItsProductInEachWarehouse)
{
    principal->command("cmdProductos")->trigger();
    auto* products = principal->findChild<inventory::TFrmProductos*>();
    ASSERT_NE(products, nullptr);
    // Emits the screen's request for product 1, and the wiring must answer with exactly one stock
    // window.
    emit products->warehouseStockRequested(1);
    EXPECT_EQ(open<inventory::TFrmExistenciasAlmacenes>(), 1);
}

// Pictures of the transfer, mass price and production order screens at
// 1366 x 768, taken only when NOPALIA_SHOTS_DIR names a folder.
TEST(InventoryScreenshots, TransferMassPricesAndProductionOrder)
{
    const QString dir = qEnvironmentVariable("NOPALIA_SHOTS_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "NOPALIA_SHOTS_DIR not set";
    test::Installation inst;
    inst.pointIniAtTestDatabase();
    app::fillDemoShop(inst.db.db());
    inst.createConfigurationDatabase();
    test::ShownPrincipal shown(inst);
    app::TFrmPrincipal& principal = shown.principal;
    const auto shoot = [&](const QString& name) {
        test::saveScreen(principal, dir, name);
    };

    principal.command("cmdTraspasosAlmacenes")->trigger();
    auto* transfer = principal.findChild<inventory::TFrmTraspasoAlmacenes*>();
    ASSERT_NE(transfer, nullptr);
    // The transfer goes from the principal warehouse to the first destination; each product is
    // chosen, given its quantity, then added as a line, and the 1.5 shows a fractional quantity.
    transfer->originPrincipal()->setChecked(true);
    transfer->destinationList()->setCurrentIndex(0);
    for (const auto& [id, quantity] :
         {std::pair{3, "2"}, std::pair{7, "5"}, std::pair{12, "1.5"}}) {
        transfer->productChosen(inventory::TFrmTraspasoAlmacenes::SearchMode, id);
        transfer->quantityBox()->setText(QString::fromLatin1(quantity));
        transfer->addLine();
    }
    shoot(QStringLiteral("traspaso-almacenes"));
    transfer->parentWidget()->close();

    principal.command("cmdPreciosMasivos")->trigger();
    auto* prices = principal.findChild<inventory::TFrmPreciosMasivos*>();
    ASSERT_NE(prices, nullptr);
    // Checks up to three families, and fewer when the list holds fewer.
    for (int i = 0; i < std::min(3, prices->families()->count()); ++i)
        prices->families()->item(i)->setCheckState(Qt::Checked);
    // The first and third prices rise by 8.5 percent, with product code 3 added as an exception.
    prices->priceBox(0)->setChecked(true);
    prices->priceBox(2)->setChecked(true);
    prices->percentBox()->setText(QStringLiteral("8.5"));
    prices->codeBox()->setText(QStringLiteral("3"));
    prices->addException();
    shoot(QStringLiteral("cambio-masivo-precios"));
    prices->parentWidget()->close();

    principal.command("cmdOrdenProduccion")->trigger();
    auto* order = principal.findChild<inventory::TFrmOrdenProduccion*>();
    ASSERT_NE(order, nullptr);
    // nueva starts an empty order before the lot and the two products are set; column 2 of each
    // line then gets its quantity.
    order->nueva();
    order->loteBox()->setText(QStringLiteral("L-2026-031"));
    for (int id : {3, 7})
        order->productChosen(inventory::TFrmOrdenProduccion::SearchMode, id);
    order->linesGrid()->item(0, 2)->setText(QStringLiteral("10"));
    order->linesGrid()->item(1, 2)->setText(QStringLiteral("4"));
    shoot(QStringLiteral("orden-produccion"));

    // Marks every screen still open to be deleted once its window closes.
    for (QMdiSubWindow* sub : principal.mdiArea().subWindowList())
        sub->widget()->setAttribute(Qt::WA_DeleteOnClose);
}

} // namespace
