/*
 * Tests credit payments and what surrounds them: paying by amount over a customer's documents
 * oldest first, paying one document by each method, listing and paging documents and payments,
 * cancelling payments, rights, amounts in words, rollback on failure, two registers paying at
 * once, opening balances, reports and payment plans. A payment writes one row to
 * Tbl_App_SaldosCredito and one application per document it touches to Tbl_App_KardexCredito,
 * whose Saldo column holds the payment id. The tests read both tables and the document balances to
 * check each outcome, and each case uses its own customers.
 */
#include "CreditFixture.h"

#include "customers/CreditAccount.h"
#include "customers/CreditCancellation.h"
#include "customers/CreditOpeningBalance.h"
#include "customers/CreditPayments.h"
#include "customers/CreditPlans.h"
#include "customers/CreditReports.h"
#include "data/DbError.h"

#include <QStringList>

#include <thread>

using namespace nopalia;
using namespace nopalia::test;
using core::Money;
using customers::CreditAccount;
using customers::CreditCancellation;
using customers::CreditPayments;
using customers::PaymentMethod;

namespace {

Money m(const char* text)
{
    // The literal must be a valid amount, since the parse result is dereferenced unchecked.
    return *Money::fromText(QString::fromLatin1(text));
}

class CreditPaymentsTest : public CreditFixture
{
protected:
    // A fresh CreditPayments over the fixture's workstation on every call.
    CreditPayments payments() { return CreditPayments(ws()); }
};

TEST_F(CreditPaymentsTest, AmountIsWalkedOverTheDocumentsOldestFirst)
{
    // Three documents: 100.10 (oldest), 250.00, 40.05; two share a date.
    const struct
    {
        const char* name;
        const char* amount;
        // Balances expected on the three documents afterwards, in the order they were created.
        const char* left[3];
        QStringList statuses;
        // Application rows the payment must write, one per document it touched.
        int applications;
    } cases[] = {
        {"whole debt", "390.15", {"0", "0", "0"}, {"Nota Pagada", "Nota Pagada", "Nota Pagada"}, 3},
        {"exact oldest balance",
         "100.10",
         {"0", "250", "40.05"},
         {"Nota Pagada", "Sin Pago", "Sin Pago"},
         1},
        {"smaller than the oldest",
         "0.1",
         {"100", "250", "40.05"},
         {"Nota Parcialmente Pagada, Adeudo: $100.00", "Sin Pago", "Sin Pago"},
         1},
        {"more than the debt", "390.16", {"0", "0", "0"}, {}, 0},
        {"over two, ending exactly inside the third",
         "350.11",
         {"0", "0", "40.04"},
         {"Nota Pagada", "Nota Pagada", "Nota Parcialmente Pagada, Adeudo: $40.04"},
         3},
    };
    // Each case gets its own customer, so earlier cases' documents don't count in its debt.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int cliente = customer(c.name);
        // The first document was opened 30 days ago and is 5 days overdue; the other two were
        // opened 10 days ago and fall due in 20, and the cases expect 250 to be paid before 40.05.
        const int docs[3] = {document(cliente, "100.10", "100.10", 30, -5),
                             document(cliente, "250", "250", 10, 20),
                             document(cliente, "40.05", "40.05", 10, 20)};
        const int before = count("Tbl_App_KardexCredito");
        const auto outcome =
            payments().payByAmount(cliente, m(c.amount), {PaymentMethod::Efectivo, {}});
        // An empty status list marks the refused case: 390.16 is one cent over the 390.15 owed, so
        // no application is written and the oldest balance stays 100.10.
        if (c.statuses.isEmpty()) {
            EXPECT_EQ(outcome.refusal, CreditPayments::MoreThanDebt);
            EXPECT_EQ(count("Tbl_App_KardexCredito"), before);
            EXPECT_EQ(saldo(docs[0]), m("100.10"));
            continue;
        }
        ASSERT_TRUE(outcome) << outcome.refusal.toStdString();
        for (int i = 0; i < 3; ++i) {
            // E.g. 350.11 clears 100.10 and 250.00, leaving 0.01 for the third: 40.05 - 0.01 =
            // 40.04.
            EXPECT_EQ(saldo(docs[i]), m(c.left[i])) << i;
            EXPECT_EQ(status(docs[i]), c.statuses[i]) << i;
            // Pagado is set exactly when the status reads Nota Pagada.
            EXPECT_EQ(pagado(docs[i]), c.statuses[i] == "Nota Pagada") << i;
        }
        // Applications are found by the payment id stored in their Saldo column.
        const data::Rows apps =
            db().query("select Cantidad, Efectivo, Tarjeta, Status, TipoPago from "
                       "Tbl_App_KardexCredito where Saldo = ? order by Id",
                       {outcome.paymentId});
        ASSERT_EQ(apps.size(), c.applications);
        Money applied;
        for (const data::Row& a : apps) {
            applied += a.money("Cantidad");
            // A cash payment puts each application's whole amount in Efectivo and nothing in
            // Tarjeta.
            EXPECT_EQ(a.money("Efectivo"), a.money("Cantidad"));
            EXPECT_TRUE(a.money("Tarjeta").isZero());
            EXPECT_EQ(a.text("TipoPago"), "Efectivo");
        }
        // The applications add up to the amount paid, to the cent.
        EXPECT_EQ(applied, m(c.amount));
        // The last application carries the status of the last document it touched.
        EXPECT_EQ(apps[apps.size() - 1].text("Status"), c.statuses[apps.size() - 1]);
        // The payment row records the full amount paid.
        EXPECT_EQ(
            data::convert::money(db().scalar(
                "select Cantidad from Tbl_App_SaldosCredito where Id = ?", {outcome.paymentId})),
            m(c.amount));
    }
}

