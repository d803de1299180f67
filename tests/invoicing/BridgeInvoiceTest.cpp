/*
 * Tests the Bridge text export of invoices. issueBridge() takes the next folio from
 * Tbl_App_Consecutivos.Factureya, writes a file named from that folio in the layout's code page,
 * and stores the folio on every chosen sale. One test checks the file byte for byte along with the
 * stored counter, one checks the file-code and encoding helpers, and one runs two registers at
 * once to show that folios stay distinct.
 */
#include "InvoicingFixture.h"

#include "invoicing/BridgeFile.h"

#include <QFile>

#include <thread>

using namespace nopalia;
using namespace nopalia::test;
using invoicing::InvoiceIssuing;
using invoicing::InvoiceRequest;

namespace {

class BridgeInvoiceTest : public InvoicingFixture
{
protected:
    // Builds a request for the given sales and customer, with the IVA rate typed as "16".
    InvoiceRequest request(QList<qint64> sales, qint64 cliente)
    {
        InvoiceRequest r;
        r.sales = std::move(sales);
        r.cliente = cliente;
        r.ivaText = "16";
        return r;
    }
};

TEST_F(BridgeInvoiceTest, Folio123WritesTheFileByteForByteAndStoresTheCounter)
{
    // Setting the counter to 122 makes the next folio 123, which the file name, the first field
    // and every sale's Factura must all show.
    db().exec("update Tbl_App_Consecutivos set Factureya = 122");
    const qint64 cliente = customer("Ferretería López");
    const qint64 martillo = product("Martillo", "Pieza", true);
    const qint64 pan = product("Pan dulce €", "Kilo", false);
    const qint64 contado = sale("116");
    const qint64 credito = sale("200", true, cliente);
    const qint64 tarde = sale("50", true, cliente);
    line(contado, "Martillo", 2, "116", "100", martillo);
    line(credito, "Pan dulce €", 1.25, "20", "20", pan);
    line(tarde, "Martillo", 1, "116", "100", martillo);
    creditDocument(cliente, credito, "200", "200", QDateTime(QDate(2027, 1, 9), QTime(12, 0)));
    creditDocument(cliente, tarde, "50", "50", QDateTime(QDate(2027, 2, 3), QTime(12, 0)));
    creditDocument(cliente, tarde, "50", "50", QDateTime(QDate(2027, 3, 3), QTime(12, 0)));

    const invoicing::InvoiceOutcome out =
        issuing.issueBridge(request({contado, credito, tarde}, cliente));
    ASSERT_TRUE(out.done) << out.message.toStdString();
    EXPECT_EQ(out.message, "Creación del Bridge TXT Terminado");
    EXPECT_EQ(out.number, "123");

    // Written by hand from the layout: the last credit sale's first document
    // gives the due date; € is 0x80 in the code page, é is 0xE9.
    const QByteArray expected =
        "NUM00123;Ferreter\xED"
        "a L\xF3pez S.A. de C.V.;FEL010203AB4;Av. Ju\xE1rez;12;B;Centro;"
        "44100;Guadalajara;Guadalajara;Jalisco;M\xE9xico;33 1234 5678;compras@ferreteria.mx\r\n"
        "MXN Moneda Nacional (Peso Mexicano);03/02/2027;IVA Normal;PAGO EN UNA SOLA "
        "EXHIBICION;Venta Normal;Efectivo;;Factura Normal;0;0;;0;A;MATRIZ;0;16;0;0;0;0;0\r\n"
        ";;;;;;;;;;;\r\n"
        "Pie;Martillo;2;100;0;0;0;0;0;0;;;\r\n"
        "Kil;Pan dulce \x80;1.25;20;0;0;0;1;0;0;;;\r\n"
        "Pie;Martillo;1;100;0;0;0;0;0;0;;;\r\n";
    QFile file(ws().CarpetaSistema() + "BridegeTXTFactureya/GENERAR_NUM00123.txt");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), expected);
    // The counter is left at the folio just used, so each issue advances it by one.
    EXPECT_EQ(db().scalar("select Factureya from Tbl_App_Consecutivos").toInt(), 123);
    for (qint64 s : {contado, credito, tarde})
        EXPECT_EQ(factura(s), "123");
    // The sale's Iva column takes the typed rate as a whole number.
    EXPECT_EQ(db().scalar("select Iva from Tbl_App_Saldos where Id = ?", {tarde}).toInt(), 16);
}

TEST(BridgeFileText, FileCodesKeepTheLastFiveDigitsAndTextIsInTheCodePage)
{
    EXPECT_EQ(InvoiceIssuing::bridgeFileCode(7), "NUM00007");
    // A folio with more than five digits keeps only its last five: 1234567 gives 34567.
    EXPECT_EQ(InvoiceIssuing::bridgeFileCode(1234567), "NUM34567");
    // A character that the code page lacks becomes a question mark.
    EXPECT_EQ(invoicing::toWindows1252(QStringLiteral("a;ñ€\u4e2d")), QByteArray("a;\xF1\x80?"));
}

TEST_F(BridgeInvoiceTest, TwoRegistersAtOnceNeverGetTheSameFolio)
{
    const qint64 cliente = customer("Ana");
    constexpr int PerRegister = 6;
    QList<qint64> sales[2];
    for (auto& list : sales)
        for (int i = 0; i < PerRegister; ++i)
            list << sale("10");
    QStringList numbers[2];
    auto run = [&](int k) {
        // Each thread uses its own Register on another connection but the same system folder, so
        // both write into one directory; two equal folios would leave fewer files there.
        Register r(t.openAnother());
        r.ws().setCarpetaSistema(ws().CarpetaSistema());
        InvoiceIssuing mine(r.ws());
        for (qint64 s : sales[k])
            numbers[k] << mine.issueBridge(request({s}, cliente)).number;
    };
    std::thread one(run, 0), two(run, 1);
    one.join();
    two.join();
    QStringList all = numbers[0] + numbers[1];
    all.removeDuplicates();
    EXPECT_EQ(all.size(), 2 * PerRegister);
    EXPECT_FALSE(all.contains(QString()));
    // The counter ends at 1 + 12: it starts at 1 in the test data and each of the 12 issues adds
    // exactly one.
    EXPECT_EQ(db().scalar("select Factureya from Tbl_App_Consecutivos").toInt(),
              1 + 2 * PerRegister);
    EXPECT_EQ(QDir(ws().CarpetaSistema() + "BridegeTXTFactureya").entryList(QDir::Files).size(),
              2 * PerRegister);
}

} // namespace
