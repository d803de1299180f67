/*
 * Drives the Familias and Proveedores catalogue screens through their shared grid widget. Key
 * presses and typed cells must reach the database, and every refusal or confirmation must go
 * through the scripted message seam. The fixture gives the workstation its own second connection
 * to the test database and signs in user 1. Each test then reads the tables directly rather than
 * trusting what the grid shows.
 */
#include "TestDatabase.h"
#include "data/Workstation.h"
#include "inventory/CatalogueTexts.h"
#include "inventory/ui/CatalogueGrid.h"
#include "inventory/ui/Familias.h"
#include "inventory/ui/Proveedores.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace nopalia;
namespace texts = inventory::texts;

class GridScreens : public ::testing::Test
{
protected:
    GridScreens()
    {
        ws.setCnn(database.openAnother());
        ws.setIdUsuario(1);
    }
    // Selects the cell first so the grid treats that row as current, then writes the item text
    // directly. The cell must already hold an item, because item() is dereferenced without a
    // check.
    void type(QTableWidget* grid, int row, int column, const QString& text)
    {
        grid->setCurrentCell(row, column);
        grid->item(row, column)->setText(text);
    }

    test::TestDatabase database;
    QTemporaryDir folder;
    // The workstation takes its path from folder, which is declared just above. Members initialise
    // in declaration order, so moving folder below this line would hand it an unset path.
    data::Workstation ws{folder.path() + QStringLiteral("/")};
    ui::ScriptedMessages messages;
};

TEST_F(GridScreens, EnterSavesTheFamilyRowAndABadPercentageIsExplained)
{
    inventory::TFrmFamilias screen(ws, messages);
    // The screen lives on the stack, so delete-on-close is turned off to keep a close from
    // deleting it.
    screen.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(screen.windowTitle(), "Familias");
    screen.show();
    screen.activateWindow();
    // Key clicks are only delivered reliably to the active window, so the test stops here if
    // activation fails.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&screen));
    QTableWidget* grid = screen.grid()->grid();
    screen.grid()->addRow();
    // Escape is sent before typing so the cells are filled through their items by type(), not
    // through an editor addRow may have opened.
    QTest::keyClick(grid, Qt::Key_Escape);
    type(grid, 0, 1, "Ferretería");
    type(grid, 0, 2, "veinte");
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Return);
    // "veinte" is not a whole number, so Enter explains the refusal once, and column 0 stays empty
    // because nothing was stored.
    EXPECT_EQ(messages.shown, QStringList{texts::notAWholeNumber("Porcentaje")});
    EXPECT_TRUE(grid->item(0, 0)->text().isEmpty());

    type(grid, 0, 2, "20");
    QTest::keyClick(grid, Qt::Key_Return);
    // The count staying at 1 shows the second Enter raised no new message.
    EXPECT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(database.db()
                  .scalar("select Porcentaje from tbl_app_familias where Nombre = ?",
                          {QStringLiteral("Ferretería")})
                  .toInt(),
              20);
    EXPECT_FALSE(grid->item(0, 0)->text().isEmpty());

    // Enter inside the cell being typed saves too.
    grid->setCurrentCell(0, 1);
    grid->editItem(grid->item(0, 1));
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "Tlapaleria");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the grid closes its editor on the next turn
    // The query has no filter, so it relies on the table holding this single row. That means the
    // edit changed the saved row instead of adding another.
    EXPECT_EQ(database.db().scalar("select Nombre from tbl_app_familias").toString(), "Tlapaleria");
}

TEST_F(GridScreens, DeletingASupplierAsksFirst)
{
    database.db().insertRow("tbl_app_proveedores", {{"Nombre", QStringLiteral("Bimbo")}});
    inventory::TFrmProveedores screen(ws, messages);
    screen.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(screen.windowTitle(), "Proveedores y Vendedores");
    QTableWidget* grid = screen.grid()->grid();
    ASSERT_EQ(grid->rowCount(), 1);
    grid->setCurrentCell(0, 1);
    // Answers are consumed in order: the first removal is declined and the second is accepted.
    messages.answers = {false, true};
    screen.grid()->removeCurrentRow();
    EXPECT_EQ(messages.asked, QStringList{texts::ConfirmDeleteSupplier});
    EXPECT_EQ(grid->rowCount(), 1);
    screen.grid()->removeCurrentRow();
    EXPECT_EQ(grid->rowCount(), 0);
    EXPECT_EQ(database.db().scalar("select count(*) from tbl_app_proveedores").toInt(), 0);
}

} // namespace
