/*
 * Drives the whole program's counter end to end over a real test database: the ribbon, the sales
 * screen and the dialogs and windows it opens. The fixture points the installation at the test
 * database, wires the screens, signs in user 1, sets a few settings in memory and diverts printing
 * into the Printed recorder and a recording document output, so tests can read what would have
 * printed. Tests act through ribbon commands, named buttons and simulated keys, then check table
 * rows, stock, print jobs and the messages the fixture recorded. Modal dialogs are driven by
 * whenModal, which must be armed before the click that opens them.
 */
#include "AppFixture.h"

#include "app/Branches.h"
#include "app/ui/BackgroundArea.h"
#include "app/ui/CounterPrinting.h"
#include "app/ui/Ribbon.h"
#include "app/ui/ScreenWiring.h"
#include "app/ui/SelSucursal.h"
#include "customers/ui/Clientes.h"
#include "pos/CutPrinting.h"
#include "pos/Reprinting.h"
#include "pos/ui/BuscaClientes.h"
#include "pos/ui/BuscaProductos.h"
#include "pos/ui/CAmbios.h"
#include "pos/ui/Cancelaciones.h"
#include "pos/ui/Cobro.h"
#include "pos/ui/CorteDeCaja.h"
#include "pos/ui/Descuentos.h"
#include "pos/ui/Reimpresion.h"
#include "pos/ui/RepCorteCajaSimplificado.h"
#include "pos/ui/Retiros.h"
#include "pos/ui/Ventas.h"
#include "reports/RecordingOutput.h"
#include "reports/ShippedTemplates.h"
#include "ui/NumberEdit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace nopalia;
using core::Money;
using nopalia::test::Installation;

namespace {

// One recorded print: the note or transfer id, and whether it was printed as credit or as a
// transfer.
struct SaleJob
{
    int id;
    bool credit;
    bool transfer;
};

// Keeps what the counter would have printed.
struct Printed final : pos::SalePrinter, pos::ReprintOutput
{
    void printSale(int saldoId, bool credit) override { sales.append({saldoId, credit, false}); }
    void printTransfer(int id, const QString&) override { sales.append({id, false, true}); }
    void printLayaway(int saldoId) override { layaways.append(saldoId); }
    void reprintSale(int saldoId, bool credit) override
    {
        reprints.append({saldoId, credit, false});
    }
    QList<SaleJob> sales;
    QList<SaleJob> reprints;
    QList<int> layaways;
};

// Money from a literal amount; callers pass only amounts that parse.
Money pesos(const char* text)
{
    return *Money::fromText(QString::fromLatin1(text));
}

// Runs `drive` on the modal dialog of type T as soon as it is shown; a
// dialog that never shows is a failure, and any other modal dialog is
// closed so the test does not hang.
template <class T, class F> void whenModal(F drive)
{
    // The timer has no parent and deletes itself with deleteLater once done; tries is shared so
    // that every copy of the lambda counts the same attempts.
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, drive] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<T*>(modal)) {
            // Stopping first keeps the timer from firing again while drive runs, which matters
            // when drive opens a nested modal dialog with its own whenModal.
            timer->stop();
            timer->deleteLater();
            drive(*dialog);
            return;
        }
        // Polling every 10 ms, more than 300 misses is about three seconds; rejecting whatever
        // other dialog is up lets the blocked click return instead of hanging the test.
        if (++*tries > 300) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "the expected dialog did not show";
            if (auto* other = qobject_cast<QDialog*>(modal))
                other->reject();
        }
    });
    timer->start(10);
}

// The whole program's counter: the ribbon, the sales screen and the windows
// it opens, over a real database.
class CounterFlowTest : public ::testing::Test
{
protected:
    CounterFlowTest()
    {
        // Done before the main window is created, so the window created next works over the test
        // database.
        inst.pointIniAtTestDatabase();
        principal = inst.principal();
        // Connects the screens to the main window, so that ribbon commands and buttons open them.
        app::wireScreens(*principal);
        principal->workstation().setIdUsuario(1);
        data::SettingsStore& s = principal->workstation().settings();
        // Fixed values for these three settings, set in memory only, so every test starts from the
        // same counter behaviour whatever the database holds.
        s.setInMemory(data::Setting::IVA, "16");
        s.setInMemory(data::Setting::PedirCantidad, "0");
        s.setInMemory(data::Setting::NoProcesarSinTotalPagado, "0");
        // Sale notes and reprints go to printed and other documents to documents, so nothing
        // reaches a printer.
        app::CounterPrinting::of(*principal).divertTo({&printed, &documents, &printed});
        principal->resize(1366, 768);
        // The window is shown and made active so that focus checks and key clicks behave as they
        // would for a user; a window that never becomes active only produces a warning.
        principal->show();
        QApplication::setActiveWindow(principal.get());
        principal->activateFirstTime();
        if (!QTest::qWaitForWindowActive(principal.get()))
            qWarning("main window did not become active");
        // Start-up notices (no configuration database here) are not the counter's.
        inst.messages.shown.clear();

        // Jabón costs 40 with 10 in stock and Cloro costs 25 with 5; the totals and stock counts
        // the tests check follow from these.
        jabon = product("Jabón", "40", 10, "7501234567890");
        cloro = product("Cloro", "25", 5, "7509876543210");
    }
    ~CounterFlowTest() override
    {
        // Open windows would ask before closing; the program is simply torn down.
        inst.messages.answers.clear();
    }

