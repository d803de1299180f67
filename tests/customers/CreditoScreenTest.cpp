/*
 * Drives the credit-control screen and its companion dialogs through real widgets against the
 * fixture's test database. Each test checks labels, grid rows and colours, enabled state, table
 * counts and the print jobs that were captured. Each test builds customers and documents, opens
 * TFrmCredito through open(), and then acts by keystrokes, clicks or direct slot calls. Questions
 * and notices go through ScriptedMessages, which records what was shown and asked and answers from
 * a queue. FixedSearch answers the customer search, and RecordingOutput keeps each print or
 * preview job with its rendered text.
 */
#include "CreditFixture.h"

#include "customers/CustomerChooser.h"
#include "customers/ui/AgregarSaldos.h"
#include "customers/ui/CancelacionesCredito.h"
#include "customers/ui/Credito.h"
#include "customers/ui/Plazos.h"
#include "data/PagedQuery.h"
#include "data/Transaction.h"
#include "reports/RecordingOutput.h"
#include "reports/ShippedTemplates.h"
#include "ui/Messages.h"
#include "ui/NumberEdit.h"
#include "ui/RowsModel.h"

#include <QApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

using namespace nopalia;
using namespace nopalia::test;
using customers::TFrmCredito;

namespace {

// Customer chooser that shows nothing: it returns the preset id and counts its calls, so a test
// can prove the search was opened; id starts empty.
struct FixedSearch : customers::CustomerChooser
{
    std::optional<int> chooseCustomer(QWidget*) override
    {
        ++asked;
        return id;
    }
    std::optional<int> id;
    int asked = 0;
};

class CreditoScreenTest : public CreditFixture
{
protected:
    // Installs the shipped report templates in the system folder and sets the credit-payment print
    // settings in memory only; the copies value of 2 is why a single payment later yields two
    // print jobs.
    CreditoScreenTest()
    {
        reports::ShippedTemplates::install(ws().CarpetaSistema());
        const auto ids = data::SettingsStore::printSettingIds(data::PrintedDocument::PagoCredito);
        ws().settings().setInMemory(ids.format, "1");
        ws().settings().setInMemory(ids.mode, "1");
        ws().settings().setInMemory(ids.copies, "2");
    }

    // WA_DeleteOnClose is turned off because the unique_ptr owns the widget, and a Qt delete on
    // close would leave it dangling. The window is made active so the tests' hasFocus() checks can
    // hold. FormActivate() is called by hand because it is what applies the user's rights, as
    // RightsAreAppliedOnEveryActivation shows.
    std::unique_ptr<TFrmCredito> open()
    {
        auto screen = std::make_unique<TFrmCredito>(ws(), messages, search, output);
        screen->setAttribute(Qt::WA_DeleteOnClose, false);
        screen->show();
        QApplication::setActiveWindow(screen.get());
        screen->FormActivate();
        return screen;
    }
    template <class T> T* named(QWidget* w, const char* name)
    {
        return w->findChild<T*>(QString::fromLatin1(name));
    }
    // Finds a button by its visible caption; a missing caption is recorded as a test failure and
    // null is returned, whereas group() and radio() return null without failing.
    QPushButton* button(QWidget* w, const QString& text)
    {
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->text() == text)
                return b;
        ADD_FAILURE() << text.toStdString();
        return nullptr;
    }
    QGroupBox* group(QWidget* w, const QString& title)
    {
        for (QGroupBox* g : w->findChildren<QGroupBox*>())
            if (g->title() == title)
                return g;
        return nullptr;
    }
    QRadioButton* radio(QWidget* w, const QString& text)
    {
        for (QRadioButton* r : w->findChildren<QRadioButton*>())
            if (r->text() == text)
                return r;
        return nullptr;
    }
    // Types the customer number key by key into "numero" and presses Return, which is what makes
    // the screen look the customer up.
    void typeNumber(TFrmCredito* screen, int cliente)
    {
        auto* numero = named<QLineEdit>(screen, "numero");
        numero->setFocus();
        QTest::keyClicks(numero, QString::number(cliente));
        QTest::keyClick(numero, Qt::Key_Return);
    }