TEST_F(CreditPaymentsTest, WholeDebtLeavesNoRowsInTheLists)
{
    const int cliente = customer("Rosa");
    // Rosa owes 10 + 5 = 15; paying 15 by card clears both, so the first page of the list is empty
    // and the debt total is zero.
    document(cliente, "10", "10", 3, -1);
    document(cliente, "20", "5", 2, 10);
    ASSERT_TRUE(payments().payByAmount(cliente, m("15"), {PaymentMethod::Tarjeta, {}}));
    const CreditAccount account(db());
    EXPECT_EQ(account.documents(cliente, CreditAccount::Filter::Todos, QDateTime::currentDateTime())
                  .next()
                  .size(),
              0);
    EXPECT_TRUE(account.debt(cliente, QDateTime::currentDateTime()).total.isZero());
}

TEST_F(CreditPaymentsTest, FiltersSplitOverdueFromCurrent)
{
    const int cliente = customer("Rosa");
    // One document 10 days overdue, one due in 25 days and one with nothing left to pay.
    document(cliente, "10", "10", 40, -10);
    document(cliente, "20", "20", 5, 25);
    document(cliente, "30", "0", 5, -3); // paid documents are not listed
    // The helper always writes Pagado false, so the document with a zero balance is marked paid
    // here.
    db().exec("update Tbl_App_Credito set Pagado = ? where Saldo = 0", {true});
    const CreditAccount account(db());
    const QDateTime now = QDateTime::currentDateTime();
    EXPECT_EQ(account.documents(cliente, CreditAccount::Filter::Todos, now).all().size(), 2);
    const data::Rows overdue =
        account.documents(cliente, CreditAccount::Filter::Vencidos, now).all();
    ASSERT_EQ(overdue.size(), 1);
    EXPECT_EQ(overdue.first().money("Saldo"), m("10"));
    EXPECT_EQ(account.documents(cliente, CreditAccount::Filter::AlCorriente, now).all().size(), 1);
    const auto debt = account.debt(cliente, now);
    // Only the two unpaid documents count: 10 overdue + 20 current = 30.
    EXPECT_EQ(debt.total, m("30"));
    EXPECT_EQ(debt.overdue, m("10"));
    EXPECT_EQ(debt.current, m("20"));
}

