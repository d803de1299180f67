/*
 * Checks the finance ribbon commands: triggering the movement capture twice leaves one Finanzas
 * screen with its liabilities tab visible, while each chart command opens a window of its own
 * every time.
 */
#include "WiringFixture.h"

#include "finance/ui/Finanzas.h"
#include "finance/ui/Grafica.h"
#include "finance/ui/VentasVsCobranza.h"
#include "ui/BackgroundQuery.h"

#include <QTabWidget>

#include <gtest/gtest.h>

using namespace nopalia;

namespace {

// The ribbon opens the finance screen once and a new chart window each time.
class FinanceWiringTest : public test::WiringFixture
{};

TEST_F(FinanceWiringTest, FinanzasOpensOnceAndTheChartsOpenAWindowEachTime)
{
    trigger("cmdCapturaMovimientos");
    trigger("cmdCapturaMovimientos");
    const auto finanzas = opened<finance::TFrmFinanzas>();
    ASSERT_EQ(finanzas.size(), 1);
    EXPECT_EQ(finanzas[0]->windowTitle(), "Finanzas");
    EXPECT_TRUE(finanzas[0]->tabs()->isTabVisible(finance::TFrmFinanzas::TabMovPasivos));

    trigger("cmdGraficaVentas");
    trigger("cmdGraficaVentas");
    trigger("cmdVentasVsCobranza");
    const auto graficas = opened<finance::TFrmGrafica>();
    EXPECT_EQ(graficas.size(), 2);
    // Waiting for each window's background query lets it finish before the messages are checked
    // and before the fixture tears down.
    for (finance::TFrmGrafica* g : graficas)
        g->query().waitForFinished();
    for (finance::TFrmVentasVsCobranza* v : opened<finance::TFrmVentasVsCobranza>())
        v->query().waitForFinished();
    EXPECT_EQ(opened<finance::TFrmVentasVsCobranza>().size(), 1);
    EXPECT_TRUE(inst.messages.shown.isEmpty()) << inst.messages.shown.join(" | ").toStdString();
}

} // namespace
