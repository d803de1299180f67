/*
 * Tests pos::CashCut and the TFrmCorteDeCaja screen on top of CounterFixture. exampleShift writes
 * one user's open shift plus rows that must be left out. The checks trace its numbers through
 * compute, which selects rows per shift or per day and returns totals, template variables and
 * datasets. capture stores the counted amounts in tbl_app_cortedecaja, and close marks the user's
 * open rows across six tables as cut, all together or not at all. The screen tests fill the amount
 * boxes, set print settings and scripted answers, then read the recorded print jobs, the questions
 * asked and the rows left open.
 */
#include "CashCutFixture.h"

#include "data/DbError.h"
#include "pos/CashCut.h"
#include "pos/ui/CorteDeCaja.h"
#include "ui/NumberEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>

using namespace nopalia;
using core::Money;
using nopalia::test::pesos;

namespace {

// Reads a Money out of a QVariant, the form the report variables hold.
Money money(const QVariant& v)
{
    return v.value<Money>();
}

class CashCutTest : public test::CounterFixture
{
protected:
    // The same time of day, one day earlier.
    QDateTime yesterday() const { return QDateTime::currentDateTime().addDays(-1); }

    // The shift of the example: float 500, cash sales kept 1200 (and 300
    // by card), withdrawals 300, credit payments 100 in cash, 1480 counted.
    void exampleShift()
    {
        // Cash kept is 700 + 500 = 1200, sales total 700 + 800 = 1500, and 300 by card.
        sale({.total = 700, .efectivoPagado = 700});
        sale({.total = 800, .efectivoPagado = 500, .tarjeta = 300});
        withdrawal(200);
        withdrawal(100);
        // A credit payment of 100 in cash and 50 by card, and an open credit of 900.
        payment(100, 50);
        credit(0, 900);
        // Rows that must stay out of this shift: already cut, or another user's.
        sale({.total = 5000, .efectivoPagado = 5000, .corte = true});
        withdrawal(1000, 0, true);
        other = user("Beto");
        sale({.total = 70, .efectivoPagado = 70, .usuario = other});
        payment(30, 0, 0, other);
    }