// Every page read after the one before gives the rows of the whole query, in
// its order, ties in the due date included.
QList<qint64> pagedIds(data::PagedQuery query)
{
    QList<qint64> ids;
    // An empty page ends the walk, so one extra read follows the last rows.
    for (data::Rows page = query.next(); !page.isEmpty(); page = query.next())
        for (const data::Row& r : page)
            ids << r.integer("Id");
    return ids;
}

QList<qint64> ids(const data::Rows& rows)
{
    QList<qint64> out;
    for (const data::Row& r : rows)
        out << r.integer("Id");
    return out;
}

TEST_F(CreditPaymentsTest, ListsReadInPagesGiveTheWholeQueryInItsOrder)
{
    const int cliente = customer("Rosa");
    const int otro = customer("Beto");
    // Due dates repeat (several documents opened together), overdue and
    // current ones interleave with another customer's documents.
    for (int i = 0; i < 9; ++i) {
        // dueIn cycles through -10, 0 and 10, so due dates repeat three times and overdue and
        // current documents alternate, while daysAgo runs 40 down to 32.
        document(cliente, "10", "10", 40 - i, (i % 3) * 10 - 10);
        // Beto's documents are interleaved to check that only the chosen customer's rows come
        // back.
        document(otro, "5", "5", 30, 5);
    }
    const CreditAccount account(db());
    const QDateTime now = QDateTime::currentDateTime();
    for (auto filter : {CreditAccount::Filter::Todos, CreditAccount::Filter::Vencidos,
                        CreditAccount::Filter::AlCorriente}) {
        const QList<qint64> whole = ids(account.documents(cliente, filter, now).all());
        ASSERT_FALSE(whole.isEmpty());
        EXPECT_EQ(pagedIds(account.documents(cliente, filter, now, 2)), whole);
    }
    EXPECT_EQ(ids(account.documents(cliente, CreditAccount::Filter::Todos, now).all()).size(), 9);

    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(payments().payByAmount(i % 2 ? cliente : otro, m("1"), {}));
    const CreditCancellation cancellation(ws());
    const QList<qint64> payments = ids(cancellation.payments().all());
    ASSERT_EQ(payments.size(), 5);
    EXPECT_GT(payments.first(), payments.last()); // newest first
    EXPECT_EQ(pagedIds(cancellation.payments(2)), payments);
}

TEST_F(CreditPaymentsTest, MethodDecidesAmountColumnTypeAndReference)
{
    // Each method names the money column it fills, the TipoPago text and whether a reference is
    // kept: a deposit fills Cheque yet reads Depósito, and only cheque and deposit keep the
    // reference given.
    const struct
    {
        PaymentMethod method;
        const char* column;
        const char* tipo;
        const char* referencia;
    } cases[] = {
        {PaymentMethod::Efectivo, "Efectivo", "Efectivo", ""},
        {PaymentMethod::Tarjeta, "Tarjeta", "Tarjeta", ""},
        {PaymentMethod::Cheque, "Cheque", "Cheque", "00123"},
        {PaymentMethod::Deposito, "Cheque", "Depósito", "REF-9"},
    };
    for (const auto& c : cases) {
        const int cliente = customer(c.tipo);
        // Document number 77 must be copied onto the application row.
        const int doc = document(cliente, "80", "80", 3, 3, 77);
        const auto outcome = payments().payDocument(doc, {c.method, "00123-or-REF-9"});
        ASSERT_TRUE(outcome);
        // Paying a document pays its whole balance, here 80.
        EXPECT_EQ(outcome.amount, m("80"));
        EXPECT_EQ(status(doc), "Nota Pagada");
        EXPECT_TRUE(pagado(doc));
        const data::Row a =
            db().query("select * from Tbl_App_KardexCredito where Saldo = ?", {outcome.paymentId})
                .first();
        // Only the method's column holds 80; the other two stay zero.
        for (const char* col : {"Efectivo", "Tarjeta", "Cheque"})
            EXPECT_EQ(a.money(col),
                      QLatin1String(col) == QLatin1String(c.column) ? m("80") : Money())
                << c.tipo << col;
        EXPECT_EQ(a.text("TipoPago"), QString::fromUtf8(c.tipo));
        EXPECT_EQ(a.text("Referencia").isEmpty(), QLatin1String(c.referencia).isEmpty());
        EXPECT_EQ(a.integer("Documento"), 77);
        EXPECT_EQ(a.text("Status"), "Nota Pagada");
    }
}

