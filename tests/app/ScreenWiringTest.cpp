/*
 * Tests that the main window's commands open the screens wired to them, using the main window set
 * up by WiringFixture. Some tests trigger commands and compare how many inner windows of a screen
 * type are open. Another checks that the product catalogue's search signal brings up the product
 * search dialog. Others check that unwired commands show the not-available message, and that no
 * visible window, modal dialog or inner window has a mnemonic that does nothing. The rest check
 * that F10 key tips reach every ribbon page and command, and that the withdrawal and cut screens
 * open unmaximized and centred. Modal dialogs are reached by timers that fire inside the dialogs'
 * own event loops.
 */
#include "Mnemonics.h"
#include "WiringFixture.h"

#include "app/Commands.h"
#include "app/ui/BackgroundArea.h"
#include "app/ui/Principal.h"
#include "app/ui/Ribbon.h"
#include "app/ui/ScreenWiring.h"
#include "inventory/ui/Familias.h"
#include "inventory/ui/Productos.h"
#include "inventory/ui/Proveedores.h"
#include "pos/ui/BuscaProductos.h"
#include "pos/ui/QuickProd.h"
#include "pos/ui/Ventas.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace nopalia;

namespace {

// The ribbon's commands open the screens wired to them, as inner windows.
class ScreenWiringTest : public test::WiringFixture
{};

TEST_F(ScreenWiringTest, EachSalesCommandOpensAnotherRegisterScreen)
{
    principal->command("cmdPantallaDeVentas")->trigger();
    principal->command("cmdPantallaDeVentas")->trigger();
    // Each trigger of the register command opens a new screen, so two triggers give two.
    EXPECT_EQ(open<pos::TFrmVentas>(), 2);
}

TEST_F(ScreenWiringTest, TheQuickCatalogueOpensOnce)
{
    principal->command("cmdAjustes")->trigger();
    principal->command("cmdAjustes")->trigger();
    // Unlike the register, the quick catalogue opens at most once: a second trigger does not add a
    // window.
    EXPECT_EQ(open<pos::TFrmQuickPRod>(), 1);
}

TEST_F(ScreenWiringTest, CatalogueScreensOpenAsTheirCommandsSay)
{
    principal->command("cmdProductos")->trigger();
    principal->command("cmdProductos")->trigger();
    principal->command("cmdFamilias")->trigger();
    principal->command("cmdFamilias")->trigger();
    principal->command("cmdProveedores")->trigger();
    // Products opens a new screen each time, while families and suppliers stay at one.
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
    // The zero-delay timer is queued before the emit. The search dialog runs modally inside the
    // slot, so the timer fires in its event loop, finds it as the active modal widget and rejects
    // it, which lets emit return. If no dialog appears, the timer fires only after the check and
    // seen stays false.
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

TEST_F(ScreenWiringTest, ACommandWithoutItsScreenSaysSoInsteadOfDoingNothing)
{
    int notYet = 0;
    for (const app::CommandDef& def : app::mainCommands()) {
        QAction* action = principal->command(def.id);
        // Submenus, disabled commands and wired commands are left out. Only enabled commands with
        // no screen are triggered.
        if (action->menu() || !action->isEnabled() ||
            action->property(app::TFrmPrincipal::WiredProperty).toBool())
            continue;
        inst.messages.shown.clear();
        action->trigger();
        EXPECT_EQ(inst.messages.shown, QStringList({app::TFrmPrincipal::NotAvailableYet}))
            << def.id.toStdString();
        ++notYet;
    }
    // At least one such command must exist; otherwise the loop would pass without checking
    // anything.
    EXPECT_GT(notYet, 0);
}

TEST_F(ScreenWiringTest, NoWindowHasAMnemonicThatDoesNothing)
{
    principal->resize(1366, 768);
    principal->show();
    QStringList faults;
    // Modal dialogs are looked at, then closed, as they come up.
    QTimer closer;
    // Every 5 ms the timer looks for an active modal dialog, records its faulty mnemonics and
    // rejects it. This lets each trigger below return and the loop go on.
    QObject::connect(&closer, &QTimer::timeout, [&faults] {
        if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            for (const QString& f : test::mnemonicsThatDoNothing(modal))
                faults << modal->windowTitle() + ": " + f;
            modal->reject();
        }
    });
    closer.start(5);
    for (const app::CommandDef& def : app::mainCommands()) {
        QAction* action = principal->command(def.id);
        if (action->menu() || !action->isEnabled() ||
            !action->property(app::TFrmPrincipal::WiredProperty).toBool() ||
            def.id.startsWith("cmdColor") || def.id == "cmdFondoSeleccionar")
            continue;
        action->trigger();
    }
    closer.stop();
    // Non-modal top-level windows still showing after every command are checked too, except the
    // main window itself.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != principal.get())
            for (const QString& f : test::mnemonicsThatDoNothing(w))
                faults << w->windowTitle() + ": " + f;
    int screens = 0;
    for (QMdiSubWindow* sub : principal->mdiArea().subWindowList()) {
        ++screens;
        for (const QString& f : test::mnemonicsThatDoNothing(sub))
            faults << sub->windowTitle() + ": " + f;
    }
    // More than five inner windows must have opened, so the mnemonic check covered real screens.
    EXPECT_GT(screens, 5);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(" | ").toStdString();
    inst.messages.answers.clear();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != principal.get())
            w->close();
}