    // Questions take answers from its queue; the tests expect a yes once that queue is empty.
    ui::ScriptedMessages messages;
    FixedSearch search;
    reports::RecordingOutput output;
};

// Before any customer is loaded, the pay-by-amount group and the statement button are disabled. An
// unknown number (999) shows UnknownCustomer and leaves customer() at 0. A known one fills the
// name, street and debt labels and moves focus to the grid; the debt is 100 + 250.50 = $350.50.
TEST_F(CreditoScreenTest, CustomerByNumberShowsDebtAndOverdueRowsInOrange)
{
    const int cliente = customer("Rosa Pérez");
    document(cliente, "100", "100", 40, -10, 501);
    document(cliente, "250.50", "250.50", 2, 28, 502);
    auto screen = open();
    EXPECT_FALSE(group(screen.get(), "Pagar por Cantidad")->isEnabled());
    EXPECT_FALSE(button(screen.get(), "Estado de Cuenta")->isEnabled());

    typeNumber(screen.get(), 999);
    EXPECT_EQ(messages.shown.value(0), TFrmCredito::UnknownCustomer);
    EXPECT_EQ(screen->customer(), 0);

    named<QLineEdit>(screen.get(), "numero")->clear();
    typeNumber(screen.get(), cliente);
    EXPECT_EQ(named<QLabel>(screen.get(), "nombre")->text(), "Rosa Pérez");
    EXPECT_EQ(named<QLabel>(screen.get(), "calle")->text(), "Av. Juárez 12");
    EXPECT_EQ(named<QLabel>(screen.get(), "adeudo")->text(), "$350.50");
    EXPECT_TRUE(screen->grid()->hasFocus());
    QAbstractItemModel* model = screen->grid()->model();
    ASSERT_EQ(model->rowCount(), 2);
    // The overdue document sorts first and is painted orange (255,128,0); the current one has no
    // background role at all, not merely a white one.
    EXPECT_EQ(model->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 128, 0));
    EXPECT_FALSE(model->index(1, 0).data(Qt::BackgroundRole).isValid());
    EXPECT_TRUE(group(screen.get(), "Pagar por Cantidad")->isEnabled());

    // With NOPALIA_RENDER_DIR set, the screen is kept as a picture to look at.
    if (const QString keep = qEnvironmentVariable("NOPALIA_RENDER_DIR"); !keep.isEmpty())
        screen->grab().save(keep + "/ControlDeCredito.png");

    // Each filter keeps one of the two documents, so either button leaves a single row here.
    button(screen.get(), "Mostrar Vencidos")->click();
    EXPECT_EQ(model->rowCount(), 1);
    button(screen.get(), "Mostrar al Corriente")->click();
    EXPECT_EQ(model->rowCount(), 1);

    // Enter on an empty number opens the search in the credit-screen mode.
    named<QLineEdit>(screen.get(), "numero")->clear();
    search.id = cliente;
    QTest::keyClick(named<QLineEdit>(screen.get(), "numero"), Qt::Key_Return);
    // One Return on the empty field must open the search exactly once.
    EXPECT_EQ(search.asked, 1);
}

