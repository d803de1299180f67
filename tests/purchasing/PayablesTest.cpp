/*
 * Tests for purchasing payables: listing and debt, partial and total payments, cancelling
 * payments, overdue checks and rights, plus the payment receipt and statement datasets built from
 * the same tables. The fixture creates two suppliers and inserts unpaid TblCtrl_CuentasxPagar rows
 * directly, dated ten days back and due a number of hours from now. Helpers read back a row's
 * Saldo and Pagado, and the ids that `Payables::list` returns for a filter.
 */
#include "PurchasingFixture.h"

#include "data/PagedQuery.h"
#include "purchasing/Payables.h"
#include "purchasing/PurchaseDocuments.h"
#include "reports/Dataset.h"

#include <QDateTime>

using namespace nopalia;
using namespace nopalia::test;
using core::Money;
using purchasing::PayableFilter;
using purchasing::Payables;

namespace {

class PayablesTest : public PurchasingFixture
{
protected:
    PayablesTest()
    {
        costena = supplier("La Costeña");
        bimbo = supplier("Bimbo");
    }

    // A payable as a credit purchase leaves it, due `dueInHours` from now.
    int payable(int proveedor, const char* cantidad, qint64 documento, int dueInHours)
    {
        const QDateTime now = QDateTime::currentDateTime();
        return int(db().insertRow("TblCtrl_CuentasxPagar",
                                  {{"Proveedor", proveedor},
                                   {"Cantidad", QVariant::fromValue(pesos(cantidad))},
                                   {"Documento", documento},
                                   {"Fecha", now.addDays(-10)},
                                   {"Pagado", false},
                                   {"FechaVencimiento", now.addSecs(dueInHours * 3600)},
                                   {"Saldo", QVariant::fromValue(pesos(cantidad))},
                                   {"Status", "Nota sin pago"},
                                   {"Compra", 1}}));
    }
    Money saldo(int cuenta)
    {
        return moneyOf("select Saldo from TblCtrl_CuentasxPagar where Id = ?", {cuenta});
    }
    bool pagado(int cuenta)
    {
        return data::convert::boolean(
            db().scalar("select Pagado from TblCtrl_CuentasxPagar where Id = ?", {cuenta}));
    }
    // Keeps the order in which `list` returns the rows, so tests can check the sorting.
    QList<int> listed(const PayableFilter& f)
    {
        QList<int> ids;
        for (const data::Row& r : Payables(ws()).list(f))
            ids << r.toInt("Id");
        return ids;
    }

