/*
 * Tests exchanges of one product for another. Exchange finds both products by code, and perform
 * puts the returned item back in stock and takes the other one out. It posts the price difference
 * as a cash sale with one line coded 888888, which is negative when the customer gets money back.
 * The tests also check that the exchange, the counter's ProductLookup and the catalogue's
 * ProductStore resolve every code to the same product. The TFrmCambios window must ask for a
 * product search, report unknown codes, show the difference and write only after the user
 * confirms.
 */
#include "CashCutFixture.h"

#include "inventory/ProductStore.h"
#include "pos/Exchange.h"
#include "pos/ProductLookup.h"
#include "pos/ui/CAmbios.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace nopalia;
using core::Money;

namespace {

class ExchangeTest : public test::CounterFixture
{
protected:
    ExchangeTest()
    {
        // Two products priced 80 and 100, each with a stock of 5, so every movement shows as 4 or
        // 6.
        cheap = product("Playera chica", 80, 5, 1, "7501000000011");
        dear = product("Playera grande", 100, 5, 1, "7501000000028");
    }
    int cheap = 0, dear = 0;
};

TEST_F(ExchangeTest, EightyForAHundredRecordsACashSaleOfTwentyWithLine888888)
{
    pos::Exchange exchange(ws);
    // The returned product is looked up by its Id as text, and the taken one by its bar code.
    const auto returned = exchange.find(QString::number(cheap));
    const auto taken = exchange.find("7501000000028");
    ASSERT_TRUE(returned && taken);
    EXPECT_EQ(taken->id, dear);
    // Taking the 100 product for the 80 one leaves 20 for the customer to pay.
    const qint64 saldo = exchange.perform(*returned, *taken).saldo;

    EXPECT_DOUBLE_EQ(stock(cheap), 6);
    EXPECT_DOUBLE_EQ(stock(dear), 4);
    const data::Row header =
        db().query("select * from tbl_app_saldos where id = ?", {saldo}).first();
    EXPECT_EQ(header.money("Total"), Money::fromPesos(20));
    EXPECT_EQ(header.money("Efectivo"), Money::fromPesos(20));
    EXPECT_EQ(header.money("EfectivoPagado"), Money::fromPesos(20));
    // No change is due, because the cash paid equals the total of 20.
    EXPECT_TRUE(header.money("Cambio").isZero());
    EXPECT_EQ(header.text("Tipo"), "Venta");
    EXPECT_EQ(header.text("Factura"), "0");
    EXPECT_FALSE(header.boolean("Credito"));
    EXPECT_EQ(header.toInt("Usuario"), admin);
    const data::Rows lines = db().query("select * from tbl_app_kardex where saldo = ?", {saldo});
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.first().integer("Codigo"), 888888);
    EXPECT_EQ(lines.first().text("Nombre"), "Cambios de Mercancía");
    EXPECT_DOUBLE_EQ(lines.first().real("Cantidad"), 1);
    // Price, subtotal and total of the single line all hold the difference of 20.
    for (const char* c : {"Precio", "Subtotal", "Total"})
        EXPECT_EQ(lines.first().money(c), Money::fromPesos(20)) << c;

    // The money enters the cashier's shift cut like any cash sale.
    EXPECT_EQ(db().query("select sum(EfectivoPagado) as s from tbl_app_saldos where usuario = ? "
                         "and corte = " +
                             db().dialect().falseLiteral(),
                         {admin})
                  .first()
                  .money("s"),
              Money::fromPesos(20));

    // The other way round the customer gets money back: a negative sale.
    const qint64 back = exchange.perform(*taken, *returned).saldo;
    // Returning the 100 product and taking the 80 one gives a total of 80 - 100 = -20.
    EXPECT_EQ(
        db().query("select Total from tbl_app_saldos where id = ?", {back}).first().money("Total"),
        Money::fromPesos(-20));
}

TEST_F(ExchangeTest, UnknownCodesFindNothing)
{
    pos::Exchange exchange(ws);
    // An empty code, an unknown number, a bar code missing its last digit, a LIKE wildcard and
    // letters all find nothing, because codes are compared whole.
    for (const char* code : {"", "999", "750100000001", "%", "abc"})
        EXPECT_FALSE(exchange.find(QString::fromLatin1(code))) << code;
}

