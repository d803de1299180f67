#include "PostingFixture.h"
#include "Register.h"

#include "data/Workstation.h"
#include "pos/BranchTransfer.h"
#include "pos/BranchTransferCancellation.h"

using namespace nopalia;
using namespace nopalia::test;

namespace {

using BranchTransferCancellationTest = PostingFixture;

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
    test::Register station(t.openAnother(), cajero);
    EXPECT_EQ(pos::BranchTransferCancellation(station.ws()).cancel(*note),
              data::Workstation::SinPermiso);
    EXPECT_DOUBLE_EQ(stock(unit), 12);
    EXPECT_EQ(count("Tbl_App_SaldosTraspasos"), 1);
}

} // namespace