    data::Connection& db() { return inst.db.db(); }
    int product(const QString& nombre, const char* precio1, double existencia,
                const QString& barras)
    {
        // Inserts a product with the given price, stock and barcode and a cost of 1, and returns
        // its id.
        return int(
            db().insertRow("Tbl_App_Productos", {{"Nombre", nombre},
                                                 {"Precio1", QVariant::fromValue(pesos(precio1))},
                                                 {"Costo", QVariant::fromValue(pesos("1"))},
                                                 {"Existencia", existencia},
                                                 {"TipoProducto", 1},
                                                 {"Grabable", false},
                                                 {"CodigoDeBarras", barras}}));
    }
    double stock(int id)
    {
        return db()
            .scalar("select Existencia from Tbl_App_Productos where Id = ?", {id})
            .toDouble();
    }
    int count(const QString& sql, const QVariantList& params = {})
    {
        return db().scalar(sql, params).toInt();
    }
    // findChildren also returns windows that are closed but not yet deleted, so openWindows counts
    // only the visible ones.
    template <class W> QList<W*> windows() const { return principal->findChildren<W*>(); }
    template <class W> int openWindows() const
    {
        int n = 0;
        for (W* w : windows<W>())
            n += w->isVisible() ? 1 : 0;
        return n;
    }
    void trigger(const char* id)
    {
        QAction* action = principal->command(QString::fromLatin1(id));
        // An ASSERT inside this helper ends only the helper, not the calling test, so the caller
        // carries on after a missing or disabled command.
        ASSERT_TRUE(action) << id;
        ASSERT_TRUE(action->isEnabled()) << id;
        action->trigger();
    }
    // The sales screen opened last.
    pos::TFrmVentas* newestSalesScreen() const
    {
        pos::TFrmVentas* last = nullptr;
        // Walks the MDI subwindows in creation order and keeps the last sales screen, or null when
        // none is open.
        for (QMdiSubWindow* sub : principal->mdiArea().subWindowList(QMdiArea::CreationOrder))
            if (auto* s = qobject_cast<pos::TFrmVentas*>(sub->widget()))
                last = s;
        return last;
    }
    pos::TFrmVentas* openSalesScreen()
    {
        trigger("cmdPantallaDeVentas");
        return newestSalesScreen();
    }
    static QPushButton* button(QWidget* screen, const char* name)
    {
        return screen->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    // Scans a code into the code box as a scanner does: the digits, then Enter.
    static void scan(pos::TFrmVentas* screen, const QString& code)
    {
        // Edit1 is the code box; it takes a barcode or, as the tests also use, a product id.
        QLineEdit* box = screen->findChild<QLineEdit*>("Edit1");
        box->setFocus();
        QTest::keyClicks(box, code);
        QTest::keyClick(box, Qt::Key_Return);
    }
    // "C&obrar", then the payment box paid in cash with `cash` and Enter.
    void payInCash(pos::TFrmVentas* screen, const QString& cash)
    {
        // Armed before the click; selectAll makes the typed cash replace whatever amount the box
        // starts with.
        whenModal<pos::TFrmCobro>([cash](pos::TFrmCobro& box) {
            box.cashBox()->selectAll();
            QTest::keyClicks(box.cashBox(), cash);
            QTest::keyClick(box.cashBox(), Qt::Key_Return);
        });
        button(screen, "btnCobrar")->click();
    }
    // Closed windows are only scheduled for deletion; sending the pending deletions destroys them
    // now, so findChild and windows() stop finding them.
    void settleDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    Installation inst;
    std::unique_ptr<app::TFrmPrincipal> principal;
    Printed printed;
    pos::RecordingDocumentOutput documents;
    int jabon = 0;
    int cloro = 0;
};

TEST_F(CounterFlowTest, CashSaleFromTheCodeBoxToTheDatabaseAndBack)
{
    pos::TFrmVentas* screen = openSalesScreen();
    ASSERT_TRUE(screen);
    const int cliente = int(db().insertRow("Tbl_App_Clientes", {{"Nombre", "Tere"}}));
    screen->setCustomer(cliente);
    scan(screen, "7501234567890");
    // Scanned by product id rather than by barcode.
    scan(screen, QString::number(cloro));
    ASSERT_EQ(screen->ticket().lineCount(), 2);
    // 40 for Jabón plus 25 for Cloro makes 65.
    EXPECT_EQ(screen->ticket().TotalTicket(), pesos("65"));

    payInCash(screen, "100");

    ASSERT_EQ(count("select count(*) from Tbl_App_Saldos"), 1);
    const data::Row header = db().query("select * from Tbl_App_Saldos").first();
    const int note = header.toInt("Id");
    EXPECT_EQ(header.money("Total"), pesos("65"));
    EXPECT_EQ(header.money("Efectivo"), pesos("100"));
    // Paying 100 on a total of 65 leaves 35 in change.
    EXPECT_EQ(header.money("Cambio"), pesos("35"));
    EXPECT_EQ(header.toInt("Cliente"), cliente);
    EXPECT_EQ(header.toInt("Usuario"), 1);
    const data::Rows lines = db().query(
        "select Codigo, Cantidad from Tbl_App_Kardex where Saldo = ? order by Id", {note});
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].toInt("Codigo"), jabon);
    EXPECT_EQ(lines[1].toInt("Codigo"), cloro);
    // One unit of each left stock: 10 becomes 9 and 5 becomes 4.
    EXPECT_DOUBLE_EQ(stock(jabon), 9);
    EXPECT_DOUBLE_EQ(stock(cloro), 4);
    ASSERT_EQ(printed.sales.size(), 1);
    EXPECT_EQ(printed.sales[0].id, note);
    EXPECT_FALSE(printed.sales[0].credit);
    // The sale also writes rows to Tbl_Hist_Mercancias.
    EXPECT_GT(count("select count(*) from Tbl_Hist_Mercancias"), 0);

    // The counter is ready for the next customer.
    EXPECT_TRUE(screen->ticket().isEmpty());
    EXPECT_EQ(screen->ticket().IdCliente(), 0);
    EXPECT_EQ(screen->findChild<QLabel*>("lblCliente")->text(), "Público en General");
    // The main window's focus, which the code box gets back once the payment box is gone.
    EXPECT_EQ(principal->focusWidget(), screen->findChild<QLineEdit*>("Edit1"));
    // No message box was shown during the whole sale; the join puts any that were shown into the
    // failure message.
    EXPECT_TRUE(inst.messages.shown.isEmpty()) << inst.messages.shown.join(" | ").toStdString();

    // Leaving the payment box without paying keeps the ticket.
    scan(screen, QString::number(cloro));
    // Rejecting the payment box is leaving it without paying.
    whenModal<pos::TFrmCobro>([](pos::TFrmCobro& box) { box.reject(); });
    button(screen, "btnCobrar")->click();
    EXPECT_EQ(screen->ticket().lineCount(), 1);
    EXPECT_EQ(count("select count(*) from Tbl_App_Saldos"), 1);
}

