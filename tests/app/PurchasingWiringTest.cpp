/*
 * Triggers the purchasing ribbon commands on the wired main window and counts the open screens.
 * Two triggers of the purchases command still leave one purchases screen, the order and payables
 * commands open one screen each, and no message may be shown.
 */
#include "WiringFixture.h"

#include "purchasing/ui/Compras.h"
#include "purchasing/ui/CuentasxPagar.h"
#include "purchasing/ui/OrdenDeCompra.h"

#include <gtest/gtest.h>

using namespace nopalia;

namespace {

// The purchasing commands of the ribbon open their screens.
class PurchasingWiringTest : public test::WiringFixture
{};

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