TEST_F(CreditPaymentsTest, RightsAreAskedByTheOperations)
{
    const int cliente = customer("Rosa");
    const int doc = document(cliente, "80", "80", 3, 3);
    // A freshly inserted user; each operation below is refused with SinPermiso and nothing is
    // written.
    const int cashier = int(db().insertRow(
        "Tbl_App_Usuarios", {{"Nombre", "Caja"}, {"Usuario", "caja"}, {"Activo", true}}));
    ws().setIdUsuario(cashier);
    EXPECT_EQ(payments().payByAmount(cliente, m("1"), {}).refusal, data::Workstation::SinPermiso);
    EXPECT_EQ(payments().payDocument(doc, {}).refusal, data::Workstation::SinPermiso);
    // No payment exists yet, and still the refusal is SinPermiso rather than Gone, so rights are
    // checked before the payment is looked up.
    EXPECT_EQ(CreditCancellation(ws()).cancel(1).refusal, data::Workstation::SinPermiso);
    EXPECT_EQ(count("Tbl_App_SaldosCredito"), 0);
    EXPECT_EQ(saldo(doc), m("80"));
}

TEST_F(CreditPaymentsTest, AmountTextsHaveTheirTwoForms)
{
    const QLocale& mx = locale();
    EXPECT_EQ(CreditPayments::amountText(m("1234.56"), mx),
              "$1,234.56(MIL DOSCIENTOS TREINTA Y CUATRO PESOS 56/100 M.N.)");
    // 21 reads VEINTIUN; the document form leaves out the pesos and cents part.
    EXPECT_EQ(CreditPayments::amountText(m("21"), mx), "$21.00(VEINTIUN PESOS 00/100 M.N.)");
    EXPECT_EQ(CreditPayments::documentAmountText(m("1234.56"), mx),
              "$1,234.56(MIL DOSCIENTOS TREINTA Y CUATRO)");
    // A negative amount gives a result that converts to false.
    EXPECT_FALSE(CreditPayments::amountText(m("-1"), mx));
}