    // Float 500, cash 1480, cards 300 and cheques empty, passed to compute and capture as the
    // counted amounts.
    const pos::CutAmounts counted{Money::fromPesos(500), Money::fromPesos(1480),
                                  Money::fromPesos(300), Money()};
    int other = 0;
};

TEST_F(CashCutTest, ShiftCutExpectsFloatPlusCashKeptLessWithdrawalsPlusCashPayments)
{
    exampleShift();
    pos::CashCut cut(db());
    const pos::CutReport r =
        cut.compute({QDate::currentDate(), admin, true}, counted, QStringLiteral("admin"));

    EXPECT_EQ(r.totals.efectivo1, Money::fromPesos(1200));
    EXPECT_EQ(r.totals.total1, Money::fromPesos(1500));
    EXPECT_EQ(r.totals.cantidadretirada, Money::fromPesos(300));
    EXPECT_EQ(r.totals.totefectivo, Money::fromPesos(100));
    EXPECT_EQ(r.totals.totalcreditos, Money::fromPesos(900));
    // Expected cash is float + cash kept − withdrawals + cash payments: 500 + 1200 − 300 + 100 =
    // 1500, so counting 1480 gives −20. Cards are 300 from sales + 50 from payments = 350 against
    // 300 counted, so −50.
    EXPECT_EQ(money(r.variables["totalefectivo"]), Money::fromPesos(1500));
    EXPECT_EQ(money(r.variables["difefectivo"]), Money::fromPesos(-20));
    EXPECT_EQ(money(r.variables["totaltarjetas"]), Money::fromPesos(350));
    EXPECT_EQ(money(r.variables["diftarjetas"]), Money::fromPesos(-50));
    EXPECT_EQ(money(r.variables["totalcheques"]), Money());
    EXPECT_EQ(money(r.variables["difcheques"]), Money());
    EXPECT_EQ(r.variables["Cajero"].toString(), "admin");

    // Every dataset the templates read must be present, even those this test checks no further.
    const QStringList names = {"FDCapturados", "frxDBDataset2",       "frxDBDataset1",
                               "FDRetiros",    "FDCreditos",          "FDTotalCredito",
                               "FDPagos",      "FDTotalesPagoCredito"};
    for (const QString& n : names)
        EXPECT_TRUE(r.datasets.contains(n)) << n.toStdString();
    EXPECT_EQ(r.datasets["FDRetiros"].size(), 2);
    EXPECT_EQ(r.datasets["FDPagos"].size(), 1);
    EXPECT_EQ(r.datasets["FDCreditos"].size(), 1);
    EXPECT_EQ(r.datasets["frxDBDataset2"].first().money("efectivo1"), Money::fromPesos(1200));
    EXPECT_EQ(r.datasets["frxDBDataset1"].size(), 1);
}

TEST_F(CashCutTest, SelectionRuleByShiftDayAndUser)
{
    exampleShift();
    // An open admin sale from yesterday: a per-shift cut counts it, a cut for today does not.
    sale({.total = 40, .efectivoPagado = 40, .fecha = yesterday()});
    pos::CashCut cut(db());
    const QDate today = QDate::currentDate();
    // Per shift, admin's open cash is 700 + 500 + 40 = 1240; the cut sale of 5000 and Beto's 70
    // stay out. Per day the cut flag does not matter: 700 + 500 + 5000 = 6200, plus Beto's 70 for
    // everyone gives 6270.
    const struct
    {
        const char* what;
        pos::CutSelection selection;
        qint64 cashSales;
    } cases[] = {
        // Per shift the date does not matter: yesterday's open sale counts.
        {"shift of admin", {today.addDays(-7), admin, true}, 1240},
        {"shift of Todos selects nothing", {today, 0, true}, 0},
        {"day of admin, cut or not", {today, admin, false}, 6200},
        {"day of everyone", {today, 0, false}, 6270},
        {"yesterday of admin", {today.addDays(-1), admin, false}, 40},
        {"a day with no sales", {today.addDays(-30), admin, false}, 0},
    };
    for (const auto& c : cases) {
        // Counted amounts and cashier name are empty here; only the cash sales total is compared.
        const pos::CutReport r = cut.compute(c.selection, {}, {});
        EXPECT_EQ(r.totals.efectivo1, Money::fromPesos(c.cashSales)) << c.what;
    }
}

TEST_F(CashCutTest, ADayWithoutSalesStillPrintsZeros)
{
    pos::CashCut cut(db());
    const pos::CutReport r = cut.compute({QDate::currentDate(), admin, false}, {}, "admin");
    // With no rows, each totals dataset still holds one row of zeros and every variable is zero,
    // so the template has values to print.
    ASSERT_EQ(r.datasets["frxDBDataset2"].size(), 1);
    EXPECT_TRUE(r.datasets["frxDBDataset2"].first().money("total1").isZero());
    ASSERT_EQ(r.datasets["FDTotalCredito"].size(), 1);
    EXPECT_TRUE(r.datasets["FDTotalCredito"].first().money("totalcreditos").isZero());
    ASSERT_EQ(r.datasets["FDTotalesPagoCredito"].size(), 1);
    EXPECT_TRUE(r.datasets["FDTotalesPagoCredito"].first().money("totefectivo").isZero());
    for (const char* v : {"totalefectivo", "totaltarjetas", "totalcheques", "difefectivo",
                          "diftarjetas", "difcheques"})
        EXPECT_TRUE(money(r.variables[v]).isZero()) << v;
}

TEST_F(CashCutTest, ClosingMarksTheUsersOpenRowsOfAllSixTablesOnce)
{
    exampleShift();
    // An open cancelled sale of admin, which the closing must mark too.
    db().insertRow("Tbl_App_SaldosCanceladas",
                   {{"Id", 9999}, {"Total", pesos(10)}, {"Usuario", admin}, {"Corte", false}});
    pos::CashCut cut(ws);
    // Capturing first gives admin an open tbl_app_cortedecaja row to mark.
    cut.capture(QDate::currentDate(), admin, counted);
    // Two sales + one capture + two withdrawals + one credit + one payment + one cancelled sale =
    // 8. The already cut sale and withdrawal, and Beto's rows, are not counted.
    EXPECT_EQ(cut.close(admin).marked, 2 + 1 + 2 + 1 + 1 + 1);
    EXPECT_EQ(cut.close(admin).marked, 0); // a second Yes marks nothing new
    for (const char* table :
         {"tbl_app_saldos", "tbl_app_cortedecaja", "tbl_app_kardexretiros", "tbl_app_credito",
          "tbl_app_kardexcredito", "tbl_app_saldoscanceladas"})
        EXPECT_EQ(count(QStringLiteral("select count(*) from %1 where usuario = ? and corte = %2")
                            .arg(QLatin1String(table), db().dialect().falseLiteral()),
                        {admin}),
                  0)
            << table;
    // Another user's shift stays open.
    EXPECT_EQ(count("select count(*) from tbl_app_saldos where usuario = ? and corte = " +
                        db().dialect().falseLiteral(),
                    {other}),
              1);
    // After closing, a shift cut of admin finds no open rows, so its total is zero.
    EXPECT_TRUE(cut.compute({QDate::currentDate(), admin, true}, {}, {}).totals.total1.isZero());
}

TEST_F(CashCutTest, AFailedClosingMarksNothing)
{
    exampleShift();
    db().exec("drop table tbl_app_saldoscanceladas"); // the sixth statement fails
    pos::CashCut cut(ws);
    // close lets the DbError through. The shift still computes 1200 in cash, so none of the
    // earlier marks stayed.
    EXPECT_THROW(cut.close(admin), data::DbError);
    EXPECT_EQ(cut.compute({QDate::currentDate(), admin, true}, {}, {}).totals.efectivo1,
              Money::fromPesos(1200));
}

TEST_F(CashCutTest, CaptureIsOneRowPerUserAndDayEditedInPlace)
{
    pos::CashCut cut(ws);
    const QDate day = QDate::currentDate().addDays(-2);
    EXPECT_FALSE(cut.captured(day, admin));
    // The second capture for the same day and user updates the row instead of adding one.
    cut.capture(day, admin, counted);
    pos::CutAmounts changed = counted;
    changed.efectivo = Money::fromText(u"1479.95").value();
    cut.capture(day, admin, changed);
    EXPECT_EQ(count("select count(*) from tbl_app_cortedecaja"), 1);
    const std::optional<data::Row> row = cut.captured(day, admin);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->money("Efectivo"), changed.efectivo);
    EXPECT_EQ(row->money("SaldoInicial"), Money::fromPesos(500));
    EXPECT_EQ(row->dateTime("Fecha").date(), day); // kept on the day it was counted for
    // The lookup is by user too, so user 0 finds nothing for that day.
    EXPECT_FALSE(cut.captured(day, 0));

