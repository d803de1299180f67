/*
 * Drives a cashier's whole first day through simulated key presses alone: the first-run dialog
 * creates the user and the sample shop, the sign-in dialog accepts her, and the ribbon's key tips
 * open the register, where a sale is paid, cash is withdrawn and the shift is cut. Each key goes
 * to whichever widget holds focus, so every step also checks where focus lands. Printing is
 * diverted to recorders, and scripted message boxes both supply answers and keep what was shown or
 * asked, which the assertions read back. Modal dialogs are driven by a polling timer that fires
 * inside their own event loop.
 */
#include "AppFixture.h"
#include "Mnemonics.h"

#include "app/ui/BackgroundArea.h"
#include "app/ui/CounterPrinting.h"
#include "app/ui/FirstRun.h"
#include "app/ui/Ribbon.h"
#include "app/ui/ScreenWiring.h"
#include "app/ui/login.h"
#include "pos/CutPrinting.h"
#include "pos/SalePosting.h"
#include "pos/SalePrinter.h"
#include "pos/ui/Cobro.h"
#include "pos/ui/CorteDeCaja.h"
#include "pos/ui/Retiros.h"
#include "pos/ui/Ventas.h"
#include "ui/NumberEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace nopalia;

namespace {

// Keeps each sale-note request as a (saldo id, credit) pair, so the test can find the posted sale;
// transfer and layaway prints are ignored.
struct SalesKept final : pos::SalePrinter
{
    void printSale(int saldoId, bool credit) override { notes.append({saldoId, credit}); }
    void printTransfer(int, const QString&) override {}
    void printLayaway(int) override {}
    QList<QPair<int, bool>> notes;
};

// Shows and activates the window, then waits for the window system to make it active. A timeout
// only warns, because the focus checks that follow catch where the keys really go.
void showActive(QWidget& w)
{
    w.show();
    QApplication::setActiveWindow(&w);
    if (!QTest::qWaitForWindowActive(&w))
        qWarning("window did not become active");
}

// Where the keyboard goes: the focused box, else the active window.
QWidget* typingInto()
{
    if (QWidget* w = QApplication::focusWidget())
        return w;
    // Records a test failure but still returns the active window, so the key press is not lost and
    // the test goes on.
    ADD_FAILURE() << "nothing has the keyboard";
    return QApplication::activeWindow();
}

void type(const QString& text)
{
    QTest::keyClicks(typingInto(), text);
}

void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QTest::keyClick(typingInto(), k, m);
}

// Drives the payment box from inside its own modal loop.
void whenPaymentBoxShows(const std::function<void(pos::TFrmCobro&)>& drive)
{
    // The timer has no parent and removes itself with deleteLater once it stops, whether the box
    // appeared or the timer gave up.
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    // Polls every 10 ms for a modal TFrmCobro. The caller's next key press opens the box and
    // blocks in its modal loop, and this timer keeps firing inside that loop, so drive runs while
    // the box is open. After 300 tries, about three seconds, it gives up and records a failure.
    QObject::connect(timer, &QTimer::timeout, [timer, tries, drive] {
        if (auto* box = qobject_cast<pos::TFrmCobro*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            drive(*box);
        } else if (++*tries > 300) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "the payment box did not show";
        }
    });
    timer->start(10);
}