TEST_F(CreditPaymentsTest, CancellingRestoresBalancesPaidAndStatuses)
{
    const int cliente = customer("Rosa");
    const int a = document(cliente, "100", "100", 20, 5);
    // b starts with 200 of its 300 owed.
    const int b = document(cliente, "300", "200", 10, 5); // partly paid at the sale
    const int c = document(cliente, "50", "50", 5, 5);
    // 150 clears a (100) and takes 50 of b's 200, leaving 150, which paying b by note then clears.
    const auto first = payments().payByAmount(cliente, m("150"), {});
    ASSERT_TRUE(first);
    const auto second = payments().payDocument(b, {});
    ASSERT_TRUE(second);
    ASSERT_EQ(saldo(b), Money());

    CreditCancellation cancellation(ws());
    const data::Rows listed = cancellation.payments().all();
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed.first().integer("Id"), second.paymentId); // newest first
    EXPECT_EQ(listed.first().text("Nombre"), "Rosa");

    // The first payment settled `a` in one application: back to "Sin Pago".
    ASSERT_TRUE(cancellation.cancel(first.paymentId));
    EXPECT_EQ(saldo(a), m("100"));
    EXPECT_EQ(status(a), "Sin Pago");
    EXPECT_FALSE(pagado(a));
    // b gets back only the 50 that payment took, 0 + 50, and its status carries that amount after
    // the partly paid prefix.
    EXPECT_EQ(saldo(b), m("50"));
    EXPECT_EQ(status(b), "Nota Parcialmente Pagada, Adeudo: $50.00");
    EXPECT_FALSE(pagado(b));
    EXPECT_EQ(saldo(c), m("50"));

    // Settled by two payments, cancelled in either order: the whole amount
    // owed again reads "Sin Pago".
    ASSERT_TRUE(cancellation.cancel(second.paymentId));
    // b is back to its opening 200 of 300, so it still reads partly paid, not Sin Pago.
    EXPECT_EQ(saldo(b), m("200"));
    EXPECT_EQ(status(b), "Nota Parcialmente Pagada, Adeudo: $200.00");
    EXPECT_EQ(count("Tbl_App_KardexCredito"), 0);
    EXPECT_EQ(count("Tbl_App_SaldosCredito"), 0);
    // A payment already cancelled is refused with Gone.
    EXPECT_EQ(cancellation.cancel(second.paymentId).refusal, CreditCancellation::Gone);

    // 30 and 70 together settle a's 100; cancelling the later one first must still leave Sin Pago
    // with 100 owed.
    const auto part1 = payments().payByAmount(cliente, m("30"), {});
    const auto part2 = payments().payByAmount(cliente, m("70"), {});
    ASSERT_TRUE(part1 && part2);
    ASSERT_TRUE(pagado(a));
    ASSERT_TRUE(cancellation.cancel(part2.paymentId));
    ASSERT_TRUE(cancellation.cancel(part1.paymentId));
    EXPECT_EQ(status(a), "Sin Pago");
    EXPECT_EQ(saldo(a), m("100"));
}

TEST_F(CreditPaymentsTest, CancellingPaymentOfDeletedDocumentKeepsTheRest)
{
    const int cliente = customer("Rosa");
    const int a = document(cliente, "10", "10", 20, 5);
    const int b = document(cliente, "10", "10", 10, 5);
    const auto paid = payments().payByAmount(cliente, m("20"), {});
    ASSERT_TRUE(paid);
    // With a deleted, only the application to b is undone, cancelling still succeeds and no
    // application rows remain.
    db().exec("delete from Tbl_App_Credito where Id = ?", {a}); // its sale was cancelled
    ASSERT_TRUE(CreditCancellation(ws()).cancel(paid.paymentId));
    EXPECT_EQ(saldo(b), m("10"));
    EXPECT_EQ(count("Tbl_App_KardexCredito"), 0);
}

TEST_F(CreditPaymentsTest, FailureMidPaymentLeavesBalancesUntouched)
{
    const int cliente = customer("Rosa");
    const int a = document(cliente, "100", "100", 20, 5);
    const int b = document(cliente, "100", "100", 10, 5);
    // The applications can no longer be written: the payment row and the
    // first document's update have run when the first insert fails.
    db().execScript("ALTER TABLE Tbl_App_KardexCredito RENAME COLUMN Referencia TO RefVieja");
    // Both kinds of payment throw DbError, and balances, statuses and payment rows stay as before,
    // so the partial writes are rolled back.
    EXPECT_THROW(payments().payByAmount(cliente, m("150"), {}), data::DbError);
    EXPECT_THROW(payments().payDocument(b, {}), data::DbError);
    EXPECT_EQ(saldo(a), m("100"));
    EXPECT_EQ(saldo(b), m("100"));
    EXPECT_EQ(status(a), "Sin Pago");
    EXPECT_FALSE(pagado(a));
    EXPECT_EQ(count("Tbl_App_SaldosCredito"), 0);
}