// One code rule for every window that takes a code: the exchanges window
// finds what the counter sells and the catalogue shows, supplier codes too.
TEST_F(ExchangeTest, TheCounterTheCatalogueAndTheExchangeNameTheSameProductForACode)
{
    const int bySupplier = product("Calcetas", 30, 5);
    db().exec("update Tbl_App_Productos set CodigoProveedor = 'PROV-77' where Id = ?",
              {bySupplier});
    // A later product whose bar code is the number of an earlier one.
    const int shadow = product("Gorra", 50, 5, 1, QString::number(dear));
    const struct
    {
        QString code;
        int expected; // 0: nothing
    } cases[] = {
        {QString::number(cheap), cheap},
        {"7501000000028", dear},
        {" 7501000000028 ", dear},
        {"PROV-77", bySupplier},
        {"prov-77", 0},
        {QString::number(dear), dear}, // the lowest Id of the two that answer
        {QString::number(shadow), shadow},
        {"750100000002", 0},
        {"", 0},
    };
    pos::Exchange exchange(ws);
    const pos::ProductLookup counter(db());
    inventory::ProductStore catalogue(db());
    // Each code runs through all three lookups, and each lookup must give the same Id. For
    // example, "prov-77" finds nothing, because supplier codes are compared with their case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        const auto exchanged = exchange.find(c.code);
        const auto sold = counter.byCode(c.code);
        const auto shown = catalogue.findByCode(c.code);
        EXPECT_EQ(exchanged ? exchanged->id : 0, c.expected);
        EXPECT_EQ(sold ? sold->id : 0, c.expected);
        EXPECT_EQ(shown ? shown->id : 0, c.expected);
    }
}

TEST_F(ExchangeTest, ScreenLooksUpMovesOnAndAsksBeforeWriting)
{
    pos::TFrmCambios w(ws, messages);
    // Keeps Qt from deleting a window that lives on the stack if it gets closed.
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.show();
    QSignalSpy search(&w, &pos::TFrmCambios::productSearchRequested);
    // Return in an empty box asks for a product search and names which box asked.
    QTest::keyClick(w.codeBox(pos::TFrmCambios::Taken), Qt::Key_Return);
    ASSERT_EQ(search.count(), 1);
    EXPECT_EQ(search.first().first().toInt(), int(pos::TFrmCambios::Taken));

    // 12345 is no product's code, so the window reports that the product does not exist.
    w.codeBox(pos::TFrmCambios::Returned)->setText("12345");
    QTest::keyClick(w.codeBox(pos::TFrmCambios::Returned), Qt::Key_Return);
    EXPECT_EQ(messages.shown, QStringList{"No existe el producto"});

    // Returning the 100 product and taking the 80 one gives -20, which the label shows in red.
    w.setProductCode(pos::TFrmCambios::Returned, "7501000000028");
    w.setProductCode(pos::TFrmCambios::Taken, QString::number(cheap));
    EXPECT_EQ(w.differenceLabel()->text(), Money::fromPesos(-20).format(ws.locale()));
    EXPECT_TRUE(w.differenceLabel()->styleSheet().contains("red"));

    // Declining the confirmation must leave no sale written.
    messages.answers = {false};
    w.acceptButton()->click();
    EXPECT_EQ(messages.asked, QStringList{"Estas seguro de querer realizar el cambio?"});
    EXPECT_EQ(count("select count(*) from tbl_app_saldos"), 0);

    messages.answers = {true};
    w.acceptButton()->click();
    EXPECT_EQ(messages.shown.last(), "El cambio ha sido realizado, gracias!");
    EXPECT_EQ(count("select count(*) from tbl_app_saldos"), 1);
    // The returned product goes from 5 to 6 and the taken one from 5 to 4.
    EXPECT_DOUBLE_EQ(stock(dear), 6);
    EXPECT_DOUBLE_EQ(stock(cheap), 4);
}

} // namespace
