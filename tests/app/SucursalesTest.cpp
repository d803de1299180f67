/*
 * Tests branch storage and the two screens built on it, all against a TestDatabase: app::Branches
 * used directly, the TFrmSucursales editing grid, and the TFrmSelSucursal chooser. The fixture
 * gives the workstation its own connection from openAnother and seeds two branches, keeping their
 * ids in centro and norte. The screen tests drive the grid with synthetic key events from press.
 * ScriptedMessages supplies the confirmation answers and records in shown and asked what the
 * screen displayed. The chooser test runs each way of closing from a zero-delay timer, because
 * choose() does not return until the dialog closes.
 */
#include "TestDatabase.h"

#include "app/Branches.h"
#include "app/ui/SelSucursal.h"
#include "app/ui/Sucursales.h"
#include "data/Workstation.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

using namespace nopalia;
using nopalia::test::TestDatabase;

namespace {

// press sends a key press and then its release straight to the widget through
// QApplication::sendEvent, which is synchronous, so the widget has handled both events by the time
// press returns.
void press(QWidget* widget, int key)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &up);
}

class SucursalesTest : public ::testing::Test
{
protected:
    SucursalesTest() : ws(QStringLiteral("/tmp/"))
    {
        // The screens read and write through the workstation's connection, while the assertions
        // read back through database.db().
        ws.setCnn(database.openAnother());
        app::Branches branches(database.db());
        // centro is added first and norte second, so norte sits in grid row 1 in the tests below.
        centro = branches.add("Centro", "centro");
        norte = branches.add("Norte", "norte");
    }

    TestDatabase database;
    data::Workstation ws;
    ui::ScriptedMessages messages;
    int centro = 0;
    int norte = 0;
};

TEST_F(SucursalesTest, BranchesAreAddedChangedAndRemoved)
{
    app::Branches branches(database.db());
    // The braces give id, name and folder in that order, as the assertions on all() read them
    // back.
    branches.update({norte, "Norte 2", "n2"});
    branches.remove(centro);
    const auto all = branches.all();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all.first().id, norte);
    EXPECT_EQ(all.first().name, "Norte 2");
    EXPECT_EQ(all.first().folder, "n2");
}

TEST_F(SucursalesTest, ScreenSavesOnEnterAndDeletesAfterAsking)
{
    app::TFrmSucursales screen(ws, messages);
    screen.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(screen.windowTitle(), "Sucursales");
    QTableWidget* grid = screen.grid();
    // The grid opens with one row for each seeded branch.
    ASSERT_EQ(grid->rowCount(), 2);

    screen.show();
    screen.addButton()->click();
    ASSERT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->currentRow(), 2);
    EXPECT_TRUE(screen.focusWidget() == grid || grid->isAncestorOf(screen.focusWidget()));

    // An unnamed branch is not saved.
    press(grid, Qt::Key_Escape);
    grid->setFocus();
    // Column 0 holds the id, column 1 the name and column 2 the folder, as the later checks read
    // them.
    grid->item(2, 2)->setText("oriente");
    press(grid, Qt::Key_Return);
    // With the name cell still empty, Return only shows the name message; the count of 3 checked
    // below shows that the nameless row was not saved.
    EXPECT_EQ(messages.shown, QStringList{"Por favor captura el nombre de la sucursal"});

    grid->item(2, 1)->setText("Oriente");
    press(grid, Qt::Key_Return);
    const auto saved = app::Branches(database.db()).all();
    ASSERT_EQ(saved.size(), 3);
    EXPECT_EQ(saved.last().name, "Oriente");
    EXPECT_EQ(saved.last().folder, "oriente");
    // Once the row is saved, column 0 of the new row receives the id that the database assigned.
    EXPECT_EQ(grid->item(2, 0)->text().toInt(), saved.last().id);

    // Leaving an edited row saves it too.
    grid->setCurrentCell(0, 1);
    grid->item(0, 1)->setText("Centro Histórico");
    // Moving the current cell to row 1 is what saves the edit made in row 0.
    grid->setCurrentCell(1, 1);
    EXPECT_EQ(app::Branches(database.db()).all().first().name, "Centro Histórico");

    // The one queued answer refuses the first confirmation. The second click finds no queued
    // answer and the deletion goes ahead.
    messages.answers = {false};
    screen.deleteButton()->click();
    EXPECT_EQ(messages.asked.value(0), "Estas seguro de querer eliminar la sucursal?");
    EXPECT_EQ(app::Branches(database.db()).all().size(), 3);
    // The current row is 1, left there by the setCurrentCell call above, so it is norte's row that
    // is deleted.
    screen.deleteButton()->click();
    EXPECT_EQ(grid->rowCount(), 2);
    const auto left = app::Branches(database.db()).all();
    ASSERT_EQ(left.size(), 2);
    EXPECT_NE(left[0].id, norte);
    EXPECT_NE(left[1].id, norte);
}

TEST_F(SucursalesTest, ChooserHandsTheHighlightedBranchHoweverItCloses)
{
    app::TFrmSelSucursal chooser(ws, messages);
    EXPECT_EQ(chooser.windowTitle(), "Seleccionar Sucursal");
    const struct
    {
        const char* how;
        std::function<void()> close;
    } ways[] = {
        {"Enter",
         [&] {
             press(chooser.grid(), Qt::Key_Return);
         }},
        {"Escape",
         [&] {
             press(chooser.grid(), Qt::Key_Escape);
         }},
        {"close button",
         [&] {
             chooser.close();
         }},
        {"double click",
         [&] {
             emit chooser.grid()->cellDoubleClicked(1, 1);
         }},
    };
    // Each timer fires once choose() is waiting. It highlights row 1 (norte) and closes the
    // chooser in one of four ways, and every way must still return the highlighted branch.
    for (const auto& way : ways) {
        QTimer::singleShot(0, &chooser, [&] {
            chooser.grid()->setFocus();
            chooser.grid()->selectRow(1);
            way.close();
        });
        const auto chosen = chooser.choose();
        ASSERT_TRUE(chosen.has_value()) << way.how;
        EXPECT_EQ(chosen->id, norte) << way.how;
        EXPECT_EQ(chosen->name, "Norte") << way.how;
        EXPECT_FALSE(chooser.isVisible()) << way.how;
    }

    // Branches added since the last opening are offered.
    app::Branches(database.db()).add("Sur", "sur");
    // Rejecting from the timer lets choose() return, and the row count then shows that the grid
    // reloaded and now offers the branch added since the last opening.
    QTimer::singleShot(0, &chooser, [&] { chooser.reject(); });
    chooser.choose();
    EXPECT_EQ(chooser.grid()->rowCount(), 3);

    app::Branches(database.db()).remove(centro);
    app::Branches(database.db()).remove(norte);
    // Removing the two seeded branches leaves "Sur", so this statement empties the table; with no
    // branches left, choose() returns nullopt.
    database.db().exec("delete from tbl_App_Sucursales");
    QTimer::singleShot(0, &chooser, [&] { chooser.reject(); });
    EXPECT_EQ(chooser.choose(), std::nullopt);
}

} // namespace