TEST_F(CreditPaymentsTest, TwoRegistersPayingOneCustomerNeverPayTwice)
{
    constexpr int Rounds = 8;
    for (int round = 0; round < Rounds; ++round) {
        const int cliente = customer(QStringLiteral("Cliente %1").arg(round));
        const int a = document(cliente, "100", "100", 20, 5);
        const int b = document(cliente, "60", "60", 10, 5);
        // Each register pays 100 by amount while the other pays `b` by note
        // or by amount too: together they ask for more than is owed.
        Register one(t.openAnother()), two(t.openAnother());
        // Each thread writes only its own slot; failures is shared and guarded by the mutex.
        CreditPayments::Outcome outcomes[2];
        QStringList failures;
        std::mutex mutex;
        const auto run = [&](data::Workstation* station, int k) {
            try {
                CreditPayments p(*station);
                // On odd rounds register two pays b by note; on even rounds both pay 100 by
                // amount.
                outcomes[k] = (k == 1 && round % 2 == 1) ? p.payDocument(b, {})
                                                         : p.payByAmount(cliente, m("100"), {});
            } catch (const data::DbError& e) {
                const std::lock_guard lock(mutex);
                failures << e.message() + u' ' + e.detail();
            }
        };
        std::thread first(run, &one.ws(), 0);
        std::thread second(run, &two.ws(), 1);
        first.join();
        second.join();
        // Neither register may end in a database error; a refusal such as MoreThanDebt is allowed.
        ASSERT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();

        Money paid;
        for (const auto& o : outcomes)
            if (o)
                paid += o.amount;
        const Money left = saldo(a) + saldo(b);
        EXPECT_GE(saldo(a), Money());
        EXPECT_GE(saldo(b), Money());
        // Paid plus left must equal the 160 owed, so nothing is paid twice: e.g. one register pays
        // 100 and clears a, the other's 100 is over the 60 left and refused.
        EXPECT_EQ(left + paid, m("160")) << round;
        Money applied;
        for (const data::Row& r : db().query(
                 "select k.Cantidad from Tbl_App_KardexCredito k join Tbl_App_SaldosCredito p "
                 "on p.Id = k.Saldo where p.Cliente = ?",
                 {cliente}))
            applied += r.money("Cantidad");
        // The applications of this customer's payments add up to what the outcomes report.
        EXPECT_EQ(applied, paid);
    }
}

TEST_F(CreditPaymentsTest, OpeningBalanceNeedsCreditAndCountsOnlyInTotals)
{
    const int withCredit = customer("Rosa", true, 15);
    const int without = customer("Juan", false);
    customers::CreditOpeningBalance opening(ws());
    // A fixed time keeps the dates below exact to compare.
    const QDateTime now(QDate(2026, 3, 10), QTime(12, 0));
    EXPECT_EQ(opening.add({without, 5, m("10"), now}, now),
              customers::CreditOpeningBalance::NoCredit);
    EXPECT_EQ(opening.add({withCredit, 4410, m("0"), now}, now),
              customers::CreditOpeningBalance::NoAmount);
    // An empty text means accepted: Fecha keeps the date given, 90 days back, while the due date
    // counts the customer's 15 days from now, not from Fecha.
    ASSERT_EQ(opening.add({withCredit, 4410, m("1500.50"), now.addDays(-90)}, now), QString());
    const data::Row doc = db().query("select * from Tbl_App_Credito").first();
    EXPECT_EQ(doc.integer("Documento"), 4410);
    EXPECT_EQ(doc.money("Saldo"), m("1500.50"));
    EXPECT_EQ(doc.text("Status"), "Sin Pago");
    EXPECT_EQ(doc.dateTime("Fecha"), now.addDays(-90));
    EXPECT_EQ(doc.dateTime("FechaVencimiento"), now.addDays(15));

    // The statement of a customer whose only debt is an opening balance.
    const reports::Datasets statement =
        customers::creditreports::statement(db(), withCredit, now.addDays(20));
    // Returns the dataset with that name, or an empty one.
    const auto named = [&](const QString& name) {
        for (const reports::Dataset& d : statement)
            if (d.name() == name)
                return d;
        return reports::Dataset();
    };
    EXPECT_EQ(named("FDEstadoCuenta").rowCount(), 0);
    EXPECT_EQ(named("FDAdeudo").value(0, "Adeudo").value<Money>(), m("1500.50"));
    EXPECT_EQ(named("FDAdeudoVencido").value(0, "Adeudo").value<Money>(), m("1500.50"));
    EXPECT_EQ(named("FDAdeudoCorriente").value(0, "Adeudo").value<Money>(), Money());
    EXPECT_EQ(named("FDCliente").value(0, "Nombre").toString(), "Rosa");
}

