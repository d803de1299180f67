/*
 * Builds tickets through Ticket, turns them into a SaleDraft with draftFromTicket, and posts them
 * as cash sales through SalePosting on a second connection. It then reads the stored sale: Kardex
 * lines found by note number in Saldo, the Saldos header, and product or warehouse stock. Each
 * test checks that prices, totals, discount text, customer and stock movements match what the
 * ticket showed.
 */
#include "PosFixture.h"
#include "Register.h"

#include "pos/SalePosting.h"
#include "pos/Ticket.h"
#include "pos/TicketDraft.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace nopalia;
using namespace nopalia::test;
using core::Money;
using pos::Ticket;

namespace {

// From the counter's ticket to the rows of the sale: what the cashier saw is
// what is stored.
class TicketDraftTest : public ::testing::Test
{
protected:
    // Every ticket uses a 16 % IVA rate, which the worked prices below depend on.
    Ticket ticket() { return Ticket(db(), {core::Rate::percent(16), false}); }
    data::Connection& db() { return t.db(); }
    // Product codes are passed to AgregaProducto as the id in decimal text.
    static QString code(qint64 id) { return QString::number(id); }

    // Posts the ticket as cash paid in full; its note number.
    int post(const Ticket& tk)
    {
        // The draft is built with the Mexican Spanish locale, the same one later used to format
        // the expected InfoDescuento text.
        const pos::SaleDraft draft = pos::draftFromTicket(tk, db(), locale);
        pos::Payment pay;
        // Cash equal to the draft total pays the note in full. A refusal is reported through
        // EXPECT_TRUE and gives note 0.
        pay.cash = draft.totalTicket;
        const pos::PostingOutcome out =
            pos::SalePosting(counter).post(draft, pay, pos::SaleKind::Efectivo);
        EXPECT_TRUE(out.posted()) << out.refusal.toStdString();
        return out.posted() ? out.sale->noteNumber : 0;
    }
    data::Rows lines(int note)
    {
        // A sale's lines are the Kardex rows whose Saldo holds the note number, returned in
        // insertion order.
        return db().query("select * from Tbl_App_Kardex where Saldo = ? order by Id", {note});
    }
    double stock(qint64 id)
    {
        return db()
            .scalar("select Existencia from Tbl_App_Productos where Id = ?", {id})
            .toDouble();
    }

    TestDatabase t;
    QLocale locale{QLocale::Spanish, QLocale::Mexico};
    // Declared after t so that the test database exists before the register opens its own
    // connection to it.
    Register counter{t.openAnother()};
};

TEST_F(TicketDraftTest, APriceTypedWithIvaIsShownAndStoredAsTyped)
{
    // No four-decimal net price gives back 12.35 with 16 %: the ticket keeps
    // the typed amount itself, so a thousand units are 12,350.00 on the
    // screen and in the stored sale, not 12,350.10.
    const qint64 id =
        addProduct(db(), {.precio1 = pesos("10"), .existencia = 5000, .grabable = true});
    Ticket tk = ticket();
    ASSERT_TRUE(tk.AgregaProducto(code(id), "1000").added());
    tk.setPriceAsShown(0, pesos("12.35"));
    EXPECT_EQ(tk.lines()[0].shownPrice, pesos("12.35"));
    EXPECT_EQ(tk.TotalTicket(), pesos("12350"));
    const data::Rows rows = lines(post(tk));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].money("Precio"), pesos("12.35"));
    // 12.35 / 1.16 is 10.64655…, stored rounded to 10.6466. The subtotal still comes from the
    // shown price: 1000 x 12.35 = 12,350.
    EXPECT_EQ(rows[0].money("PrecioSIVA"), pesos("10.6466"));
    EXPECT_EQ(rows[0].money("Subtotal"), pesos("12350"));
    // 1000 x 12.35 / 1.16 x 0.16, exactly 1,703.4483 to the ten-thousandth.
    EXPECT_EQ(rows[0].money("TotalIVA"), pesos("1703.4483"));
}

TEST_F(TicketDraftTest, PricesAsStoredFromWhatTheTicketShows)
{
    const struct
    {
        const char* name;
        int discount; // 0: none in force
        const char* precio1;
        bool grabable;
        const char* precioSIVA;
        const char* precio;
        const char* especial; // nullptr: not stored
    } cases[] = {
        {"10 % over net 100 with IVA", 10, "100", true, "90", "104.40", "100"},
        {"sold at Precio1 with IVA", 0, "25", true, "25", "29", nullptr},
        {"sold at Precio1 without IVA", 0, "18.50", false, "18.50", "18.50", nullptr},
        {"10 % without IVA", 10, "50", false, "45", "45", "50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 id = addProduct(db(), {.precio1 = pesos(c.precio1), .grabable = c.grabable});
        Ticket tk = ticket();
        // A zero discount creates no offer row, so the header's Descuento must be 0 and
        // InfoDescuento null.
        if (c.discount) {
            const int offer = int(db().insertRow(
                "Tbl_App_Descuentos", {{"Nombre", "Oferta"}, {"Descuento", c.discount}}));
            tk.AplicaDescuento(offer);
        }
        ASSERT_TRUE(tk.AgregaProducto(code(id), "2").added());
        const int note = post(tk);
        const data::Rows rows = lines(note);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].toInt("Codigo"), id);
        EXPECT_DOUBLE_EQ(rows[0].real("Cantidad"), 2);
        EXPECT_EQ(rows[0].money("PrecioSIVA"), pesos(c.precioSIVA));
        EXPECT_EQ(rows[0].money("Precio"), pesos(c.precio));
        EXPECT_EQ(rows[0].money("Subtotal"), pesos(c.precio).times(core::Quantity::fromWhole(2)));
        // The line's Total carries the whole ticket total, which is the same figure as the
        // header's Total.
        EXPECT_EQ(rows[0].money("Total"), tk.TotalTicket());
        if (c.especial)
            EXPECT_EQ(rows[0].money("PrecioEspecial"), pesos(c.especial));
        else
            EXPECT_TRUE(rows[0].isNull("PrecioEspecial"));

        const data::Row header =
            db().query("select * from Tbl_App_Saldos where Id = ?", {note}).first();
        EXPECT_EQ(header.money("Total"), tk.TotalTicket());
        EXPECT_EQ(header.toInt("Descuento"), c.discount);
        if (c.discount)
            EXPECT_EQ(header.text("InfoDescuento"), u'-' + tk.TotalDescuento().format(locale));
        else
            EXPECT_TRUE(header.isNull("InfoDescuento"));
        // Stock falls from the product's starting 100 by the 2 units sold, to 98.
        EXPECT_DOUBLE_EQ(stock(id), 98);
    }
}