    const data::Rows users = cut.users();
    EXPECT_EQ(users.first().text("Nombre"), "Todos");
    EXPECT_EQ(users.first().toInt("Id"), 0);
}

// Per shift the cut reads the user's open rows through the (Usuario, Corte)
// index; per day the day's rows through the Fecha index. None scans a table.
TEST_F(CashCutTest, NoCutStatementScansATable)
{
    // EXPLAIN QUERY PLAN is SQLite syntax, so other engines skip this test.
    if (db().engine() != data::Engine::Sqlite)
        GTEST_SKIP() << "plans are checked on SQLite";
    pos::CashCut cut(db());
    const QDate today = QDate::currentDate();
    for (const pos::CutSelection& s :
         {pos::CutSelection{today, admin, true}, pos::CutSelection{today, admin, false},
          pos::CutSelection{today, 0, false}}) {
        // queries(s) gives each named statement and its parameters for that selection; the name
        // labels any failure.
        for (const pos::CutQuery& q : cut.queries(s)) {
            const data::Rows plan = db().query("EXPLAIN QUERY PLAN " + q.sql, q.params);
            for (const data::Row& step : plan) {
                const QString detail = step.text("detail");
                EXPECT_FALSE(detail.startsWith(u"SCAN "))
                    << q.name.toStdString() << ": " << detail.toStdString();
                // Per day, any index search other than on a primary key must mention the fecha
                // column.
                if (!s.perShift && detail.startsWith(u"SEARCH") && !detail.contains(u"PRIMARY")) {
                    EXPECT_TRUE(detail.contains(u"fecha")) << detail.toStdString();
                }
            }
        }
    }
}

