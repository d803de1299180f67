#include "AppFixture.h"

#include "app/ui/BackgroundArea.h"
#include "app/ui/ScreenWiring.h"
#include "inventory/ui/Familias.h"
#include "inventory/ui/Productos.h"
#include "inventory/ui/Proveedores.h"
#include "pos/ui/BuscaProductos.h"
#include "pos/ui/QuickProd.h"
#include "pos/ui/Ventas.h"

#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QTimer>

#include <gtest/gtest.h>

using namespace nopalia;
using nopalia::test::Installation;

namespace {

// The ribbon's commands open the screens wired to them, as inner windows.
class ScreenWiringTest : public ::testing::Test
{
protected:
    ScreenWiringTest()
    {
        inst.pointIniAtTestDatabase();
        principal = inst.principal();
        app::wireScreens(*principal);
        principal->workstation().setIdUsuario(1);
        principal->activateFirstTime();
    }
    template <class Screen> int open() const
    {
        int n = 0;
        for (QMdiSubWindow* sub : principal->mdiArea().subWindowList())
            if (qobject_cast<Screen*>(sub->widget()))
                ++n;
        return n;
    }

    Installation inst;
    std::unique_ptr<app::TFrmPrincipal> principal;
};

TEST_F(ScreenWiringTest, EachSalesCommandOpensAnotherRegisterScreen)
{
    principal->command("cmdPantallaDeVentas")->trigger();
    principal->command("cmdPantallaDeVentas")->trigger();
    EXPECT_EQ(open<pos::TFrmVentas>(), 2);
}

TEST_F(ScreenWiringTest, TheQuickCatalogueOpensOnce)
{
    principal->command("cmdAjustes")->trigger();
    principal->command("cmdAjustes")->trigger();
    EXPECT_EQ(open<pos::TFrmQuickPRod>(), 1);
}

TEST_F(ScreenWiringTest, CatalogueScreensOpenAsTheirCommandsSay)
{
    principal->command("cmdProductos")->trigger();
    principal->command("cmdProductos")->trigger();
    principal->command("cmdFamilias")->trigger();
    principal->command("cmdFamilias")->trigger();
    principal->command("cmdProveedores")->trigger();
    EXPECT_EQ(open<inventory::TFrmProductos>(), 2);
    EXPECT_EQ(open<inventory::TFrmFamilias>(), 1);
    EXPECT_EQ(open<inventory::TFrmProveedores>(), 1);
}

TEST_F(ScreenWiringTest, TheCatalogueSearchOpensTheProductSearchOverIt)
{
    principal->command("cmdProductos")->trigger();
    inventory::TFrmProductos* screen = nullptr;
    for (QMdiSubWindow* sub : principal->mdiArea().subWindowList())
        if (auto* p = qobject_cast<inventory::TFrmProductos*>(sub->widget()))
            screen = p;
    ASSERT_NE(screen, nullptr);
    bool seen = false;
    QTimer::singleShot(0, [&seen] {
        if (auto* search =
                qobject_cast<pos::TFrmBuscaProductos*>(QApplication::activeModalWidget())) {
            seen = true;
            search->reject();
        }
    });
    emit screen->searchRequested(3);
    EXPECT_TRUE(seen);
}

} // namespace