// A cashier's first day by keyboard alone: the first-start window lays the
// sample shop, she signs in, sells with a short payment refused first, takes
// cash out and closes her shift with the cut.
TEST(KeyboardSaleTest, FromTheFirstStartWindowToAClosedShift)
{
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("NOPALIA/"));
    ui::ScriptedMessages messages;

    // First start.
    app::TFrmFirstRun first(folder, messages);
    showActive(first);
    // Every Alt+letter in the first-run window must reach something.
    EXPECT_TRUE(test::mnemonicsThatDoNothing(&first).isEmpty());
    ASSERT_EQ(QApplication::focusWidget(), first.userBox());
    // The scripted answer declines the leave question, so the window stays open.
    messages.answers = {false};
    key(Qt::Key_Escape); // a stray Esc asks before ending the program
    EXPECT_EQ(messages.asked, QStringList({app::TFrmFirstRun::LeaveQuestion}));
    // The leave question is asked once, in its destructive form.
    EXPECT_EQ(messages.askedDestructive.size(), 1);
    EXPECT_TRUE(first.isVisible());
    first.userBox()->setFocus();
    // Fills the user name, full name, password and its confirmation, each Return moving to the
    // next box. Tab from the confirmation reaches the demo check box, Space ticks it and Return
    // accepts the dialog.
    type("cajera");
    key(Qt::Key_Return);
    type("Ana Cajera");
    key(Qt::Key_Return);
    type("secreto");
    key(Qt::Key_Return);
    type("secreto");
    key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), first.demoBox());
    key(Qt::Key_Space);
    EXPECT_TRUE(first.demoBox()->isChecked());
    key(Qt::Key_Return);
    // On failure, prints every message shown, to reveal why the dialog was refused.
    ASSERT_EQ(first.result(), QDialog::Accepted) << messages.shown.join(" | ").toStdString();

    // Sign-in.
    ui::ScriptedFileDialogs fileDialogs;
    test::CountingLauncher launcher;
    app::TFrmPrincipal principal({messages, fileDialogs, launcher, folder, folder});
    app::TFrmLogin login(principal, messages);
    showActive(login);
    login.userBox()->setFocus();
    type("cajera");
    key(Qt::Key_Return);
    type("secreto");
    key(Qt::Key_Return);
    ASSERT_EQ(login.result(), QDialog::Accepted) << messages.shown.join(" | ").toStdString();

    app::wireScreens(principal);
    SalesKept notes;
    pos::RecordingDocumentOutput documents;
    // Sale notes go to SalesKept and other documents to the recorder, so nothing reaches a real
    // printer and the test can read what was printed.
    app::CounterPrinting::of(principal).divertTo({&notes, &documents, nullptr});
    principal.resize(1366, 768);
    showActive(principal);
    principal.activateFirstTime();
    // Emptied so that the first message after this point is the payment refusal checked inside the
    // box.
    messages.shown.clear();
    data::Connection& db = principal.workstation().cnn();
    const int user = principal.workstation().IdUsuario();
    // The withdrawal screen picks its reason from the finance categories, so one is added if the
    // sample shop has none.
    if (db.scalar("select count(*) from tbl_app_CategoriasFinanzas").toInt() == 0)
        db.insertRow("tbl_app_CategoriasFinanzas", {{"Categoria", QStringLiteral("Gastos")}});

    // The register, through the ribbon's key tips.
    key(Qt::Key_F10);
    auto* ribbon = principal.findChild<app::Ribbon*>();
    ASSERT_TRUE(ribbon->keyTipsShown());
    type(QString(ribbon->pageTip(0)));
    type(QString(ribbon->commandTip(principal.command("cmdPantallaDeVentas"))));
    auto* screen = principal.findChild<pos::TFrmVentas*>();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(test::mnemonicsThatDoNothing(principal.mdiArea().activeSubWindow()).isEmpty())
        << test::mnemonicsThatDoNothing(principal.mdiArea().activeSubWindow())
               .join(" | ")
               .toStdString();
    // The register opens with focus in its code box, named Edit1.
    ASSERT_EQ(QApplication::focusWidget()->objectName(), "Edit1");

    // Takes the lowest-id product that meets these conditions, so the same item is chosen on each
    // run and has stock and a price to sell.
    const data::Row item = db.query("select Id, Precio1, Grabable from Tbl_App_Productos "
                                    "where TipoProducto = 1 and Existencia >= 5 "
                                    "and Precio1 > 0 order by Id")
                               .first();
    type(item.text("Id"));
    key(Qt::Key_Return);
    ASSERT_EQ(screen->ticket().lineCount(), 1) << messages.shown.join(" | ").toStdString();
    // Read now, because posting the sale empties the ticket.
    const core::Money total = screen->ticket().TotalTicket();

    // Enter in the empty code box: the payment box. One peso is refused,
    // naming what is missing; then the exact amount posts the sale.
    whenPaymentBoxShows([&](pos::TFrmCobro& box) {
        showActive(box);
        ASSERT_EQ(QApplication::focusWidget(), box.cashBox());
        EXPECT_TRUE(test::mnemonicsThatDoNothing(&box).isEmpty());
        // Paying one peso of a total such as 35 leaves 34 missing. The box must stay open, show
        // shortPayment of that shortfall and keep focus in the cash box.
        type("1");
        key(Qt::Key_Return);
        EXPECT_TRUE(box.isVisible());
        EXPECT_EQ(messages.shown.value(0),
                  pos::SalePosting::shortPayment(total - core::Money::fromPesos(1),
                                                 principal.workstation().locale()));
        EXPECT_EQ(QApplication::focusWidget(), box.cashBox());
        // Ctrl+A selects the typed 1, so the exact total replaces it; paying exactly the total
        // must give zero change.
        key(Qt::Key_A, Qt::ControlModifier);
        type(total.toPlainString());
        key(Qt::Key_Return);
    });
    // Return in the now-empty code box opens the payment box, and this call returns only after the
    // timer's callback has closed it.
    key(Qt::Key_Return);
    ASSERT_EQ(notes.notes.size(), 1);
    // The recorded note's saldo id leads to the posted sale row.
    const data::Row sale =
        db.query("select * from Tbl_App_Saldos where Id = ?", {notes.notes[0].first}).first();
    EXPECT_EQ(sale.money("EfectivoPagado"), total);
    EXPECT_EQ(sale.money("Cambio"), core::Money());
    EXPECT_TRUE(screen->ticket().isEmpty());
    // The register has the keyboard back once the box is gone.
    QApplication::processEvents();
    // After pending events run, the register must be active again with focus back in its code box.
    EXPECT_EQ(QApplication::activeWindow(), &principal);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "Edit1");

    // A withdrawal: F8 from the register.
    key(Qt::Key_F8);
    auto* withdrawal = principal.findChild<pos::TFrmRetiros*>();
    ASSERT_NE(withdrawal, nullptr);
    EXPECT_TRUE(test::mnemonicsThatDoNothing(principal.mdiArea().activeSubWindow()).isEmpty());
    // Types the amount 100, then the person responsible; Down picks a reason from the list and
    // Return records the withdrawal.
    type("100");
    key(Qt::Key_Return);
    type("Gerente");
    key(Qt::Key_Return);
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    EXPECT_EQ(db.scalar("select count(*) from Tbl_App_KardexRetiros").toInt(), 1)
        << messages.shown.join(" | ").toStdString();
    // Objects scheduled with deleteLater are destroyed now, so later findChild calls see only live
    // windows.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The cut, per shift: Alt+E from the register.
    screen->focusCode();
    key(Qt::Key_E, Qt::AltModifier);
    // Qt presses a mnemonic's button with a short animation.
    pos::TFrmCorteDeCaja* cut = nullptr;
    // Polls up to 100 times at 10 ms for the cut window to appear.
    for (int i = 0; i < 100 && !cut; ++i) {
        QTest::qWait(10);
        cut = principal.findChild<pos::TFrmCorteDeCaja*>();
    }
    ASSERT_NE(cut, nullptr);
    EXPECT_TRUE(test::mnemonicsThatDoNothing(principal.mdiArea().activeSubWindow()).isEmpty());
    cut->dateBox()->setFocus();
    // Tabs forward, at most ten times, until the per-shift option holds focus.
    for (int i = 0; i < 10 && QApplication::focusWidget() != cut->perShiftOption(); ++i)
        key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), cut->perShiftOption());
    key(Qt::Key_Space);
    key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), cut->amountBox(pos::TFrmCorteDeCaja::Inicial));
    // Enters the counted amounts in field order. The float is 500. Cash is the float plus the sale
    // minus the 100 withdrawn (500 + total − 100 = total + 400). The last two fields take 0 each.
    // Each Return moves on, ending on the process button.
    for (const char* amount : {"500", "", "0", "0"}) {
        key(Qt::Key_A, Qt::ControlModifier);
        type(QString::fromLatin1(amount).isEmpty()
                 ? (total + core::Money::fromPesos(400)).toPlainString()
                 : QString::fromLatin1(amount));
        key(Qt::Key_Return);
    }
    ASSERT_EQ(QApplication::focusWidget(), cut->processButton());
    // Answers yes to the close question, so the cut closes the shift.
    messages.answers = {true};
    key(Qt::Key_Return);
    // The sample shop previews the cut; the question follows it.
    ASSERT_EQ(documents.jobs.size(), 2); // the withdrawal, then the cut
    EXPECT_EQ(documents.jobs.last().kind, pos::RecordingDocumentOutput::Kind::Preview);
    EXPECT_EQ(messages.asked.last(), pos::CashCut::CloseQuestion);
    // Expected and counted cash are both total + 400, so the difference shown is $0.00.
    EXPECT_TRUE(cut->figuresShown().contains(
        QStringLiteral("Efectivo: %1 %1 $0.00")
            .arg((total + core::Money::fromPesos(400)).format(principal.workstation().locale()))))
        << cut->figuresShown().join(" | ").toStdString();
    // Counts this user's rows not yet marked as cut; closing the shift must leave none in sales,
    // withdrawals or cuts.
    const QString open =
        "select count(*) from %1 where Usuario = ? and Corte = " + db.dialect().falseLiteral();
    for (const char* table : {"Tbl_App_Saldos", "Tbl_App_KardexRetiros", "Tbl_App_CorteDeCaja"})
        EXPECT_EQ(db.scalar(open.arg(QLatin1String(table)), {user}).toInt(), 0) << table;

    // Clears the scripted answers and closes every screen, so nothing is left open when the window
    // is destroyed.
    messages.answers.clear();
    for (QMdiSubWindow* sub : principal.mdiArea().subWindowList())
        sub->close();
}

} // namespace
