/*
 * Checks reprint lookup and the reprint screen against three sales made by the counter fixture:
 * one from the day before, a cash sale with one line and a credit sale. RecordingReprints takes
 * the place of the real output and keeps each reprintSale call as a (sale id, credit) pair, so
 * tests compare the exact calls made.
 */
#include "CashCutFixture.h"

#include "pos/ReprintOutput.h"
#include "pos/Reprinting.h"
#include "pos/ui/Reimpresion.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace nopalia;

namespace {

struct RecordingReprints : pos::ReprintOutput
{
    void reprintSale(int saldoId, bool credit) override { calls.append({saldoId, credit}); }
    QList<QPair<int, bool>> calls;
};

class ReprintTest : public test::CounterFixture
{
protected:
    ReprintTest()
    {
        // Dated one day back, so only the other two sales fall on today.
        old = sale({.total = 10, .fecha = QDateTime::currentDateTime().addDays(-1)});
        cash = sale({.total = 20});
        onCredit = sale({.total = 30, .credito = true});
        line(cash, 0, "Varios", 1, 20, 20);
    }
    int old = 0, cash = 0, onCredit = 0;
    RecordingReprints reprints;
};

TEST_F(ReprintTest, ListsByNumberAndByDay)
{
    pos::Reprinting r(db());
    // A blank or empty number lists every sale; a non-numeric text or an unknown number lists
    // none.
    const struct
    {
        QString typed;
        int rows;
    } cases[] = {
        {QString::number(cash), 1}, {QStringLiteral("99999"), 0},
        {QStringLiteral("12a"), 0}, {QString(), 3},
        {QStringLiteral(" "), 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(r.salesByNumber(c.typed).all().size(), c.rows) << c.typed.toStdString();
    EXPECT_EQ(r.salesByNumber(QString::number(cash)).all().first().toInt("Id"), cash);
    EXPECT_EQ(r.salesOn(QDate::currentDate()).all().size(), 2);
    EXPECT_EQ(r.salesOn(QDate::currentDate().addDays(-1)).all().first().toInt("Id"), old);
    EXPECT_EQ(r.lines(cash).size(), 1);
}

TEST_F(ReprintTest, ReprintUsesTheCreditNoteForCreditSales)
{
    pos::Reprinting r(db());
    // The credit flag passed to the output comes from the sale itself; an unknown id returns false
    // and records no call.
    EXPECT_TRUE(r.reprint(cash, reprints));
    EXPECT_TRUE(r.reprint(onCredit, reprints));
    EXPECT_FALSE(r.reprint(99999, reprints));
    EXPECT_EQ(reprints.calls, (QList<QPair<int, bool>>{{cash, false}, {onCredit, true}}));
}

TEST_F(ReprintTest, ScreenReprintsWithEnterAndCloses)
{
    pos::TFrmReimpresion w(ws, messages, reprints);
    // Keeps the widget alive after it closes so isVisible can still be checked.
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.show();
    EXPECT_EQ(w.salesGrid()->model()->rowCount(), 3);
    EXPECT_EQ(w.dateBox()->date(), QDate::currentDate());
    // Typing a note number filters the grid down to that one sale.
    QTest::keyClicks(w.numberBox(), QString::number(onCredit));
    ASSERT_EQ(w.salesGrid()->model()->rowCount(), 1);
    // Enter on the grid reprints the highlighted sale and closes the window.
    QTest::keyClick(w.salesGrid(), Qt::Key_Return);
    EXPECT_EQ(reprints.calls, (QList<QPair<int, bool>>{{onCredit, true}}));
    EXPECT_FALSE(w.isVisible());
}

} // namespace