// The screen: captured cuts lock, "Desbloquear Corte" needs right 7, the
// closing question follows each copy of a shift cut.
class CorteDeCajaScreenTest : public CashCutTest
{
protected:
    // Fills only the float and cash boxes; the other boxes keep what the screen put in them.
    void type(pos::TFrmCorteDeCaja& w, const char* inicial, const char* efectivo)
    {
        w.amountBox(pos::TFrmCorteDeCaja::Inicial)->setText(inicial);
        w.amountBox(pos::TFrmCorteDeCaja::Efectivo)->setText(efectivo);
    }
};

TEST_F(CorteDeCajaScreenTest, ShiftCutPrintsEachCopyAndAsksToCloseAfterEach)
{
    exampleShift();
    // The values go to format, printer, mode and copies in order. With these settings the test
    // expects two printed copies on TM-T20 from the Mini template.
    printSettings(data::PrintedDocument::Corte, {"1", "TM-T20", "1", "2"});
    pos::TFrmCorteDeCaja w(ws, messages, output);
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_EQ(w.userList()->currentData().toInt(), admin); // the signed-in user
    w.perShiftOption()->setChecked(true);
    type(w, "500", "1480");
    w.amountBox(pos::TFrmCorteDeCaja::Tarjetas)->setText("300");
    // One Yes per copy, because the closing question follows each copy, with a prompt for the next
    // copy between them.
    messages.answers = {true, true};
    w.processButton()->click();

    ASSERT_EQ(output.jobs.size(), 2);
    EXPECT_EQ(output.jobs[0].templateFile, "CorteDeCajaMini.fr3");
    EXPECT_EQ(output.jobs[0].printer, "TM-T20");
    EXPECT_EQ(money(output.jobs[0].variables["difefectivo"]), Money::fromPesos(-20));
    EXPECT_EQ(messages.asked,
              QStringList({"Deseas cerrar este corte?", "Deseas cerrar este corte?"}));
    EXPECT_EQ(messages.shown, QStringList({"Imprimir la siguiente copia"}));
    // Closing marked all of admin's open sales.
    EXPECT_EQ(count("select count(*) from tbl_app_saldos where usuario = ? and corte = " +
                        db().dialect().falseLiteral(),
                    {admin}),
              0);
    // Captured and locked.
    EXPECT_FALSE(w.amountBox(pos::TFrmCorteDeCaja::Efectivo)->isEnabled());
    EXPECT_TRUE(w.unlockButton()->isEnabled());
    // Admin holds right 7, so unlocking is allowed and reopens the boxes.
    w.unlockButton()->click();
    EXPECT_TRUE(w.amountBox(pos::TFrmCorteDeCaja::Efectivo)->isEnabled());
}

TEST_F(CorteDeCajaScreenTest, NoToClosingLeavesTheShiftOpenAndADayCutNeverAsks)
{
    exampleShift();
    // With these settings the test expects one preview from the Laser template and a single
    // closing question.
    printSettings(data::PrintedDocument::Corte, {"2", "", "2", "1"});
    {
        pos::TFrmCorteDeCaja w(ws, messages, output);
        w.setAttribute(Qt::WA_DeleteOnClose, false);
        w.perShiftOption()->setChecked(true);
        type(w, "500", "1480");
        // Answering No leaves the shift open.
        messages.answers = {false, false};
        w.processButton()->click();
        ASSERT_EQ(output.jobs.size(), 1);
        EXPECT_EQ(output.jobs[0].kind, pos::RecordingDocumentOutput::Kind::Preview);
        EXPECT_EQ(output.jobs[0].templateFile, "CorteDeCajaLaser.fr3");
        EXPECT_EQ(messages.asked.size(), 1);

        // The next shift cut sees the same rows again.
        w.processButton()->click();
        // The shift is still open, so the second preview shows the same expected cash of 1500.
        EXPECT_EQ(money(output.jobs[1].variables["totalefectivo"]), Money::fromPesos(1500));

        w.perShiftOption()->setChecked(false);
        w.processButton()->click();
        EXPECT_EQ(messages.asked.size(), 2); // the day cut did not ask
        EXPECT_EQ(output.jobs.size(), 3);
    }
    // After the window is gone, only the sale created as cut is marked, so nothing was closed.
    EXPECT_EQ(
        count("select count(*) from tbl_app_saldos where corte = " + db().dialect().trueLiteral()),
        1);
}

