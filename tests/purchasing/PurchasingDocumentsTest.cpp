/*
 * Prints the four purchasing documents from installed templates into a RecordingOutput and checks
 * the figures in the text it captured. purchase() posts one three-line draft with the
 * worked-example charges for a given supplier and document. PurchasePrinting then previews the
 * voucher and order, or prints the payment receipt and the payables statement. Each call adds one
 * job, which printed() reads back by index.
 */
#include "PurchasingFixture.h"

#include "purchasing/Payables.h"
#include "purchasing/PurchaseDocuments.h"
#include "purchasing/PurchaseOrders.h"
#include "purchasing/PurchasePosting.h"
#include "purchasing/PurchaseProducts.h"
#include "reports/RecordingOutput.h"
#include "reports/ReportExport.h"
#include "reports/ShippedTemplates.h"

#include <QDir>

using namespace nopalia;
using namespace nopalia::test;
using core::Quantity;
using core::Rate;
using reports::RecordingOutput;

namespace {

// The four purchasing documents from our own templates, with the figures
// they print. When NOPALIA_SHOTS_DIR names a folder, each first page is
// written there as a PNG.
class PurchasingDocumentsTest : public PurchasingFixture
{
protected:
    PurchasingDocumentsTest()
    {
        // The templates must be installed into the workstation's system folder before any printing
        // call.
        EXPECT_TRUE(reports::ShippedTemplates::install(ws().CarpetaSistema()).ok());
        const int fam = family("Abarrotes", 50);
        a = product("Arroz Morelos 1 kg", fam, "90", "150", 5);
        b = product("Jabón de barra", fam, "180", "250", 3);
        c = product("Aceite 900 ml", fam, "35", "52", 3);
        costena = supplier("La Costeña", 15);
        bimbo = supplier("Bimbo", 8);
    }

    int purchase(int proveedor, const char* documento, bool credito)
    {
        purchasing::PurchaseDraft d;
        d.proveedor = proveedor;
        d.documento = QString::fromLatin1(documento);
        d.credito = credito;
        // Each call posts a cash or credit purchase dated now.
        d.fecha = QDateTime::currentDateTime();
        d.charges = {pesos("40"), core::Money(), Rate::percent(10), Rate::percent(16)};
        purchasing::PurchaseProducts lookup(db());
        // The subtotal is 2 × 100 + 200 + 12 × 31.50 = 778. Less 10 % is 700.20, and 16 % IVA on
        // that is 112.03, for a total of 812.23. Arroz lands at 104.40 + 40 × 200 / 778 / 2, about
        // 5.14, which gives 109.54, or 219.08 for the line.
        for (auto [id, qty, cost] : {std::tuple{a, 2, "100"}, {b, 1, "200"}, {c, 12, "31.50"}}) {
            const purchasing::PurchaseProduct p = *lookup.byId(id);
            d.lines << purchasing::PurchaseLine::added(p.id, p.nombre, Quantity::fromWhole(qty),
                                                       pesos(cost), p.precio1, p.porcentaje,
                                                       p.tipoProducto);
        }
        // The freight stays out of the header total because includeFreight is false.
        return purchasing::PurchasePosting(ws()).post(d, false).compra;
    }

    QString printed(std::size_t job, const QString& name)
    {
        // A job that was never produced yields an empty text, so the contains checks fail instead
        // of indexing past the list.
        if (job >= output.jobs.size())
            return {};
        const QString dir = qEnvironmentVariable("NOPALIA_SHOTS_DIR");
        if (!dir.isEmpty()) {
            // When the variable names a folder, the page is also written there as a PNG, and an
            // empty error string is expected.
            EXPECT_EQ(reports::ReportExport::write(*output.jobs[job].job.report,
                                                   reports::ReportExport::Format::Png,
                                                   QDir(dir).filePath(name + ".png")),
                      QString());
        }
        return output.jobs[job].text;
    }

    RecordingOutput output;
    int a = 0, b = 0, c = 0, costena = 0, bimbo = 0;
};

TEST_F(PurchasingDocumentsTest, VoucherAndOrderPreview)
{
    const int compra = purchase(costena, "A-4512", false);
    purchasing::PurchasePrinting printing(ws(), output);
    ASSERT_TRUE(printing.showVoucher(compra).ok());
    EXPECT_EQ(output.count(RecordingOutput::Kind::Preview), 1);
    const QString voucher = printed(0, "ComprobanteCompra");
    for (const char* text : {"Comprobante de Compra", "La Costeña", "A-4512", "Contado",
                             "Arroz Morelos 1 kg", "$109.54", "$219.08", "$812.23"})
        EXPECT_TRUE(voucher.contains(QString::fromUtf8(text))) << text;

    purchasing::PurchaseOrders orders(ws());
    orders.addLine(*purchasing::PurchaseProducts(db()).byId(a), Quantity::fromWhole(3));
    orders.addLine(*purchasing::PurchaseProducts(db()).byId(c), Quantity::fromWhole(24));
    const int orden = orders.store(bimbo).orden;
    ASSERT_TRUE(printing.showOrder(orden).ok());
    const QString order = printed(1, "OrdenDeCompraMexico");
    for (const char* text : {"Orden de Compra", "Bimbo", "P-Aceite 900 ml"})
        EXPECT_TRUE(order.contains(QString::fromUtf8(text))) << text;
    const core::Money total =
        moneyOf("select Total from Tbl_App_Saldos_OrdenesDeCompra where Id = ?", {orden});
    // The printed order must contain the stored header total, formatted with the workstation
    // locale.
    EXPECT_TRUE(order.contains(total.format(ws().locale()))) << order.toStdString();
}

TEST_F(PurchasingDocumentsTest, PaymentReceiptAndStatementGoToThePrinter)
{
    // Three credit purchases of 812.23 each: two for La Costeña and one for Bimbo.
    purchase(costena, "4512", true);
    purchase(costena, "4513", true);
    purchase(bimbo, "88", true);
    // min(Id) picks the payable of document 4512. Paying 500 leaves 812.23 − 500 = 312.23, and La
    // Costeña then owes 312.23 + 812.23 = 1,124.46 in all, the figures on the receipt.
    const int cuenta =
        db().scalar("select min(Id) from TblCtrl_CuentasxPagar where Documento = 4512").toInt();
    const purchasing::PaymentOutcome paid =
        purchasing::Payables(ws()).payPartial(cuenta, pesos("500"));
    ASSERT_TRUE(paid.paid());
    purchasing::PurchasePrinting printing(ws(), output);
    ASSERT_TRUE(printing.printPaymentReceipt(paid.pago).ok());
    ASSERT_TRUE(printing.printStatement().ok());
    // The receipt and the statement each add one print job, in that order, which printed() reads
    // as jobs 0 and 1.
    EXPECT_EQ(output.count(RecordingOutput::Kind::Print), 2);
    const QString receipt = printed(0, "CuentasXPagarPago");
    for (const char* text : {"Cuentas Por Pagar, Registro de Pago", "Pago No.", "La Costeña",
                             "4512", "$500.00", "$312.23", "$1,124.46"})
        EXPECT_TRUE(receipt.contains(QString::fromUtf8(text))) << text;
    const QString statement = printed(1, "EstadoDeCuentaCXP");
    for (const char* text : {"Estado de Cuenta, Cuentas X Pagar",
                             "Total Bimbo:", "Total La Costeña:", "Total Final:", "Página 1 De 1"})
        EXPECT_TRUE(statement.contains(QString::fromUtf8(text))) << text;
}

} // namespace
