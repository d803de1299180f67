/*
 * Checks what pos::BranchTransfer::post writes: one Tbl_App_SaldosTraspasos header, one
 * Tbl_App_KardexTraspasos row per draft line, and stock taken from plain products and from a kit's
 * components.
 */
#include "PostingFixture.h"

#include "pos/BranchTransfer.h"

using namespace nopalia;
using namespace nopalia::test;

namespace {

using BranchTransferTest = PostingFixture;

TEST_F(BranchTransferTest, WritesNoteAndLinesAndLowersMainStore)
{
    const int sucursal = int(db.insertRow("tbl_App_Sucursales", {{"Sucursal", "Norte"}}));
    const int unit = addProduct("Cable", 10, 5, false, 1, 6);
    const int part = addProduct("Foco", 2, 100);
    const int kit = addProduct("Kit luz", 30, 0, false, 3);
    db.insertRow("Tbl_App_Componentes", {{"Producto", kit}, {"Componente", part}, {"Cantidad", 3}});
    auto d = draft({line(unit, "Cable", 8, 10, 9), line(kit, "Kit luz", 2, 30, 27)});
    d.discountPercent = 10;
    d.warehouseId = 1; // transfers always leave the main store

    // Cable goes from 5 to 5 - 8 = -3. Each kit takes 3 Foco, so 2 kits lower Foco from 100 to 94
    // and leave the kit's own stock at 0.
    const auto note = pos::BranchTransfer(db).post(d, sucursal);
    ASSERT_TRUE(note.has_value());
    // The header stores the branch Id in Cliente and is written as a non-credit Venta with no
    // cash.
    const auto h = db.query("select * from Tbl_App_SaldosTraspasos").first();
    EXPECT_EQ(h.toInt("Id"), *note);
    EXPECT_EQ(h.toInt("Cliente"), sucursal);
    EXPECT_EQ(h.money("Total"), d.totalTicket);
    EXPECT_EQ(h.toInt("Descuento"), 10);
    EXPECT_EQ(h.text("Tipo"), "Venta");
    EXPECT_FALSE(h.boolean("Credito"));
    EXPECT_EQ(h.money("Efectivo"), pesos(0));

    const auto rows = db.query("select * from Tbl_App_KardexTraspasos order by Id");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toInt("Codigo"), unit);
    EXPECT_EQ(rows[0].toInt("Saldo"), *note);
    EXPECT_EQ(rows[0].money("Precio"), pesos(9));
    // Subtotal is quantity times the line price: 8 × 9 = 72.
    EXPECT_EQ(rows[0].money("Subtotal"), pesos(72));
    EXPECT_EQ(rows[0].money("Costo"), pesos(6));
    EXPECT_EQ(rows[0].toInt("Proveedor"), 7);
    EXPECT_DOUBLE_EQ(stock(unit), -3); // no floor at zero
    EXPECT_DOUBLE_EQ(stock(part), 94);
    EXPECT_DOUBLE_EQ(stock(kit), 0);
}

TEST_F(BranchTransferTest, EmptyTicketSendsNothing)
{
    // A default SaleDraft has no lines, so post returns no value and writes no header.
    EXPECT_FALSE(pos::BranchTransfer(db).post(pos::SaleDraft{}, 1).has_value());
    EXPECT_EQ(count("Tbl_App_SaldosTraspasos"), 0);
}

} // namespace