TEST_F(ScreenWiringTest, TheRibbonIsReachedByKeyTips)
{
    principal->resize(1366, 768);
    principal->show();
    QApplication::setActiveWindow(principal.get());
    // Key events only reach the ribbon once the main window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(principal.get()));
    app::Ribbon* ribbon = principal->findChild<app::Ribbon*>();
    ASSERT_NE(ribbon, nullptr);
    principal->setFocus();
    QTest::keyClick(principal.get(), Qt::Key_F10);
    ASSERT_TRUE(ribbon->keyTipsShown());
    EXPECT_EQ(ribbon->pageTip(0), u'V');
    // Every page and every command of a page has a letter of its own.
    QSet<QChar> pages;
    for (int i = 0; i < ribbon->pageCount(); ++i)
        pages.insert(ribbon->pageTip(i));
    // The set equals the page count only when no two pages share a letter.
    EXPECT_EQ(pages.size(), ribbon->pageCount());
    QHash<QString, QSet<QChar>> perPage;
    for (const app::CommandDef& def : app::mainCommands())
        if (def.place == app::CommandPlace::Ribbon) {
            const QChar tip = ribbon->commandTip(principal->command(def.id));
            EXPECT_FALSE(tip.isNull()) << def.id.toStdString();
            // Letters are gathered per page, so a command may reuse a letter used on another page
            // but not one used on its own page.
            EXPECT_FALSE(perPage[def.page].contains(tip)) << def.id.toStdString();
            perPage[def.page].insert(tip);
        }

    // Starting on page 1, pressing V must switch to page 0. Then the register command's own letter
    // opens the register screen and hides the tips.
    ribbon->setCurrentPage(1);
    QTest::keyClick(ribbon, Qt::Key_V);
    EXPECT_EQ(ribbon->currentPage(), 0);
    const QChar ventas = ribbon->commandTip(principal->command("cmdPantallaDeVentas"));
    QTest::keyClicks(ribbon, QString(ventas));
    EXPECT_FALSE(ribbon->keyTipsShown());
    EXPECT_EQ(open<pos::TFrmVentas>(), 1);

    // Esc backs out one step at a time.
    QTest::keyClick(principal.get(), Qt::Key_F10);
    QTest::keyClick(ribbon, Qt::Key_I);
    EXPECT_EQ(ribbon->currentPage(), 1);
    QTest::keyClick(ribbon, Qt::Key_Escape);
    EXPECT_TRUE(ribbon->keyTipsShown());
    QTest::keyClick(ribbon, Qt::Key_Escape);
    EXPECT_FALSE(ribbon->keyTipsShown());
}

TEST_F(ScreenWiringTest, WithdrawalAndCutOpenAtTheirSizeCentredOverTheRegister)
{
    principal->resize(1366, 768);
    principal->show();
    principal->command("cmdPantallaDeVentas")->trigger();
    for (const char* id : {"cmdRetiroEfectivo", "cmdCorteDeCaja"}) {
        principal->command(id)->trigger();
        QMdiSubWindow* sub = principal->mdiArea().activeSubWindow();
        ASSERT_NE(sub, nullptr) << id;
        EXPECT_FALSE(sub->isMaximized()) << id;
        const QRect area = principal->mdiArea().viewport()->rect();
        // The window must be narrower than three quarters of the viewport, and its centre must be
        // within 2 pixels of the viewport's centre horizontally.
        EXPECT_LT(sub->width(), area.width() * 3 / 4) << id;
        EXPECT_LE(qAbs(sub->geometry().center().x() - area.center().x()), 2) << id;
    }
}

} // namespace
