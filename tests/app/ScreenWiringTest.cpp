#include "AppFixture.h"

#include "app/ui/BackgroundArea.h"
#include "app/ui/ScreenWiring.h"
#include "pos/ui/QuickProd.h"
#include "pos/ui/Ventas.h"

#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>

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

} // namespace