// Builds more documents than one page holds and checks that the debt label counts them all, that
// scrolling fetches the rest, and that the due-date order and overdue colouring hold across the
// page boundary.
TEST_F(CreditoScreenTest, ALongDebtOpensOnePageWithTheWholeDebtAndScrollsForTheRest)
{
    const int cliente = customer("Rosa");
    // The expected debt of $312.50 is 250 documents at 1.25, so this test holds only when
    // DefaultPageSize is 200.
    const int documents = data::PagedQuery::DefaultPageSize + 50;
    {
        // All inserts are committed together before the screen opens, so the first page read sees
        // every document.
        data::Transaction tx(db());
        for (int i = 0; i < documents; ++i)
            document(cliente, "1.25", "1.25", 400 - i, i - 100);
        tx.commit();
    }
    auto screen = open();
    ASSERT_TRUE(screen->loadCustomer(cliente));
    // "Adeudo Total:" is every document's balance, not the rows read.
    EXPECT_EQ(named<QLabel>(screen.get(), "adeudo")->text(), "$312.50");
    QAbstractItemModel* model = screen->grid()->model();
    // Only the first page is in the model after loading, yet the debt label already counted every
    // document.
    EXPECT_EQ(model->rowCount(), data::PagedQuery::DefaultPageSize);
    // Scrolling to the bottom and processing events lets the view ask the model to fetch more. The
    // loop is capped at ten rounds, so a model that never finishes makes the assertion below fail
    // instead of hanging the test.
    for (int i = 0; i < 10 && model->canFetchMore({}); ++i) {
        screen->grid()->scrollToBottom();
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(model->rowCount(), documents);
    // Oldest due first across the page boundary, overdue ones orange.
    const int overdue = 100;
    EXPECT_TRUE(model->index(overdue - 1, 0).data(Qt::BackgroundRole).isValid());
    EXPECT_FALSE(model->index(overdue + 1, 0).data(Qt::BackgroundRole).isValid());
    // The model must be a RowsModel so each row's FechaVencimiento can be read back; strictly
    // rising dates over all 250 rows show that later pages continued the first page's order.
    const auto* rows = dynamic_cast<ui::RowsModel*>(model);
    ASSERT_NE(rows, nullptr);
    for (int r = 1; r < documents; ++r)
        ASSERT_LT(rows->row(r - 1).dateTime("FechaVencimiento"),
                  rows->row(r).dateTime("FechaVencimiento"))
            << "row " << r;
}

// Paying 130 against documents of 100 and 250 clears the first in full and leaves 220 on the
// second, so one row stays and the label shows $220.00. One confirmation is asked and the amount
// field is emptied. Two NotaPagoCredito.fr3 jobs come out because the fixture set two copies, with
// one "next copy" notice. The printed text carries the amount followed by its words in Spanish.
TEST_F(CreditoScreenTest, EnterInTheAmountPaysPrintsTwoCopiesAndRefills)
{
    const int cliente = customer("Rosa");
    const int a = document(cliente, "100", "100", 40, -10);
    document(cliente, "250", "250", 2, 28);
    auto screen = open();
    ASSERT_TRUE(screen->loadCustomer(cliente));
    auto* cantidad = named<ui::NumberEdit>(screen.get(), "cantidad");
    QTest::keyClicks(cantidad, "130");
    QTest::keyClick(cantidad, Qt::Key_Return);
    EXPECT_EQ(messages.asked, QStringList{"¿Estas seguro de realizar el pago?"});
    EXPECT_EQ(saldo(a), core::Money());
    EXPECT_EQ(screen->grid()->model()->rowCount(), 1);
    EXPECT_EQ(named<QLabel>(screen.get(), "adeudo")->text(), "$220.00");
    EXPECT_TRUE(cantidad->text().isEmpty());
    ASSERT_EQ(output.jobs.size(), 2u);
    EXPECT_EQ(output.jobs[0].job.templateName, "NotaPagoCredito.fr3");
    EXPECT_EQ(messages.shown, QStringList{"Imprimir la siguiente copia"});
    EXPECT_TRUE(output.jobs[0].text.contains("$130.00(CIENTO TREINTA PESOS 00/100 M.N.)"))
        << output.jobs[0].text.toStdString();

    // More than is owed: refused, nothing printed.
    QTest::keyClicks(cantidad, "220.01");
    QTest::keyClick(cantidad, Qt::Key_Return);
    // 220.01 exceeds the 220.00 still owed by one cent, so MoreThanDebt is shown and the job count
    // stays at 2.
    EXPECT_EQ(messages.shown.last(), customers::CreditPayments::MoreThanDebt);
    EXPECT_EQ(output.jobs.size(), 2u);

    // "No" to the question writes nothing.
    screen->grid()->setCurrentIndex(screen->grid()->model()->index(0, 0));
    messages.answers = {false};
    screen->pagarNotaClick();
    EXPECT_EQ(count("Tbl_App_SaldosCredito"), 1);
    screen->pagarNotaClick();
    EXPECT_EQ(count("Tbl_App_SaldosCredito"), 2);
    EXPECT_EQ(screen->grid()->model()->rowCount(), 0);
    EXPECT_TRUE(output.jobs.back().text.contains("$220.00(DOSCIENTOS VEINTE)"))
        << output.jobs.back().text.toStdString();
}

// Parses a decimal string through the fixture's money() helper and unwraps the Money it holds, for
// comparing against saldo().
core::Money pesos(const char* text)
{
    return money(text).value<core::Money>();
}

// A current row alone is not a selection: with the selection cleared, the button is disabled and a
// direct pagarNotaClick neither asks nor pays. After selectRow(1), the question names note 502 and
// its $180.00 balance, not its 250 amount. A no leaves the note unpaid; a yes zeroes only that
// note.
TEST_F(CreditoScreenTest, ANoteIsPaidOnlyWhenSelectedAndTheQuestionNamesIt)
{
    const int cliente = customer("Rosa");
    const int first = document(cliente, "100", "100", 40, -10, 501);
    const int second = document(cliente, "250", "180", 20, 10, 502);
    document(cliente, "75", "75", 2, 28, 503);
    auto screen = open();
    ASSERT_TRUE(screen->loadCustomer(cliente));
    QPushButton* pagarNota = nullptr;
    for (auto* b : screen->findChildren<QPushButton*>())
        if (b->text() == "Pagar la Nota Seleccionada")
            pagarNota = b;
    ASSERT_NE(pagarNota, nullptr);
    ASSERT_EQ(screen->grid()->model()->rowCount(), 3);
    // The list has the focus and a current row, but no note is selected.
    screen->grid()->setCurrentIndex(screen->grid()->model()->index(0, 0));
    screen->grid()->selectionModel()->clearSelection();
    EXPECT_FALSE(screen->grid()->selectionModel()->hasSelection());
    EXPECT_FALSE(pagarNota->isEnabled());
    screen->pagarNotaClick();
    EXPECT_TRUE(messages.asked.isEmpty());
    EXPECT_EQ(saldo(first), pesos("100"));

    screen->grid()->selectRow(1);
    EXPECT_TRUE(pagarNota->isEnabled());
    messages.answers = {false};
    pagarNota->click();
    EXPECT_EQ(messages.asked,
              QStringList{"¿Estas seguro de realizar el pago de la nota No. 502 por $180.00?"});
    EXPECT_EQ(saldo(second), pesos("180"));
    pagarNota->click();
    EXPECT_EQ(saldo(second), core::Money());
    EXPECT_EQ(saldo(first), pesos("100"));
    // The list read again after the payment holds no selection.
    EXPECT_FALSE(pagarNota->isEnabled());
}

// Both an empty field and "0" count as no amount: TypeAmount is shown, nothing is asked, focus
// stays in the amount field, and the balance is untouched.
TEST_F(CreditoScreenTest, PayingWithoutAnAmountSaysSoAndAsksNothing)
{
    const int cliente = customer("Rosa");
    const int a = document(cliente, "100", "100", 40, -10);
    auto screen = open();
    ASSERT_TRUE(screen->loadCustomer(cliente));
    auto* cantidad = named<ui::NumberEdit>(screen.get(), "cantidad");
    for (const char* typed : {"", "0"}) {
        // Cleared each round so the expectation below sees only this round's message.
        messages.shown.clear();
        cantidad->setText(QString::fromLatin1(typed));
        QTest::keyClick(cantidad, Qt::Key_Return);
        EXPECT_TRUE(messages.asked.isEmpty()) << typed;
        EXPECT_EQ(messages.shown, QStringList{TFrmCredito::TypeAmount}) << typed;
        EXPECT_TRUE(cantidad->hasFocus());
    }
    EXPECT_EQ(saldo(a), pesos("100"));
}

// Efectivo starts checked with both extra fields disabled. Cheque enables and focuses the cheque
// number, and Depósito Bancario enables the reference. Leaving a method clears and disables its
// field, so text typed for one method does not remain when another is chosen.
TEST_F(CreditoScreenTest, MethodChoicesEnableTheirInputs)
{
    auto screen = open();
    auto* cheque = named<QLineEdit>(screen.get(), "noCheque");
    auto* referencia = named<QLineEdit>(screen.get(), "referencia");
    EXPECT_TRUE(radio(screen.get(), "Efectivo")->isChecked());
    EXPECT_FALSE(cheque->isEnabled());
    EXPECT_FALSE(referencia->isEnabled());
    radio(screen.get(), "Cheque")->click();
    EXPECT_TRUE(cheque->isEnabled());
    EXPECT_TRUE(cheque->hasFocus());
    cheque->setText("123");
    radio(screen.get(), "Depósito Bancario")->click();
    EXPECT_TRUE(cheque->text().isEmpty());
    EXPECT_FALSE(cheque->isEnabled());
    EXPECT_TRUE(referencia->isEnabled());
    referencia->setText("R1");
    radio(screen.get(), "Tarjeta")->click();
    EXPECT_TRUE(referencia->text().isEmpty());
    EXPECT_FALSE(referencia->isEnabled());
}

// A cashier user gets permission rows for modules 14, 15 and 17 and becomes the session user
// before the screen opens; each button's and group's enabled state is checked against that. After
// 17 is removed and 19 added, a second FormActivate() turns pay-by-amount off and cancellation on
// without reopening the screen.
TEST_F(CreditoScreenTest, RightsAreAppliedOnEveryActivation)
{
    const int cliente = customer("Rosa");
    const int cajero = int(db().insertRow(
        "Tbl_App_Usuarios", {{"Nombre", "Caja"}, {"Usuario", "caja"}, {"Activo", true}}));
    for (int m : {14, 15, 17})
        db().insertRow("tbl_app_permisos", {{"Usuario", cajero}, {"Modulo", m}, {"Opcion", 0}});
    ws().setIdUsuario(cajero);
    auto screen = open();
    ASSERT_TRUE(screen->loadCustomer(cliente));
    EXPECT_TRUE(button(screen.get(), "Estado de Cuenta")->isEnabled());
    EXPECT_FALSE(button(screen.get(), "Historial de Pagos")->isEnabled());
    EXPECT_TRUE(group(screen.get(), "Pagar por Cantidad")->isEnabled());
    EXPECT_FALSE(group(screen.get(), "Pagar por Nota")->isEnabled());
    EXPECT_FALSE(button(screen.get(), "Cancelación de Pagos")->isEnabled());
    db().exec("delete from tbl_app_permisos where Usuario = ? and Modulo = 17", {cajero});
    db().insertRow("tbl_app_permisos", {{"Usuario", cajero}, {"Modulo", 19}, {"Opcion", 0}});
    screen->FormActivate();
    EXPECT_FALSE(group(screen.get(), "Pagar por Cantidad")->isEnabled());
    EXPECT_TRUE(button(screen.get(), "Cancelación de Pagos")->isEnabled());
}

// Without a customer, the statement and history actions each show ChooseCustomer once. With a
// customer loaded, the statement goes to a preview, not a printer, using EstadoDeCuenta.fr3.
TEST_F(CreditoScreenTest, StatementAndHistoryNeedACustomer)
{
    auto screen = open();
    screen->estadoDeCuentaClick();
    screen->historialClick();
    EXPECT_EQ(messages.shown, QStringList(2, TFrmCredito::ChooseCustomer));
    const int cliente = customer("Rosa");
    document(cliente, "100", "100", 4, 10);
    ASSERT_TRUE(screen->loadCustomer(cliente));
    screen->estadoDeCuentaClick();
    ASSERT_EQ(output.jobs.size(), 1u);
    EXPECT_EQ(output.jobs[0].kind, reports::RecordingOutput::Kind::Preview);
    EXPECT_EQ(output.jobs[0].job.templateName, "EstadoDeCuenta.fr3");
}

// One payment made through CreditPayments gives the cancellation dialog one row. The first
// Cancelar is answered no and keeps the payment; the second deletes it, accepts the dialog and
// restores the document's balance to 100.
TEST_F(CreditoScreenTest, CancellationDialogAsksThenCloses)
{
    const int cliente = customer("Rosa");
    const int a = document(cliente, "100", "100", 4, 10);
    ASSERT_TRUE(customers::CreditPayments(ws()).payDocument(a, {}));
    customers::TFrmCancelacionesCredito dialog(ws(), messages);
    ASSERT_EQ(dialog.grid()->model()->rowCount(), 1);
    messages.answers = {false};
    dialog.cancelarClick();
    EXPECT_EQ(count("Tbl_App_SaldosCredito"), 1);
    dialog.cancelarClick();
    EXPECT_EQ(messages.asked, QStringList(2, "¿Borrar este movimiento?"));
    EXPECT_EQ(count("Tbl_App_SaldosCredito"), 0);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(saldo(a), core::Money::fromPesos(100));
}

// The document field drops non-digits, so "12a3" becomes "123", and saving 99.5 adds one
// Tbl_App_Credito row. In the terms dialog, editing a model cell writes straight to
// tbl_app_plazos.
TEST_F(CreditoScreenTest, OpeningBalanceDialogSavesAndPlansAskBeforeDeleting)
{
    const int cliente = customer("Rosa", true, 10);
    customers::TFrmAgregarSaldos dialog(ws(), messages, cliente);
    QTest::keyClicks(dialog.documento(), "12a3");
    EXPECT_EQ(dialog.documento()->text(), "123");
    QTest::keyClicks(dialog.cantidad(), "99.5");
    dialog.guardarClick();
    EXPECT_EQ(messages.shown.value(0),
              "El saldo se ha agregado!, por favor verifícalo en el área de crédito.");
    EXPECT_EQ(count("Tbl_App_Credito"), 1);

    customers::TFrmPlazos plazos(ws(), messages);
    plazos.agregarClick();
    ASSERT_EQ(plazos.model()->rowCount(), 1);
    plazos.model()->item(0, 1)->setText("Seis meses");
    plazos.model()->item(0, 2)->setText("6");
    EXPECT_EQ(db().scalar("select Meses from tbl_app_plazos").toInt(), 6);
    plazos.model()->item(0, 2)->setText("seis"); // not stored, no message
    EXPECT_EQ(db().scalar("select Meses from tbl_app_plazos").toInt(), 6);
    // Deleting acts on the current row; the queued no keeps the term and the second call removes
    // it.
    plazos.grid()->setCurrentIndex(plazos.model()->index(0, 1));
    messages.answers = {false};
    plazos.borrarClick();
    EXPECT_EQ(count("tbl_app_plazos"), 1);
    plazos.borrarClick();
    EXPECT_EQ(messages.asked.last(), "Estas seguro de querer borrar este plazo?");
    EXPECT_EQ(count("tbl_app_plazos"), 0);
}

} // namespace