TEST_F(CorteDeCajaScreenTest, WithNothingPrintedTheFiguresShowAndTheShiftCanBeClosed)
{
    exampleShift();
    printSettings(data::PrintedDocument::Corte, {"1", "", "0", "1"});
    pos::TFrmCorteDeCaja w(ws, messages, output);
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    // No figures are on screen before the first process.
    EXPECT_TRUE(w.figuresShown().isEmpty());
    w.perShiftOption()->setChecked(true);
    type(w, "500", "1480");
    // The question comes after the figures are on screen.
    messages.answers = {true};
    w.processButton()->click();
    EXPECT_TRUE(output.jobs.isEmpty());
    EXPECT_EQ(messages.asked, QStringList({"Deseas cerrar este corte?"}));
    const QStringList figures = w.figuresShown();
    // Each figure line reads label, expected, counted and difference: 1500 expected, 1480 counted,
    // −20.
    EXPECT_TRUE(figures.contains("Efectivo: $1,500.00 $1,480.00 -$20.00"))
        << figures.join(" | ").toStdString();
    EXPECT_EQ(count("select count(*) from tbl_app_saldos where usuario = ? and corte = " +
                        db().dialect().falseLiteral(),
                    {admin}),
              0);
    // A day cut in mode 0 shows its figures and asks nothing.
    w.perShiftOption()->setChecked(false);
    w.processButton()->click();
    EXPECT_EQ(messages.asked.size(), 1);
    EXPECT_FALSE(w.figuresShown().isEmpty());
}

TEST_F(CorteDeCajaScreenTest, RefusesEmptyBoxesAndLocksWithoutRightSeven)
{
    // Without right 7 the unlock button stays off.
    revoke(7);
    printSettings(data::PrintedDocument::Corte, {"1", "", "0", "1"});
    pos::TFrmCorteDeCaja w(ws, messages, output);
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    EXPECT_FALSE(w.unlockButton()->isEnabled());
    EXPECT_EQ(w.amountBox(pos::TFrmCorteDeCaja::Cheques)->text(), "0");
    // An emptied box stops processing with MissingData, and nothing is captured.
    w.amountBox(pos::TFrmCorteDeCaja::Cheques)->clear();
    w.processButton()->click();
    EXPECT_EQ(messages.shown, QStringList{pos::CashCut::MissingData});
    EXPECT_EQ(count("select count(*) from tbl_app_cortedecaja"), 0);

    w.amountBox(pos::TFrmCorteDeCaja::Cheques)->setText("0");
    w.processButton()->click(); // mode 0: captured, nothing printed, nothing asked
    EXPECT_TRUE(output.jobs.isEmpty());
    EXPECT_TRUE(messages.asked.isEmpty());
    EXPECT_EQ(count("select count(*) from tbl_app_cortedecaja"), 1);
    // Once captured, the boxes lock.
    EXPECT_FALSE(w.amountBox(pos::TFrmCorteDeCaja::Inicial)->isEnabled());

    // Another day has nothing captured: the boxes open again at "0".
    w.dateBox()->setDate(QDate::currentDate().addDays(-1));
    EXPECT_TRUE(w.amountBox(pos::TFrmCorteDeCaja::Inicial)->isEnabled());
    EXPECT_EQ(w.amountBox(pos::TFrmCorteDeCaja::Inicial)->text(), "0");
}

TEST_F(CorteDeCajaScreenTest, OnlyOneCutWindowAtATime)
{
    QWidget mainWindow;
    // No cut window has mainWindow as parent yet, so opening one is not refused.
    EXPECT_FALSE(pos::TFrmCorteDeCaja::refuseSecond(&mainWindow, messages));
    auto* first = new pos::TFrmCorteDeCaja(ws, messages, output, &mainWindow);
    EXPECT_EQ(pos::TFrmCorteDeCaja::openIn(&mainWindow), first);
    // openIn finds the window created with mainWindow as parent, so a second one is refused with
    // the message below.
    EXPECT_TRUE(pos::TFrmCorteDeCaja::refuseSecond(&mainWindow, messages));
    EXPECT_EQ(messages.shown,
              QStringList{"La ventana de corte de caja ya se encuentra abierta, gracias!"});
    first->show();
    first->close(); // deleted later; no longer counts as open
    EXPECT_EQ(pos::TFrmCorteDeCaja::openIn(&mainWindow), nullptr);
}

} // namespace
