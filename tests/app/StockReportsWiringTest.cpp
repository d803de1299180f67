#include "AppFixture.h"

#include "app/ui/Principal.h"
#include "app/ui/ScreenWiring.h"
#include "pos/ui/BuscaProductos.h"
#include "reports/ui/RepBalanceGeneral.h"
#include "reports/ui/RepCatCompletoProds.h"
#include "reports/ui/RepCatalogoProductos.h"
#include "reports/ui/RepCompras.h"
#include "reports/ui/RepEtiquetasCB.h"
#include "reports/ui/RepFlujoEfectivo.h"
#include "reports/ui/RepInventarios.h"
#include "reports/ui/RepResurtido.h"
#include "reports/ui/RepTraspasos.h"

#include <QAction>
#include <QApplication>
#include <QMdiSubWindow>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace nopalia;
using nopalia::test::Installation;

namespace {

class StockReportsWiringTest : public ::testing::Test
{
protected:
    StockReportsWiringTest()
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

TEST_F(StockReportsWiringTest, EachCommandOpensItsScreenOnce)
{
    struct Case
    {
        const char* command;
        std::function<int()> count;
    };
    const QList<Case> cases = {
        {"cmdEtiquetasCodigoBarras",
         [this] {
             return open<reports::TFrmRepEtiquetasCB>();
         }},
        {"cmdRepCatalogoProductos",
         [this] {
             return open<reports::TFrmRepCatalogoProductos>();
         }},
        {"cmdRepInventarios",
         [this] {
             return open<reports::TFrmRepInventarios>();
         }},
        {"cmdRepResurtido",
         [this] {
             return open<reports::TFrmRepResurtido>();
         }},
        {"cmdRepCompras",
         [this] {
             return open<reports::TFrmRepCompras>();
         }},
        {"cmdRepFlujoEfectivo",
         [this] {
             return open<reports::TFrmRepFlujoEfectivo>();
         }},
        {"cmdRepBalanceGeneral",
         [this] {
             return open<reports::TFrmRepBalanceGeneral>();
         }},
        {"cmdRepTraspasos",
         [this] {
             return open<reports::TFrmRepTraspasos>();
         }},
        {"cmdRepCatCompletoProds",
         [this] {
             return open<reports::TFrmRepCatCompletoProds>();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        QAction* action = principal->command(QString::fromLatin1(c.command));
        ASSERT_NE(action, nullptr);
        action->trigger();
        action->trigger();
        EXPECT_EQ(c.count(), 1);
    }
}

TEST_F(StockReportsWiringTest, AnEmptyLabelCodeOpensTheProductSearch)
{
    principal->command(QStringLiteral("cmdEtiquetasCodigoBarras"))->trigger();
    reports::TFrmRepEtiquetasCB* screen = nullptr;
    for (QMdiSubWindow* sub : principal->mdiArea().subWindowList())
        if (auto* s = qobject_cast<reports::TFrmRepEtiquetasCB*>(sub->widget()))
            screen = s;
    ASSERT_NE(screen, nullptr);
    bool seen = false;
    QTimer::singleShot(0, [&seen] {
        if (auto* search =
                qobject_cast<pos::TFrmBuscaProductos*>(QApplication::activeModalWidget())) {
            seen = true;
            search->reject();
        }
    });
    emit screen->searchRequested(pos::BuscaEtiquetasReportes);
    EXPECT_TRUE(seen);
}

} // namespace
