#include "AppFixture.h"

#include "app/ui/BackgroundArea.h"
#include "app/ui/Principal.h"
#include "app/ui/ScreenWiring.h"
#include "purchasing/ui/Compras.h"
#include "purchasing/ui/CuentasxPagar.h"
#include "purchasing/ui/OrdenDeCompra.h"

#include <QAction>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

using namespace nopalia;

namespace {

// The purchasing commands of the ribbon open their screens.
class PurchasingWiringTest : public ::testing::Test
{
protected:
    PurchasingWiringTest()
    {
        inst.pointIniAtTestDatabase();
        principal = inst.principal();
        app::wireScreens(*principal);
        principal->workstation().setIdUsuario(1);
        principal->activateFirstTime();
        inst.messages.shown.clear();
    }
    template <class Screen> int open() const
    {
        int n = 0;
        for (QMdiSubWindow* sub : principal->mdiArea().subWindowList())
            if (qobject_cast<Screen*>(sub->widget()))
                ++n;
        return n;
    }
    void trigger(const char* id)
    {
        QAction* command = principal->command(QString::fromLatin1(id));
        ASSERT_NE(command, nullptr) << id;
        EXPECT_TRUE(command->property(app::TFrmPrincipal::WiredProperty).toBool()) << id;
        command->trigger();
    }

    test::Installation inst;
    std::unique_ptr<app::TFrmPrincipal> principal;
};

TEST_F(PurchasingWiringTest, PurchasesOpenOnceOrdersAndPayablesEachTime)
{
    trigger("cmdCapturaCompras");
    trigger("cmdCapturaCompras");
    EXPECT_EQ(open<purchasing::TFrmCompras>(), 1);
    trigger("cmdOrdenDeCompra");
    trigger("cmdCuentasPorPagar");
    EXPECT_EQ(open<purchasing::TFrmOrdenDeCompra>(), 1);
    EXPECT_EQ(open<purchasing::TFrmCuentasxPagar>(), 1);
    EXPECT_TRUE(inst.messages.shown.isEmpty()) << inst.messages.shown.join(" | ").toStdString();
}

} // namespace