    int costena = 0, bimbo = 0;
};

TEST_F(PayablesTest, ListsAndDebtBySupplierOrAll)
{
    const int later = payable(costena, "300", 11, 48);
    const int sooner = payable(costena, "100", 12, -2);
    const int other = payable(bimbo, "50", 13, 1);
    Payables p(ws());
    // The list is ordered by due moment: the one due 2 hours ago before the one due in 48; with
    // `true` every supplier's payables are listed, Bimbo's 1-hour one in between.
    EXPECT_EQ(listed({false, costena}), (QList<int>{sooner, later}));
    EXPECT_EQ(listed({true, costena}), (QList<int>{sooner, other, later}));
    // A default filter, with neither all suppliers nor a supplier, lists nothing.
    EXPECT_EQ(listed({}), QList<int>{});
    EXPECT_EQ(p.debt({false, costena}), pesos("400"));
    EXPECT_EQ(p.debt({true, std::nullopt}), pesos("450"));
    // The first row of the full list is La Costeña's overdue payable, and the list carries the
    // supplier name.
    EXPECT_EQ(p.list({true, std::nullopt}).first().text("nomproveedor"), "La Costeña");
}

TEST_F(PayablesTest, PartialPaymentsReceiptFiguresAndTheExactBalance)
{
    const int cuenta = payable(costena, "417.60", 4512, 24);
    payable(costena, "100", 4513, 24);
    Payables p(ws());
    // 417.60 − 117.60 leaves 300, and the payable stays open.
    const purchasing::PaymentOutcome part = p.payPartial(cuenta, pesos("117.60"));
    ASSERT_TRUE(part.paid()) << part.refusal.toStdString();
    EXPECT_EQ(saldo(cuenta), pesos("300"));
    EXPECT_FALSE(pagado(cuenta));

    const reports::Dataset receipt = purchasing::documents::paymentReceipt(db(), part.pago).first();
    ASSERT_EQ(receipt.rowCount(), 1);
    EXPECT_EQ(receipt.value(0, "factura").toLongLong(), 4512);
    EXPECT_EQ(receipt.value(0, "conse").toLongLong(), part.pago);
    EXPECT_EQ(receipt.value(0, "Proveedor").toString(), "La Costeña");
    EXPECT_EQ(receipt.value(0, "TotalPago").value<Money>(), pesos("117.60"));
    EXPECT_EQ(receipt.value(0, "saldonota").value<Money>(), pesos("300"));
    // The supplier's balance is 300 + the other payable's 100 = 400.
    EXPECT_EQ(receipt.value(0, "saldoproveedor").value<Money>(), pesos("400"));

    // Paying 0.01 above the balance is refused and changes nothing.
    EXPECT_EQ(p.payPartial(cuenta, pesos("300.01")).refusal, Payables::AboveBalance);
    EXPECT_EQ(saldo(cuenta), pesos("300"));
    ASSERT_TRUE(p.payPartial(cuenta, pesos("300")).paid());
    EXPECT_EQ(saldo(cuenta), Money());
    EXPECT_TRUE(pagado(cuenta));
    EXPECT_FALSE(listed({false, costena}).contains(cuenta));
    // A payable already paid refuses a total payment as changed elsewhere; only the two real
    // payments left kardex rows.
    EXPECT_EQ(p.payTotal(cuenta).refusal, Payables::ChangedElsewhere);
    EXPECT_EQ(count("TblCtrl_KardexCuentasxPagar"), 2);
}

TEST_F(PayablesTest, CancellingThePaymentThatCompletedAPayableReopensIt)
{
    const int cuenta = payable(bimbo, "80", 7, 24);
    Payables p(ws());
    // After 30 of 80, the total payment records the remaining 50.
    ASSERT_TRUE(p.payPartial(cuenta, pesos("30")).paid());
    const purchasing::PaymentOutcome total = p.payTotal(cuenta);
    ASSERT_TRUE(total.paid());
    const data::Row row =
        db().query("select * from TblCtrl_KardexCuentasxPagar where Id = ?", {total.pago}).first();
    EXPECT_EQ(row.money("Cantidad"), pesos("50"));
    EXPECT_EQ(row.text("ProveedorNom"), "Bimbo");
    EXPECT_TRUE(pagado(cuenta));

    // Cancelling the last payment puts its 50 back on the balance and reopens the payable;
    // cancelling it again is refused and leaves the balance alone.
    EXPECT_EQ(p.cancelPayment(total.pago), QString());
    EXPECT_FALSE(pagado(cuenta));
    EXPECT_EQ(saldo(cuenta), pesos("50"));
    EXPECT_EQ(listed({false, bimbo}), QList<int>{cuenta});
    EXPECT_EQ(p.cancelPayment(total.pago), Payables::PaymentGone);
    EXPECT_EQ(saldo(cuenta), pesos("50"));
    // Only the first payment of 30 is still listed.
    EXPECT_EQ(p.payments()->next().size(), 1);
}

TEST_F(PayablesTest, APaymentOfZeroIsRecordedAndTwoRegistersNeverOverpay)
{
    const int cuenta = payable(bimbo, "80", 7, 24);
    Payables first(ws());
    // A zero payment succeeds and leaves the balance at 80.
    ASSERT_TRUE(first.payPartial(cuenta, Money()).paid());
    EXPECT_EQ(saldo(cuenta), pesos("80"));

    Register other(t.openAnother());
    Payables second(other.ws());
    // Once one register has paid the whole balance, the other register's payment is refused rather
    // than taking the balance below zero.
    ASSERT_TRUE(first.payTotal(cuenta).paid());
    EXPECT_EQ(second.payPartial(cuenta, pesos("10")).refusal, Payables::ChangedElsewhere);
    EXPECT_EQ(saldo(cuenta), Money());
}

TEST_F(PayablesTest, OverdueIsAPassedMomentNotAPassedDay)
{
    const QDateTime now(QDate(2026, 5, 10), QTime(12, 0));
    EXPECT_TRUE(Payables::overdue(now.addSecs(-60), now));
    EXPECT_FALSE(Payables::overdue(now.addSecs(3600), now));
    EXPECT_EQ(Payables::question(4512, "Bimbo", pesos("1234.5"),
                                 QLocale(QLocale::Spanish, QLocale::Mexico)),
              "¿Realizar pago del documento: 4512 del proveedor: Bimbo por la cantidad de: "
              "$1,234.50?");
}

// A new user with no rights is refused by each operation before any lookup, so even payment id 1
// gets the permission refusal, and the balance is unchanged.
TEST_F(PayablesTest, RightsAreAskedByTheOperations)
{
    const int cuenta = payable(bimbo, "80", 7, 24);
    const int cashier = int(db().insertRow(
        "Tbl_App_Usuarios", {{"Nombre", "Caja"}, {"Usuario", "caja"}, {"Activo", true}}));
    ws().setIdUsuario(cashier);
    Payables p(ws());
    EXPECT_EQ(p.payPartial(cuenta, pesos("1")).refusal, data::Workstation::SinPermiso);
    EXPECT_EQ(p.payTotal(cuenta).refusal, data::Workstation::SinPermiso);
    EXPECT_EQ(p.cancelPayment(1), data::Workstation::SinPermiso);
    EXPECT_EQ(saldo(cuenta), pesos("80"));
}

TEST_F(PayablesTest, TheStatementGroupsUnpaidPayablesBySupplier)
{
    payable(costena, "100", 1, 5);
    const int paid = payable(bimbo, "20", 2, 5);
    payable(bimbo, "30", 3, 1);
    // The Bimbo payable paid in full drops out of the statement; its other payable of 30 stays,
    // and the rows come one per supplier.
    ASSERT_TRUE(Payables(ws()).payTotal(paid).paid());
    const reports::Dataset s = purchasing::documents::statement(db()).first();
    ASSERT_EQ(s.rowCount(), 2);
    EXPECT_EQ(s.value(0, "nomproveedor").toString(), "Bimbo");
    EXPECT_EQ(s.value(1, "nomproveedor").toString(), "La Costeña");
    EXPECT_EQ(s.value(0, "Saldo").value<Money>(), pesos("30"));
}

} // namespace
