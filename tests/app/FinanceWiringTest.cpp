#include "AppFixture.h"

#include "app/ui/BackgroundArea.h"
#include "app/ui/Principal.h"
#include "app/ui/ScreenWiring.h"
#include "finance/ui/BackgroundQuery.h"
#include "finance/ui/Finanzas.h"
#include "finance/ui/Grafica.h"
#include "finance/ui/VentasVsCobranza.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace nopalia;

namespace {

// The ribbon opens the finance screen once and a new chart window each time.
class FinanceWiringTest : public ::testing::Test
{
protected:
    FinanceWiringTest()
    {
        inst.pointIniAtTestDatabase();
        principal = inst.principal();
        app::wireScreens(*principal);
        principal->workstation().setIdUsuario(1);
        principal->activateFirstTime();
        inst.messages.shown.clear();
    }
    template <class Screen> QList<Screen*> open() const
    {
        QList<Screen*> out;
        for (QMdiSubWindow* sub : principal->mdiArea().subWindowList())
            if (auto* s = qobject_cast<Screen*>(sub->widget()))
                out << s;
        return out;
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

TEST_F(FinanceWiringTest, FinanzasOpensOnceAndTheChartsOpenAWindowEachTime)
{
    trigger("cmdCapturaMovimientos");
    trigger("cmdCapturaMovimientos");
    const auto finanzas = open<finance::TFrmFinanzas>();
    ASSERT_EQ(finanzas.size(), 1);
    EXPECT_EQ(finanzas[0]->windowTitle(), "Finanzas");
    EXPECT_TRUE(finanzas[0]->tabs()->isTabVisible(finance::TFrmFinanzas::TabMovPasivos));

    trigger("cmdGraficaVentas");
    trigger("cmdGraficaVentas");
    trigger("cmdVentasVsCobranza");
    const auto graficas = open<finance::TFrmGrafica>();
    EXPECT_EQ(graficas.size(), 2);
    for (finance::TFrmGrafica* g : graficas)
        g->query().waitForFinished();
    for (finance::TFrmVentasVsCobranza* v : open<finance::TFrmVentasVsCobranza>())
        v->query().waitForFinished();
    EXPECT_EQ(open<finance::TFrmVentasVsCobranza>().size(), 1);
    EXPECT_TRUE(inst.messages.shown.isEmpty()) << inst.messages.shown.join(" | ").toStdString();
}

} // namespace
