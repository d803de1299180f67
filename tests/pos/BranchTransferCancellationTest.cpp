/*
 * Posts branch transfers through pos::BranchTransfer on the fixture's connection, then cancels
 * them from a second register opened with t.openAnother(). The cancelling is done either directly
 * through pos::BranchTransferCancellation or through the TFrmHistTraspasos screen, with
 * ScriptedMessages giving the answers. Every check reads stock and row counts back from the
 * database, so each expectation covers what the cancellation wrote and not only what it returned.
 */
#include "PostingFixture.h"
#include "Register.h"

#include "data/Workstation.h"
#include "pos/BranchTransfer.h"
#include "pos/BranchTransferCancellation.h"
#include "pos/ui/HistTraspasos.h"
#include "ui/Messages.h"
#include "ui/RowsModel.h"

#include <QApplication>
#include <QPushButton>

using namespace nopalia;
using namespace nopalia::test;

namespace {

using BranchTransferCancellationTest = PostingFixture;

// Cable starts at 20 and sends 8, leaving 12. Two kits of 3 Foco each lower Foco by 6 to 94, while
// the kit's own stock stays at 5. Cancelling must undo exactly that: 20, 100 and 5, with the
// header and its lines deleted.
TEST_F(BranchTransferCancellationTest, GoodsComeBackAsTheTransferTookThemAndOnlyOnce)
{
    const int sucursal = int(db.insertRow("tbl_App_Sucursales", {{"Sucursal", "Norte"}}));
    const int unit = addProduct("Cable", 10, 20);
    const int part = addProduct("Foco", 2, 100);
    const int kit = addProduct("Kit luz", 30, 5, false, 3);
    db.insertRow("Tbl_App_Componentes", {{"Producto", kit}, {"Componente", part}, {"Cantidad", 3}});
    const auto note = pos::BranchTransfer(db).post(
        draft({line(unit, "Cable", 8, 10, 10), line(kit, "Kit luz", 2, 30, 30)}), sucursal);
    ASSERT_TRUE(note);
    ASSERT_DOUBLE_EQ(stock(part), 94);

    test::Register station(t.openAnother());
    pos::BranchTransferCancellation cancellation(station.ws());
    EXPECT_EQ(cancellation.lines(*note).size(), 2);
    EXPECT_EQ(cancellation.cancel(*note), QString());
    EXPECT_DOUBLE_EQ(stock(unit), 20);
    EXPECT_DOUBLE_EQ(stock(part), 100); // the components the transfer lowered
    EXPECT_DOUBLE_EQ(stock(kit), 5);
    EXPECT_EQ(count("Tbl_App_SaldosTraspasos"), 0);
    EXPECT_EQ(count("Tbl_App_KardexTraspasos"), 0);

    // A second cancel of the same note must report AlreadyCancelled and leave Cable at 20, so the
    // stock is not returned twice.
    EXPECT_EQ(cancellation.cancel(*note), pos::BranchTransferCancellation::AlreadyCancelled);
    EXPECT_DOUBLE_EQ(stock(unit), 20);
    EXPECT_EQ(pos::BranchTransferCancellation::question(*note),
              QStringLiteral("Estas seguro de querer cancelar el traspaso No. %1???").arg(*note));
}

TEST_F(BranchTransferCancellationTest, WithoutTheHistoryRightNothingIsCancelled)
{
    const int unit = addProduct("Cable", 10, 20);
    const auto note = pos::BranchTransfer(db).post(draft({line(unit, "Cable", 8, 10, 10)}), 1);
    const int cajero = int(
        db.insertRow("Tbl_App_Usuarios", {{"Nombre", "c"}, {"Usuario", "c"}, {"Activo", true}}));
    // This station signs in as the new cajero, which holds no permission rows. The cancel must
    // stop at the rights check, so Cable stays at 20 - 8 = 12 and the header remains.
    test::Register station(t.openAnother(), cajero);
    EXPECT_EQ(pos::BranchTransferCancellation(station.ws()).cancel(*note),
              data::Workstation::SinPermiso);
    EXPECT_DOUBLE_EQ(stock(unit), 12);
    EXPECT_EQ(count("Tbl_App_SaldosTraspasos"), 1);
}

TEST_F(BranchTransferCancellationTest, ScreenAsksFirstAndNoLeavesTheTransfer)
{
    const int unit = addProduct("Cable", 10, 20);
    // Both transfers take Cable: 20 - 1 - 8 = 11. Cancelling only the newest one therefore gives
    // 19.
    const auto older = pos::BranchTransfer(db).post(draft({line(unit, "Cable", 1, 10, 10)}), 1);
    const auto note = pos::BranchTransfer(db).post(draft({line(unit, "Cable", 8, 10, 10)}), 1);
    test::Register station(t.openAnother());
    ui::ScriptedMessages messages;
    pos::TFrmHistTraspasos screen(station.ws(), messages);
    ASSERT_EQ(screen.notes()->rowCount(), 2);
    EXPECT_EQ(screen.currentNote(), *note); // newest first
    EXPECT_EQ(screen.lines()->rowCount(), 1);

    // The first answer is No: the question for the current note is asked and both headers stay.
    messages.answers = {false};
    screen.cancelCurrent();
    EXPECT_EQ(messages.asked, QStringList{pos::BranchTransferCancellation::question(*note)});
    EXPECT_EQ(count("Tbl_App_SaldosTraspasos"), 2);

    // The test expects this second call to cancel the note and show Cancelled. The list is then
    // read again and lands on the older note.
    screen.cancelCurrent();
    EXPECT_EQ(messages.shown, QStringList{pos::BranchTransferCancellation::Cancelled});
    EXPECT_DOUBLE_EQ(stock(unit), 19);
    ASSERT_EQ(screen.notes()->rowCount(), 1);
    EXPECT_EQ(screen.currentNote(), *older);

    // Without the right the button is off.
    db.exec("delete from tbl_app_permisos where Usuario = 1 and Modulo = 92");
    pos::TFrmHistTraspasos without(station.ws(), messages);
    EXPECT_FALSE(without.cancelButton()->isEnabled());
}

} // namespace