TEST_F(CounterFlowTest, TheCashierGetsTheSaleNoteFromTheShippedTemplate)
{
    // The program's own printing, not a stand-in: the shipped templates in
    // the program folder, one printed copy of the Mini note.
    reports::ShippedTemplates::install(inst.program.path() + u'/');
    reports::RecordingOutput paper;
    app::CounterPrinting& printing = app::CounterPrinting::of(*principal);
    // An empty diversion sends printing through the counter's own path, whose output setOutput
    // captures on paper.
    printing.divertTo({});
    printing.setOutput(paper);
    data::SettingsStore& s = principal->workstation().settings();
    // Format 1, one copy and mode 1 (print without preview) must give exactly one job.
    s.setInMemory(data::Setting::FormatoVenta, "1");
    s.setInMemory(data::Setting::CopiasVenta, "1");
    s.setInMemory(data::Setting::ModoVenta, "1");

    pos::TFrmVentas* screen = openSalesScreen();
    ASSERT_TRUE(screen);
    scan(screen, "7501234567890");
    scan(screen, QString::number(cloro));
    payInCash(screen, "100");

    ASSERT_EQ(paper.jobs.size(), 1u);
    const QString note = paper.jobs[0].text;
    // The note must show both products, the 65 total, the cash paid and the 35 change, as
    // formatted amounts.
    for (const char* expected :
         {"Jabón", "Cloro", "$65.00", "Efectivo:", "$100.00", "Cambio:", "$35.00"})
        EXPECT_TRUE(note.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                << note.toStdString();
    EXPECT_TRUE(inst.messages.shown.isEmpty()) << inst.messages.shown.join(" | ").toStdString();
}

TEST_F(CounterFlowTest, CreditSaleThenItsCancellationAndReprintFromTheRibbon)
{
    const int cliente = int(
        db().insertRow("Tbl_App_Clientes", {{"Nombre", "Ferretería Tere"},
                                            {"Credito", true},
                                            {"LimiteCredito", QVariant::fromValue(pesos("5000"))},
                                            {"DiasCredito", 30}}));
    pos::TFrmVentas* screen = openSalesScreen();
    scan(screen, "7501234567890");
    scan(screen, "7501234567890");
    // Credit opens the customer search in credit mode.
    button(screen, "btnCredito")->click();

    auto* search = screen->findChild<pos::TFrmBuscaClientes*>();
    ASSERT_TRUE(search);
    EXPECT_EQ(search->mode(), pos::ClienteCredito);
    QTest::keyClicks(search->findChild<QLineEdit*>("Nombre"), "Tere");
    // The queued false declines the confirmation asked on the first Enter.
    inst.messages.answers = {false};
    QTest::keyClick(search->findChild<QTableView*>("grid"), Qt::Key_Return);
    // Not confirmed: nothing stored and the search stays open.
    EXPECT_EQ(inst.messages.asked.value(0), "¿Estas seguro de querer guardar la venta a crédito?");
    EXPECT_EQ(count("select count(*) from Tbl_App_Saldos"), 0);
    EXPECT_TRUE(search->isVisible());
    // With no answer queued, the second Enter goes through and the sale is stored.
    QTest::keyClick(search->findChild<QTableView*>("grid"), Qt::Key_Return);

    ASSERT_EQ(count("select count(*) from Tbl_App_Saldos"), 1);
    const int note = db().scalar("select Id from Tbl_App_Saldos").toInt();
    const data::Rows credit =
        db().query("select * from Tbl_App_Credito where Documento = ?", {note});
    ASSERT_EQ(credit.size(), 1);
    EXPECT_EQ(credit[0].toInt("Cliente"), cliente);
    // Two Jabón at 40 each make the 80 owed, and stock falls from 10 to 8.
    EXPECT_EQ(credit[0].money("Saldo"), pesos("80"));
    EXPECT_DOUBLE_EQ(stock(jabon), 8);
    ASSERT_EQ(printed.sales.size(), 1);
    EXPECT_TRUE(printed.sales[0].credit);
    EXPECT_TRUE(screen->ticket().isEmpty());
    settleDeletes();
    EXPECT_EQ(openWindows<pos::TFrmBuscaClientes>(), 0);

    // The ribbon's reprint opens its own sales screen and prints through the counter.
    const int screensBefore = int(windows<pos::TFrmVentas>().size());
    trigger("cmdReimpresionVentas");
    EXPECT_EQ(int(windows<pos::TFrmVentas>().size()), screensBefore + 1);
    auto* reprint = newestSalesScreen()->findChild<pos::TFrmReimpresion*>();
    ASSERT_TRUE(reprint);
    EXPECT_TRUE(reprint->isVisible());
    EXPECT_TRUE(reprint->isModal());
    // The reprint dialog opens on the latest note, the credit sale.
    ASSERT_EQ(reprint->currentSale(), note);
    reprint->reprintClick();
    ASSERT_EQ(printed.reprints.size(), 1);
    EXPECT_EQ(printed.reprints[0].id, note);
    // The credit button stores the sale with Credito no, so its note is the sale note.
    EXPECT_FALSE(printed.reprints[0].credit);

    // The ribbon's cancellation, likewise over a sales screen of its own.
    trigger("cmdCancelacionesVentas");
    EXPECT_EQ(int(windows<pos::TFrmVentas>().size()), screensBefore + 2);
    pos::TFrmVentas* host = newestSalesScreen();
    auto* cancel = host->findChild<pos::TFrmCancelaciones*>();
    ASSERT_TRUE(cancel);
    EXPECT_TRUE(cancel->isModal());
    ASSERT_EQ(cancel->currentSale(), note);
    inst.messages.answers.clear();
    cancel->cancelSaleClick();
    EXPECT_EQ(
        inst.messages.asked.last(),
        QString("Estas seguro de querer eliminar toda la venta de la nota No. %1???").arg(note));
    // Cancelling puts the stock back to 10, deletes the credit and sale rows and keeps one row for
    // the cancelled note.
    EXPECT_DOUBLE_EQ(stock(jabon), 10);
    EXPECT_EQ(count("select count(*) from Tbl_App_Credito"), 0);
    EXPECT_EQ(count("select count(*) from Tbl_App_Saldos"), 0);
    EXPECT_EQ(count("select count(*) from Tbl_App_SaldosCanceladas"), 1);
}

TEST_F(CounterFlowTest, TransferGoesToTheBranchChosenInTheDialog)
{
    // Two branches; the test picks the dialog's second row, and the stored branch id must be
    // Norte's.
    app::Branches(db()).add("Centro", "centro");
    const int norte = app::Branches(db()).add("Norte", "norte");
    pos::TFrmVentas* screen = openSalesScreen();
    scan(screen, "7509876543210");
    // The quantity box takes 3 for the next scan, so Cloro falls from 5 by 1 and then by 3, to 1.
    screen->findChild<QLineEdit*>("Edit2")->setText("3");
    scan(screen, QString::number(cloro));
    ASSERT_EQ(screen->ticket().lineCount(), 2);

    whenModal<app::TFrmSelSucursal>([](app::TFrmSelSucursal& dialog) {
        // Row 1 is the second branch, and Enter chooses it.
        dialog.grid()->setCurrentCell(1, 0);
        QTest::keyClick(dialog.grid(), Qt::Key_Return);
    });
    button(screen, "btnTraspaso")->click();

    ASSERT_EQ(count("select count(*) from Tbl_App_SaldosTraspasos"), 1);
    const data::Row header = db().query("select * from Tbl_App_SaldosTraspasos").first();
    // A transfer header keeps the branch id in Cliente.
    EXPECT_EQ(header.toInt("Cliente"), norte);
    EXPECT_EQ(
        count("select count(*) from Tbl_App_KardexTraspasos where Saldo = ?", {header.toInt("Id")}),
        2);
    EXPECT_DOUBLE_EQ(stock(cloro), 1);
    ASSERT_EQ(printed.sales.size(), 1);
    EXPECT_TRUE(printed.sales[0].transfer);
    EXPECT_EQ(printed.sales[0].id, header.toInt("Id"));
    EXPECT_TRUE(screen->ticket().isEmpty());
    // A transfer writes its own tables and no sale note.
    EXPECT_EQ(count("select count(*) from Tbl_App_Saldos"), 0);
}

TEST_F(CounterFlowTest, TheSalesScreenButtonsOpenTheirWindows)
{
    pos::TFrmVentas* screen = openSalesScreen();
    // Each dialog opens as a child of this sales screen, so findChild on the screen finds it.
    button(screen, "btnCancelaciones")->click();
    auto* cancel = screen->findChild<pos::TFrmCancelaciones*>();
    ASSERT_TRUE(cancel);
    EXPECT_TRUE(cancel->isVisible());
    cancel->close();

    button(screen, "btnReimpresion")->click();
    auto* reprint = screen->findChild<pos::TFrmReimpresion*>();
    ASSERT_TRUE(reprint);
    reprint->close();
    // The closed dialogs are deleted before the next click, so they are not found again.
    settleDeletes();

    button(screen, "btnRetiro")->click();
    EXPECT_EQ(openWindows<pos::TFrmRetiros>(), 1);
    EXPECT_EQ(int(windows<pos::TFrmVentas>().size()), 1); // opened beside it, not a new register
}

TEST_F(CounterFlowTest, OneCashCutWindowFromTheRibbonAndTheSalesScreen)
{
    pos::TFrmVentas* screen = openSalesScreen();
    scan(screen, "7501234567890");
    // One Jabón paid with exactly 40, so the cut below expects 40 in cash.
    payInCash(screen, "40");
    ASSERT_EQ(count("select count(*) from Tbl_App_Saldos"), 1);

    // While a cut window is open, both the ribbon and the sales screen's button refuse a second
    // one, each showing CashCutAlreadyOpen once.
    trigger("cmdCorteDeCaja");
    EXPECT_EQ(openWindows<pos::TFrmCorteDeCaja>(), 1);
    button(screen, "btnCorte")->click();
    trigger("cmdCorteDeCaja");
    EXPECT_EQ(openWindows<pos::TFrmCorteDeCaja>(), 1);
    EXPECT_EQ(inst.messages.shown, QStringList({app::TFrmPrincipal::CashCutAlreadyOpen,
                                                app::TFrmPrincipal::CashCutAlreadyOpen}));

    // Closed, the sales screen's button opens the next one.
    windows<pos::TFrmCorteDeCaja>().first()->parentWidget()->close();
    settleDeletes();
    EXPECT_EQ(openWindows<pos::TFrmCorteDeCaja>(), 0);
    button(screen, "btnCorte")->click();
    ASSERT_EQ(openWindows<pos::TFrmCorteDeCaja>(), 1);

    // The shift cut prints through the counter and closes the shift.
    data::SettingsStore& s = principal->workstation().settings();
    // Mini format, print without preview and one copy: one document job.
    s.setInMemory(data::Setting::FormatoCorte, "1");
    s.setInMemory(data::Setting::ModoCorte, "1");
    s.setInMemory(data::Setting::CopiasCorte, "1");
    pos::TFrmCorteDeCaja* cut = windows<pos::TFrmCorteDeCaja>().first();
    cut->perShiftOption()->setChecked(true);
    for (auto box : {pos::TFrmCorteDeCaja::Inicial, pos::TFrmCorteDeCaja::Efectivo,
                     pos::TFrmCorteDeCaja::Tarjetas, pos::TFrmCorteDeCaja::Cheques})
        cut->amountBox(box)->setText("0");
    // Every amount box starts at 0 and cash is set to the 40 taken, so the printed cash difference
    // is zero.
    cut->amountBox(pos::TFrmCorteDeCaja::Efectivo)->setText("40");
    cut->processButton()->click();
    ASSERT_EQ(documents.jobs.size(), 1);
    EXPECT_EQ(documents.jobs[0].templateFile, "CorteDeCajaMini.fr3");
    EXPECT_EQ(documents.jobs[0].variables.value("difefectivo").value<Money>(), Money());
    // The cut asks before closing, and with no answer queued it goes on.
    EXPECT_TRUE(inst.messages.asked.contains("Deseas cerrar este corte?"));
    // falseLiteral gives the dialect's spelling of false, so the same query runs on both engines.
    const QString open = db().dialect().falseLiteral();
    // The sale and the cut rows are closed, while the sale's single kardex line stays open.
    EXPECT_EQ(count("select count(*) from Tbl_App_Saldos where Corte = " + open), 0);
    EXPECT_EQ(count("select count(*) from Tbl_App_Kardex where Corte = " + open), 1)
        << "sale lines are not part of the cut";
    EXPECT_EQ(count("select count(*) from Tbl_App_CorteDeCaja where Corte = " + open), 0);
}

TEST_F(CounterFlowTest, RibbonOpensTheCounterWindows)
{
    trigger("cmdRetiroEfectivo");
    EXPECT_EQ(openWindows<pos::TFrmRetiros>(), 1);
    trigger("cmdRepCorteCajaSimplificado");
    ASSERT_EQ(openWindows<pos::TFrmRepCorteCajaSimplificado>(), 1);
    // Viewing the simplified cut report goes to the document output, which records it by its
    // template file.
    windows<pos::TFrmRepCorteCajaSimplificado>().first()->viewButton()->click();
    ASSERT_EQ(documents.jobs.size(), 1);
    EXPECT_EQ(documents.jobs[0].templateFile, "CorteDeCajaSimplificado.fr3");
    trigger("cmdClientes");
    EXPECT_EQ(openWindows<customers::TFrmClientes>(), 1);
    // User 1 may add customers, so Agregar is enabled.
    EXPECT_TRUE(windows<customers::TFrmClientes>().first()->button("&Agregar")->isEnabled());
    EXPECT_TRUE(inst.messages.shown.isEmpty()) << inst.messages.shown.join(" | ").toStdString();
}

TEST_F(CounterFlowTest, ExchangeFindsItsProductsThroughTheSearch)
{
    trigger("cmdCambiosMercancia");
    ASSERT_EQ(openWindows<pos::TFrmCambios>(), 1);
    pos::TFrmCambios* exchange = windows<pos::TFrmCambios>().first();
    // Enter in the empty returned-product box opens the product search in exchange mode.
    QTest::keyClick(exchange->codeBox(pos::TFrmCambios::Returned), Qt::Key_Return);
    auto* search = exchange->findChild<pos::TFrmBuscaProductos*>();
    ASSERT_TRUE(search);
    EXPECT_EQ(search->mode(), pos::BuscaCambios);
    QTest::keyClicks(search->findChild<QLineEdit*>("Nombre"), "Cloro");
    // Choosing the match fills the returned box with Cloro's id.
    search->choose();
    EXPECT_EQ(exchange->codeBox(pos::TFrmCambios::Returned)->text(), QString::number(cloro));

    exchange->codeBox(pos::TFrmCambios::Taken)->setText(QString::number(jabon));
    QTest::keyClick(exchange->codeBox(pos::TFrmCambios::Taken), Qt::Key_Return);
    // Taking Jabón at 40 for Cloro at 25 leaves 15 to pay, formatted with the workstation's
    // locale.
    EXPECT_EQ(exchange->differenceLabel()->text(),
              pesos("15").format(principal->workstation().locale()));
    exchange->acceptClick();
    // Cloro comes back into stock, 5 to 6, and Jabón leaves it, 10 to 9.
    EXPECT_DOUBLE_EQ(stock(cloro), 6);
    EXPECT_DOUBLE_EQ(stock(jabon), 9);
    EXPECT_EQ(count("select count(*) from Tbl_App_Kardex where Codigo = 888888"), 1);
}

TEST_F(CounterFlowTest, NewCustomerFromTheSearchBecomesTheTicketsCustomer)
{
    pos::TFrmVentas* screen = openSalesScreen();
    button(screen, "btnCliente")->click();
    auto* search = screen->findChild<pos::TFrmBuscaClientes*>();
    ASSERT_TRUE(search);
    // A name that matches nobody, so the customer found afterwards is the one the form creates.
    QTest::keyClicks(search->findChild<QLineEdit*>("Nombre"), "Nadie Aqui");
    QPushButton* alta = nullptr;
    for (QPushButton* b : search->findChildren<QPushButton*>())
        if (b->text() == "Alta Cliente")
            alta = b;
    ASSERT_TRUE(alta);
    alta->click();

    ASSERT_EQ(openWindows<customers::TFrmClientes>(), 1);
    customers::TFrmClientes* form = windows<customers::TFrmClientes>().first();
    // The customer form opens ready to edit a new record.
    EXPECT_TRUE(form->editing());
    QTest::keyClicks(form->field("Nombre"), "Abarrotes Lupita");
    form->estadoList()->setCurrentText("Sonora");
    form->button("Guardar")->click();

    const int id = db().scalar("select Id from Tbl_App_Clientes where Nombre = ?",
                               {QStringLiteral("Abarrotes Lupita")})
                       .toInt();
    ASSERT_GT(id, 0);
    // Saving the form makes the new customer the ticket's customer and shows the name.
    EXPECT_EQ(screen->ticket().IdCliente(), id);
    EXPECT_EQ(screen->findChild<QLabel*>("lblCliente")->text(), "Abarrotes Lupita");
    settleDeletes();
    // The customer form closes once it is saved.
    EXPECT_EQ(openWindows<customers::TFrmClientes>(), 0);
}

// The payment box's "Seleccionar Cliente" gives the ticket its customer,
// and with it the customer's discount: the box asks for the discounted
// total and the sale is stored with it, as "&Sel. Cliente" does.
TEST_F(CounterFlowTest, ACustomerChosenInThePaymentBoxBringsTheDiscountToTheSale)
{
    // A 5 percent offer, linked to the customer through Descuento.
    const int offer =
        int(db().insertRow("Tbl_App_Descuentos", {{"Nombre", "Cinco"}, {"Descuento", 5}}));
    const int cliente =
        int(db().insertRow("Tbl_App_Clientes", {{"Nombre", "Lupita"}, {"Descuento", offer}}));
    pos::TFrmVentas* screen = openSalesScreen();
    scan(screen, "7501234567890");
    ASSERT_EQ(screen->ticket().TotalTicket(), pesos("40"));

    bool driven = false;
    whenModal<pos::TFrmCobro>([&](pos::TFrmCobro& box) {
        EXPECT_EQ(box.due(), pesos("40"));
        // Armed before clicking choose, since that click blocks in the search's loop; the outer
        // timer has already stopped, so the two do not clash.
        whenModal<pos::TFrmBuscaClientes>([](pos::TFrmBuscaClientes& search) {
            QTest::keyClicks(search.findChild<QLineEdit*>("Nombre"), "Lupita");
            QTest::keyClick(search.findChild<QTableView*>("grid"), Qt::Key_Return);
        });
        QPushButton* choose = nullptr;
        for (QPushButton* b : box.findChildren<QPushButton*>())
            if (b->text() == "Seleccionar Cliente")
                choose = b;
        ASSERT_TRUE(choose);
        choose->click();
        EXPECT_EQ(box.idCliente(), cliente);
        // Five percent of 40 is 2, leaving 38 due, and the sales screen's total and discount
        // labels update too.
        EXPECT_EQ(box.due(), pesos("38"));
        EXPECT_EQ(screen->findChild<QLabel*>("lblTotal")->text(), "$38.00");
        EXPECT_EQ(screen->findChild<QLabel*>("lblDescuento")->text(), "-$2.00");
        // Focus goes back to the cash box, so typing pays.
        EXPECT_EQ(box.focusWidget(), box.cashBox());
        box.cashBox()->selectAll();
        // Paying 50 in cash on 38 leaves 12 in change.
        QTest::keyClicks(box.cashBox(), "50");
        QTest::keyClick(box.cashBox(), Qt::Key_Return);
        driven = true;
    });
    button(screen, "btnCobrar")->click();
    // Fails if the payment box never showed and the lambda never ran.
    ASSERT_TRUE(driven);

    ASSERT_EQ(count("select count(*) from Tbl_App_Saldos"), 1);
    const data::Row header = db().query("select * from Tbl_App_Saldos").first();
    EXPECT_EQ(header.money("Total"), pesos("38"));
    // The note keeps the percent, the customer and the discount text, and the line's price is
    // stored discounted at 38.
    EXPECT_EQ(header.toInt("Descuento"), 5);
    EXPECT_EQ(header.toInt("Cliente"), cliente);
    EXPECT_EQ(header.money("Cambio"), pesos("12"));
    EXPECT_EQ(header.text("InfoDescuento"), "-$2.00");
    EXPECT_EQ(db().query("select PrecioSIVA from Tbl_App_Kardex").first().money("PrecioSIVA"),
              pesos("38"));
    EXPECT_TRUE(inst.messages.shown.isEmpty()) << inst.messages.shown.join(" | ").toStdString();
}

// After each window or refusal of the counter the next scan goes into the
// code box.
TEST_F(CounterFlowTest, EveryActionOfTheCounterEndsInTheCodeBox)
{
    pos::TFrmVentas* screen = openSalesScreen();
    auto* code = screen->findChild<QLineEdit*>("Edit1");
    const auto inCodeBox = [&] {
        // Processing events first lets deferred focus changes land before focusWidget is read.
        QApplication::processEvents();
        return principal->focusWidget() == code;
    };
    db().insertRow("Tbl_App_Descuentos", {{"Nombre", "Cinco"}, {"Descuento", 5}});

    // Esc in "Descuentos", opened with the keyboard elsewhere.
    principal->ribbon().setFocus();
    button(screen, "btnDescuentos")->click();
    auto* discounts = screen->findChild<pos::TFrmDescuentos*>();
    ASSERT_TRUE(discounts);
    // The dialog is made active so the key click reaches the list inside it.
    QApplication::setActiveWindow(discounts);
    discounts->findChild<QListWidget*>()->setFocus();
    QTest::keyClick(discounts->findChild<QListWidget*>(), Qt::Key_Escape);
    EXPECT_FALSE(discounts->isVisible());
    EXPECT_TRUE(inCodeBox()) << principal->focusWidget();
    settleDeletes();

    // "&Reimprimir" of a sale.
    scan(screen, "7501234567890");
    payInCash(screen, "40");
    ASSERT_EQ(count("select count(*) from Tbl_App_Saldos"), 1);
    principal->ribbon().setFocus();
    button(screen, "btnReimpresion")->click();
    auto* reprint = screen->findChild<pos::TFrmReimpresion*>();
    ASSERT_TRUE(reprint);
    reprint->reprintClick();
    EXPECT_EQ(printed.reprints.size(), 1);
    EXPECT_TRUE(inCodeBox()) << principal->focusWidget();
    settleDeletes();

    // "El cliente no cuenta con crédito", then Esc in the search.
    db().insertRow("Tbl_App_Clientes", {{"Nombre", "Sin Credito"}, {"Credito", false}});
    scan(screen, "7501234567890");
    button(screen, "btnCredito")->setFocus();
    button(screen, "btnCredito")->click();
    auto* search = screen->findChild<pos::TFrmBuscaClientes*>();
    ASSERT_TRUE(search);
    QTest::keyClicks(search->findChild<QLineEdit*>("Nombre"), "Sin Credito");
    QTest::keyClick(search->findChild<QTableView*>("grid"), Qt::Key_Return);
    // The refusal is shown, and the search stays open until Esc.
    EXPECT_EQ(inst.messages.shown.value(0), "El cliente no cuenta con crédito");
    QTest::keyClick(search->findChild<QTableView*>("grid"), Qt::Key_Escape);
    EXPECT_FALSE(search->isVisible());
    EXPECT_TRUE(inCodeBox()) << principal->focusWidget();
    settleDeletes();
}

// Space on "Crédito" leaves the keys with the plan list: Down chooses the
// next plan and Enter accepts the sale with it.
TEST_F(CounterFlowTest, TickingCreditHandsTheKeysToThePlanList)
{
    // A credit customer on monthly payments, and a three-month plan with no interest and no down
    // payment.
    const int cliente = int(
        db().insertRow("Tbl_App_Clientes", {{"Nombre", "Tere"},
                                            {"Credito", true},
                                            {"LimiteCredito", QVariant::fromValue(pesos("5000"))},
                                            {"DiasCredito", 30},
                                            {"TipoDePagoPlazos", "Mensual"}}));
    db().insertRow("tbl_app_plazos",
                   {{"Nombre", "Tres meses"}, {"Meses", 3}, {"Intereses", 0.0}, {"Enganche", 0.0}});
    pos::TFrmVentas* screen = openSalesScreen();
    screen->setCustomer(cliente);
    scan(screen, "7501234567890");
    bool driven = false;
    whenModal<pos::TFrmCobro>([&](pos::TFrmCobro& box) {
        // Tab out of the cash box, then Space on the credit tick.
        box.cashBox()->setFocus();
        QTest::keyClick(box.cashBox(), Qt::Key_Tab);
        box.creditBox()->setFocus();
        QTest::keyClick(box.creditBox(), Qt::Key_Space);
        ASSERT_TRUE(box.creditBox()->isChecked());
        // Ticking credit moves focus to the plan list, so the arrow keys act on it.
        EXPECT_EQ(box.focusWidget(), box.planList());
        QTest::keyClick(box.planList(), Qt::Key_Down);
        EXPECT_EQ(box.planList()->currentText(), "Tres meses");
        QTest::keyClick(box.planList(), Qt::Key_Return);
        driven = true;
    });
    button(screen, "btnCobrar")->click();
    ASSERT_TRUE(driven);
    ASSERT_EQ(count("select count(*) from Tbl_App_Saldos"), 1)
        << inst.messages.shown.join(" | ").toStdString();
    // Three monthly instalments: the plan, not "Un Solo Pago".
    EXPECT_EQ(count("select count(*) from Tbl_App_Credito"), 3);
}

// A reprint whose print settings print nothing says so instead of closing
// silently.
TEST_F(CounterFlowTest, AReprintThatWouldPrintNothingSaysSo)
{
    reports::ShippedTemplates::install(inst.program.path() + u'/');
    reports::RecordingOutput paper;
    app::CounterPrinting& printing = app::CounterPrinting::of(*principal);
    // Reprints no longer go to the recorder but through the counter's printing onto paper, while
    // sales still go to printed.
    printing.divertTo({&printed, &documents, nullptr});
    printing.setOutput(paper);
    data::SettingsStore& s = principal->workstation().settings();
    // Mode 0 prints nothing, so the reprint has no job to give.
    s.setInMemory(data::Setting::ModoVenta, "0");

    pos::TFrmVentas* screen = openSalesScreen();
    scan(screen, "7501234567890");
    payInCash(screen, "40");
    button(screen, "btnReimpresion")->click();
    auto* reprint = screen->findChild<pos::TFrmReimpresion*>();
    ASSERT_TRUE(reprint);
    reprint->reprintClick();
    EXPECT_TRUE(paper.jobs.empty());
    // Instead the user is told, with the non-credit form of the message.
    EXPECT_EQ(inst.messages.shown, QStringList{pos::Reprinting::notPrintedMessage(false)});

    // Previewing is printing enough: the note shows.
    inst.messages.shown.clear();
    s.setInMemory(data::Setting::ModoVenta, "2");
    // The old dialog is deleted first, so findChild returns the new one.
    settleDeletes();
    button(screen, "btnReimpresion")->click();
    reprint = screen->findChild<pos::TFrmReimpresion*>();
    ASSERT_TRUE(reprint);
    reprint->reprintClick();
    EXPECT_EQ(paper.jobs.size(), 1u);
    EXPECT_TRUE(inst.messages.shown.isEmpty()) << inst.messages.shown.join(" | ").toStdString();
}

} // namespace