TEST_F(TicketDraftTest, KitGenericLineAndCustomerReachTheirRows)
{
    const qint64 tornillo = addProduct(db(), {.nombre = "Tornillo", .existencia = 50});
    const qint64 tuerca = addProduct(db(), {.nombre = "Tuerca", .existencia = 50});
    // Type 3 with component rows makes a kit that sells through its parts: 4 screws and 2 nuts per
    // kit.
    const qint64 kit =
        addProduct(db(), {.nombre = "Juego", .precio1 = pesos("30"), .existencia = 0, .tipo = 3});
    db().insertRow("Tbl_App_Componentes",
                   {{"Producto", kit}, {"Componente", tornillo}, {"Cantidad", 4}});
    db().insertRow("Tbl_App_Componentes",
                   {{"Producto", kit}, {"Componente", tuerca}, {"Cantidad", 2}});
    const int cliente = int(db().insertRow("Tbl_App_Clientes", {{"Nombre", "Tere"}}));

    Ticket tk = ticket();
    tk.setIdCliente(cliente);
    ASSERT_TRUE(tk.AgregaProducto(code(kit), "1.5").added());
    // Code "0" adds a generic line, which is then renamed and priced 12.50, so 3 x 12.50 = 37.50.
    ASSERT_EQ(tk.AgregaProducto("0", "3").kind, pos::AddOutcome::Kind::GenericAdded);
    tk.setLineName(1, "Servicio de armado");
    tk.setPriceAsShown(1, pesos("12.50"));
    const int note = post(tk);

    const data::Rows rows = lines(note);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toInt("Codigo"), kit);
    EXPECT_DOUBLE_EQ(rows[0].real("Cantidad"), 1.5);
    // 1.5 kits at 30 give 45. They take 1.5 x 4 = 6 screws (50 to 44) and 1.5 x 2 = 3 nuts (50 to
    // 47), and the kit's own stock stays 0.
    EXPECT_EQ(rows[0].money("Subtotal"), pesos("45"));
    EXPECT_EQ(rows[1].toInt("Codigo"), 0);
    EXPECT_EQ(rows[1].text("Nombre"), "Servicio de armado");
    EXPECT_EQ(rows[1].money("Precio"), pesos("12.50"));
    EXPECT_EQ(rows[1].money("Subtotal"), pesos("37.50"));
    // The header's total and the first line's Total are compared as text, so both must hold the
    // same stored value.
    EXPECT_EQ(db().scalar("select Total from Tbl_App_Saldos where Id = ?", {note}).toString(),
              db().scalar("select Total from Tbl_App_Kardex where Id = ?", {rows[0].toInt("Id")})
                  .toString());
    EXPECT_EQ(db().scalar("select Cliente from Tbl_App_Saldos where Id = ?", {note}).toInt(),
              cliente);
    // The kit sells through its components; the generic line moves nothing.
    EXPECT_DOUBLE_EQ(stock(tornillo), 44);
    EXPECT_DOUBLE_EQ(stock(tuerca), 47);
    EXPECT_DOUBLE_EQ(stock(kit), 0);
}

TEST_F(TicketDraftTest, TickedWarehouseIsTheStockThatGoesDown)
{
    const qint64 cemento = addProduct(db(), {.nombre = "Cemento", .existencia = 40});
    const int bodega = int(db().insertRow("tbl_app_almacenes", {{"Almacen", "Bodega"}}));
    db().insertRow("tbl_app_existencias",
                   {{"Producto", cemento}, {"Almacen", bodega}, {"Existencia", 10.0}});

    Ticket tk = ticket();
    // With the warehouse ticked, the draft carries its id and the 4 units come out of the
    // warehouse stock (10 to 6), leaving the main stock at 40.
    tk.setWarehouse({true, bodega});
    ASSERT_TRUE(tk.AgregaProducto(code(cemento), "4").added());
    EXPECT_EQ(pos::draftFromTicket(tk, db(), locale).warehouseId, bodega);
    post(tk);
    EXPECT_DOUBLE_EQ(db().scalar("select Existencia from tbl_app_existencias where Producto = ? "
                                 "and Almacen = ?",
                                 {cemento, bodega})
                         .toDouble(),
                     6);
    EXPECT_DOUBLE_EQ(stock(cemento), 40);

    // Unticked, the main store sells.
    Ticket main = ticket();
    // Unticked, the draft has no warehouse id, even though one is set, and the main stock falls
    // from 40 to 39.
    main.setWarehouse({false, bodega});
    ASSERT_TRUE(main.AgregaProducto(code(cemento), "1").added());
    EXPECT_FALSE(pos::draftFromTicket(main, db(), locale).warehouseId);
    post(main);
    EXPECT_DOUBLE_EQ(stock(cemento), 39);
}

} // namespace
