/*
 * Tests pos::Checkout's price-rights checks, sale posting with its printed notes, and transfers.
 * Every print job is captured in a RecordingPrinter for inspection. The workstation runs as user 1
 * on its own connection, with a sale printer set in memory. Rights are removed mid-test by
 * deleting user 1's row for a module in tbl_app_permisos. A test therefore starts with the
 * fixture's rights and drops only the ones it checks.
 */
#include "PostingFixture.h"

#include "data/Workstation.h"
#include "pos/Checkout.h"

#include <QDir>

using namespace nopalia;
using namespace nopalia::test;
using pos::Checkout;

namespace {

class CheckoutPostingTest : public PostingFixture
{
protected:
    CheckoutPostingTest()
    {
        // A second connection, separate from the fixture's db, so postings go through the
        // workstation like at a real register.
        ws.setCnn(t.openAnother());
        ws.setIdUsuario(1);
        // Gives transfer previews a printer name to report.
        ws.settings().setInMemory(data::Setting::ImpresoraVenta, "Ticketera");
    }
    void revoke(int modulo)
    {
        // The revoke lasts for the rest of the test, so later checks run without that right.
        db.exec("delete from tbl_app_permisos where Usuario = 1 and Modulo = ?", {modulo});
    }
    // Declared before checkout, which is built from ws and printer, because members initialise in
    // declaration order.
    data::Workstation ws{QDir::tempPath() + "/"};
    RecordingPrinter printer;
    Checkout checkout{ws, printer};
};

TEST_F(CheckoutPostingTest, PricesBelowCostOrPrecio1NeedTheirRights)
{
    const int taxed = addProduct("Plancha", 100, 5, true, 1, 110);
    const int plain = addProduct("Pan", 10, 5, false, 1, 4);
    // 100 net bearing IVA is checked as 116: above its cost of 110 and its Precio1.
    const auto atPrecio1 = draft({line(taxed, "Plancha", 1, 100, 116)});
    // Pan is added without IVA, so its prices are compared as written. 8 is above its cost of 4
    // but under its Precio1, and 3 is under both.
    const auto belowPrecio1 = draft({line(plain, "Pan", 1, 8, 8)});
    const auto belowCost = draft({line(plain, "Pan", 1, 3, 3)});
    // Product id 0 is a generic line. These checks pass it at any price.
    const auto generic = draft({line(0, "Genérico", 1, 1, 1)});

    // An empty result means no refusal.
    EXPECT_FALSE(checkout.checkPrices(atPrecio1));
    EXPECT_FALSE(checkout.checkPrices(generic));
    revoke(101);
    // With 101 revoked, only the Precio1 rule refuses. The cost case is checked once 102 is also
    // gone.
    EXPECT_EQ(checkout.checkPrices(belowPrecio1),
              "No puedes poner un precio menor al Precio1, gracias. Producto: Pan");
    revoke(102);
    EXPECT_EQ(checkout.checkPrices(belowCost),
              "No puedes poner un precio menor al costo, gracias. Producto: Pan");
    // With both rights gone, a price at or above Precio1 and a generic line still pass.
    EXPECT_FALSE(checkout.checkPrices(atPrecio1));
    EXPECT_FALSE(checkout.checkPrices(generic));
}

TEST_F(CheckoutPostingTest, PrintsTheRightNoteOrHandsOverToInvoicing)
{
    const int c = addCustomer("Rosa", true, 10000);
    const int p = addProduct("Olla", 100, 50);
    pos::Payment cash;
    cash.cash = pesos(100);
    pos::Payment credit;
    credit.credit = true;
    // Same cash as the first payment, but asking for an invoice without a ticket.
    pos::Payment invoice = cash;
    invoice.invoiceWithoutTicket = true;

    const auto a = checkout.guardaVenta(draft({line(p, "Olla", 1, 100, 100)}, c), cash,
                                        pos::SaleKind::Efectivo);
    const auto b = checkout.guardaVenta(draft({line(p, "Olla", 1, 100, 100)}, c), credit,
                                        pos::SaleKind::Efectivo);
    const auto k = checkout.guardaVenta(draft({line(p, "Olla", 1, 100, 100)}, c), cash,
                                        pos::SaleKind::Credito);
    const auto f = checkout.guardaVenta(draft({line(p, "Olla", 1, 100, 100)}, c), invoice,
                                        pos::SaleKind::Efectivo);
    // All four sales post, each from its own draft for the same customer.
    ASSERT_TRUE(a.outcome.posted() && b.outcome.posted() && k.outcome.posted() &&
                f.outcome.posted());
    EXPECT_TRUE(f.outcome.sale->invoiceRequested);
    // Three jobs for four sales: the invoice sale prints nothing and is flagged invoiceRequested
    // instead.
    ASSERT_EQ(printer.jobs.size(), 3);
    EXPECT_EQ(printer.jobs[0].id, a.outcome.sale->noteNumber);
    EXPECT_FALSE(printer.jobs[0].credit);
    // A credit payment on an Efectivo sale prints as a credit note, as does a Credito sale paid in
    // cash.
    EXPECT_TRUE(printer.jobs[1].credit);
    EXPECT_EQ(printer.jobs[2].id, k.outcome.sale->noteNumber);
    EXPECT_TRUE(printer.jobs[2].credit);
    // The merchandise snapshot follows each sale accepted from the payment box.
    EXPECT_GT(count("Tbl_Hist_Mercancias"), 0);
}

TEST_F(CheckoutPostingTest, TransferIsPreviewedWithTheSaleNotePrinter)
{
    const int p = addProduct("Caja", 10, 5);
    // One transfer gives exactly one job, marked as a transfer, on the Ticketera sale printer,
    // numbered with the result's note.
    const pos::TransferResult result = checkout.traspaso(draft({line(p, "Caja", 1, 10, 10)}), 3);
    ASSERT_TRUE(result.posted());
    EXPECT_TRUE(result.refusal.isEmpty());
    const auto& note = result.note;
    ASSERT_EQ(printer.jobs.size(), 1);
    EXPECT_TRUE(printer.jobs[0].transfer);
    EXPECT_EQ(printer.jobs[0].id, *note);
    EXPECT_EQ(printer.jobs[0].printer, "Ticketera");
}

TEST_F(CheckoutPostingTest, TransferWithoutItsRightWritesNothing)
{
    const int p = addProduct("Caja", 10, 5);
    // Without the right the transfer is refused with SinPermiso before anything is written. No
    // transfer row, stock stays at 5, and no print job.
    revoke(int(data::Right::TraspasoASucursal));
    const pos::TransferResult result = checkout.traspaso(draft({line(p, "Caja", 1, 10, 10)}), 3);
    EXPECT_FALSE(result.posted());
    EXPECT_EQ(result.refusal, data::Workstation::SinPermiso);
    EXPECT_EQ(count("Tbl_App_SaldosTraspasos"), 0);
    EXPECT_DOUBLE_EQ(stock(p), 5);
    EXPECT_TRUE(printer.jobs.empty());
}

} // namespace