TEST_F(CreditPaymentsTest, HistoryTakesWholeDaysAndSumsThePayments)
{
    const int cliente = customer("Rosa");
    const int otro = customer("Juan");
    document(cliente, "500", "500", 40, 5);
    document(otro, "500", "500", 40, 5);
    const QDate day(2026, 3, 10);
    const struct
    {
        int cliente;
        QDateTime at;
        const char* amount;
    } payments[] = {
        {cliente, QDateTime(day.addDays(-1), QTime(23, 59, 59)), "1"},
        {cliente, QDateTime(day, QTime(0, 0, 0)), "10"},
        {cliente, QDateTime(day.addDays(1), QTime(23, 59, 59)), "20.5"},
        {cliente, QDateTime(day.addDays(2), QTime(0, 0, 0)), "40"},
        {otro, QDateTime(day, QTime(12, 0)), "80"},
    };
    // Each payment is stamped with its own clock time.
    for (const auto& p : payments) {
        CreditPayments paying(ws());
        paying.setClock(p.at);
        ASSERT_TRUE(paying.payByAmount(p.cliente, m(p.amount), {}));
    }
    const reports::Datasets history =
        customers::creditreports::history(db(), cliente, day, day.addDays(1));
    ASSERT_EQ(history[0].name(), "FDHistorial");
    EXPECT_EQ(history[0].rowCount(), 2);
    // The first row is the earliest payment in range, 10.
    EXPECT_EQ(history[0].value(0, "Aplicado").value<Money>(), m("10"));
    EXPECT_EQ(history[1].name(), "FDTotal");
    EXPECT_EQ(history[1].value(0, "Total").value<Money>(), m("30.5"));
}

TEST_F(CreditPaymentsTest, PlansAreStoredRowByRow)
{
    customers::CreditPlans plans(db());
    const qint64 id = plans.append();
    // Months must read as a whole number; of the percentages, the float forms below and 100.5 are
    // refused.
    EXPECT_TRUE(plans.store(id, "Tres meses", "3", "10", "10"));
    EXPECT_FALSE(plans.store(id, "Tres meses", "tres", "10", "10"));
    // Only plain percentages: what a float parser would also take is refused.
    for (const char* odd : {"nan", "inf", "1e1", "0x10", "-5"})
        EXPECT_FALSE(plans.store(id, "Raro", "3", odd, "10")) << odd;
    EXPECT_FALSE(plans.store(id, "Raro", "3", "10", "100.5"));
    // Refused stores leave the row as the first store wrote it.
    EXPECT_EQ(plans.all().first().text("Nombre"), "Tres meses");
    const data::Rows all = plans.all();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all.first().text("Nombre"), "Tres meses");
    EXPECT_EQ(all.first().toInt("Meses"), 3);
    plans.remove(id);
    EXPECT_EQ(plans.all().size(), 0);
}

} // namespace
