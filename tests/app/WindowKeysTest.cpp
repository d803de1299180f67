/*
 * Drives the main window from WiringFixture with the keyboard and checks the keys of the inner MDI
 * windows and the help window. The fixture gives the window a fixed size, shows it and activates
 * it, so that QTest key events reach QApplication::focusWidget. Its destructor deletes any inner
 * windows still open. Tests open screens through trigger and then send keys, waiting briefly
 * afterwards because windows close only after the key event has been handled. The help test reads
 * and closes the modal help window from a delayed timer, because opening it blocks until it
 * closes.
 */
#include "WiringFixture.h"

#include "app/Commands.h"
#include "ui/HelpWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>

#include <functional>

#include <gtest/gtest.h>

using namespace nopalia;

namespace {

// The main window on a 1366 x 768 screen, driven by keyboard.
class WindowWalk : public test::WiringFixture
{
protected:
    WindowWalk()
    {
        principal->setGeometry(0, 0, 1366, 768);
        principal->show();
        QApplication::setActiveWindow(principal.get());
        // Key helpers aim at the focus widget, which exists only once the window is active, so the
        // fixture waits for activation before any test runs.
        EXPECT_TRUE(QTest::qWaitForWindowActive(principal.get()));
    }
    ~WindowWalk() override
    {
        // Inner windows are deleted in the derived destructor, which runs before the fixture's
        // principal member is destroyed.
        for (QMdiSubWindow* sub : principal->mdiArea().subWindowList())
            delete sub;
    }
};

TEST_F(WindowWalk, InnerWindowKeysCloseAndChangeWindowAndTheWindowMenuNamesThem)
{
    trigger("cmdCambiosMercancia");
    trigger("cmdCorteDeCaja");
    // CreationOrder puts the cmdCambiosMercancia window first and the cmdCorteDeCaja window last.
    QList<QMdiSubWindow*> subs = principal->mdiArea().subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(subs.size(), 2);
    QStringList menu;
    for (QAction* a : subs.first()->systemMenu()->actions())
        menu << a->text();
    const QString keys = menu.join(u'|');
    // The shortcut texts are matched as substrings of the joined system-menu entries, so the
    // modifier written before each key is not fixed.
    EXPECT_TRUE(keys.contains(QStringLiteral("+F4, Esc"))) << keys.toStdString();
    EXPECT_TRUE(keys.contains(QStringLiteral("+F6"))) << keys.toStdString();

    EXPECT_EQ(principal->mdiArea().activeSubWindow(), subs.last());
    // With two windows open, Ctrl+F6 moves activation from the newest window to the older one.
    QTest::keySequence(QApplication::focusWidget(), QKeySequence(Qt::CTRL | Qt::Key_F6));
    EXPECT_EQ(principal->mdiArea().activeSubWindow(), subs.first());
    QTest::keySequence(QApplication::focusWidget(), QKeySequence(Qt::CTRL | Qt::Key_F4));
    // The short wait lets the close requested by Ctrl+F4 finish before the list is read again.
    QTest::qWait(20);
    subs = principal->mdiArea().subWindowList();
    ASSERT_EQ(subs.size(), 1);
    // Esc in the cut, where no box wants it, closes it too.
    subs.first()->widget()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTest::qWait(20);
    EXPECT_TRUE(principal->mdiArea().subWindowList().isEmpty());
}

TEST_F(WindowWalk, EscLeavesAWindowWithUnsavedWork)
{
    trigger("cmdCorteDeCaja");
    ASSERT_EQ(principal->mdiArea().subWindowList().size(), 1);
    QWidget* screen = principal->mdiArea().subWindowList().first()->widget();
    // Marking the screen as modified makes Escape leave the window open.
    screen->setWindowModified(true);
    screen->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(principal->mdiArea().subWindowList().size(), 1);
}

TEST_F(WindowWalk, HelpFromTheMenuAndTheRibbonNamesTheKeysTheFolderAndSupport)
{
    // Help is opened in two ways in turn: through the menu command and through the ribbon's help
    // button.
    for (const auto& open : std::initializer_list<std::function<void()>>{
             [this] { principal->command("cmdAyudaSoporte")->trigger(); },
             [this] {
                 principal->ribbon().helpButton()->click();
             }}) {
        QString shown;
        // The 100 ms timer fires while the help window's modal loop is running. If the active
        // modal widget is not a HelpWindow, the lambda returns, shown stays empty and the checks
        // below fail.
        QTimer::singleShot(100, [&shown] {
            auto* help = qobject_cast<ui::HelpWindow*>(QApplication::activeModalWidget());
            if (!help)
                return;
            shown = help->findChild<QTextBrowser*>()->toPlainText();
            QTest::keyClick(help->focusWidget(), Qt::Key_Escape);
        });
        // open() returns only after the Escape sent from the timer has closed the help window.
        open();
        EXPECT_TRUE(
            shown.contains(QDir::toNativeSeparators(principal->workstation().CarpetaSistema())))
            << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("Ctrl+F4")));
        EXPECT_TRUE(shown.contains(QStringLiteral("soporte@")));
        // Opening help must not show any message box.
        EXPECT_TRUE(inst.messages.shown.isEmpty()) << inst.messages.shown.join(" | ").toStdString();
        EXPECT_FALSE(QApplication::activeModalWidget());
    }
}

} // namespace
