/*
 * Drives the finance screen TFrmFinanzas through its widgets against the fixture's database, the
 * way a user would. Each test opens the screen with open(), then clicks buttons, types keys or
 * edits model items, and checks the stored rows, the scripted messages and the recorded print
 * jobs. ScriptedMessages keeps every message shown and every destructive question asked, and
 * answers those questions from messages.answers. RecordingOutput captures voucher previews in
 * place of real output. When a test writes through the ledger behind the screen's back, it calls
 * FormActivate again so the lists reload.
 */
#include "FinanceFixture.h"

#include "data/FixedRows.h"
#include "finance/ui/AddBancos.h"
#include "finance/ui/FinanceGrid.h"
#include "finance/ui/Finanzas.h"
#include "finance/ui/ModActivos.h"
#include "finance/ui/ModMovimientos.h"
#include "finance/ui/ModPasivos.h"
#include "finance/ui/MovPasivos.h"
#include "reports/RecordingOutput.h"
#include "reports/ShippedTemplates.h"
#include "ui/Messages.h"
#include "ui/NumberEdit.h"
#include "ui/RowsModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using namespace nopalia;
using finance::Direction;
using finance::TFrmFinanzas;
using test::pesos;

namespace {

class FinanzasScreenTest : public test::FinanceFixture
{
protected:
    // The templates go into the station's system folder because saving a movement through the
    // dialog previews its voucher, and that preview needs the shipped template.
    FinanzasScreenTest() { reports::ShippedTemplates::install(reg.ws().CarpetaSistema()); }

    // The unique_ptr owns the screen, so delete-on-close is turned off to keep a close from
    // freeing it a second time. FormActivate is called by hand so the tabs and lists are filled
    // before the test reads them.
    std::unique_ptr<TFrmFinanzas> open(data::Workstation& ws)
    {
        auto screen = std::make_unique<TFrmFinanzas>(ws, messages, output);
        screen->setAttribute(Qt::WA_DeleteOnClose, false);
        screen->show();
        QApplication::setActiveWindow(screen.get());
        screen->FormActivate();
        return screen;
    }
    // Opens the screen for the fixture's own workstation and user.
    std::unique_ptr<TFrmFinanzas> open() { return open(reg.ws()); }

    // The list gets focus first so that key clicks sent to it afterwards reach it; the row becomes
    // current through its column 1 index.
    static void select(QTableView* list, int row)
    {
        list->setFocus();
        list->setCurrentIndex(list->model()->index(row, 1));
    }
    // Picks the entry whose item data equals the id; if findData finds no match it returns -1,
    // which clears the selection.
    static void chooseData(QComboBox* box, qint64 id) { box->setCurrentIndex(box->findData(id)); }

    // Records shown messages and destructive questions; the test sets answers before an expected
    // question.
    ui::ScriptedMessages messages;
    // Captures print and preview jobs with their kind, template and rendered text.
    reports::RecordingOutput output;
};

TEST_F(FinanzasScreenTest, TabsFollowTheRightsEachTimeTheScreenBecomesActive)
{
    // A user with only the Finanzas and MovimientosBancos rights sees just the movements and banks
    // tabs.
    const int cajero = user("cajero", {data::Right::Finanzas, data::Right::MovimientosBancos});
    test::Register other(t.openAnother(), cajero);
    auto screen = open(other.ws());
    QTabWidget* tabs = screen->tabs();
    const auto visible = [&] {
        QList<int> shown;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->isTabVisible(i))
                shown << i;
        return shown;
    };
    EXPECT_EQ(visible(), (QList<int>{TFrmFinanzas::TabMovimientos, TFrmFinanzas::TabBancos}));

    // Pasivos is granted straight in the permissions table, and the tab appears only after the
    // next FormActivate, so rights are read again on every activation.
    db().insertRow("tbl_app_permisos",
                   {{"Usuario", cajero}, {"Modulo", int(data::Right::Pasivos)}, {"Opcion", 0}});
    screen->FormActivate();
    EXPECT_EQ(visible(), (QList<int>{TFrmFinanzas::TabMovimientos, TFrmFinanzas::TabBancos,
                                     TFrmFinanzas::TabPasivos}));

    // Switching to a tab moves the focus to that tab's list.
    tabs->setCurrentIndex(TFrmFinanzas::TabBancos);
    EXPECT_TRUE(screen->list(TFrmFinanzas::TabBancos)->hasFocus());
}

TEST_F(FinanzasScreenTest, AMovementThroughTheBankIsSavedPaintedAndItsVoucherPreviewed)
{
    const qint64 cuenta = account("Banorte", "0012");
    const qint64 cat = category("Depósitos");
    auto screen = open();
    screen->anadirMovimientoClick();
    finance::TFrmModMovimientos* dialog = screen->movimientoDialog();
    ASSERT_TRUE(dialog->isVisible());
    // A new movement offers the bank checkbox, and the account combo stays disabled until the box
    // is checked.
    EXPECT_TRUE(dialog->afectarBancos()->isVisibleTo(dialog));
    EXPECT_FALSE(dialog->cuenta()->isEnabled());

    // No category: refused, the dialog stays.
    dialog->titulo()->setText("Depósito semanal");
    // Typed key by key into the number edit, as a user would enter it.
    QTest::keyClicks(dialog->cantidad(), "100");
    dialog->deposito()->setChecked(true);
    // Accepting without a category shows FaltanDatos first and keeps the dialog open.
    dialog->aceptarClick();
    EXPECT_EQ(messages.shown.value(0), finance::Ledger::FaltanDatos);
    EXPECT_TRUE(dialog->isVisible());

    chooseData(dialog->categoria(), cat);
    dialog->afectarBancos()->setChecked(true);
    // Checking the bank box enables the account combo.
    EXPECT_TRUE(dialog->cuenta()->isEnabled());
    chooseData(dialog->cuenta(), cuenta);
    dialog->aceptarClick();
    EXPECT_FALSE(dialog->isVisible());
    // After a save the bank box is cleared, so the next new movement starts without it.
    EXPECT_FALSE(dialog->afectarBancos()->isChecked());
    EXPECT_EQ(accountSaldo(cuenta), pesos(100));

    // A save previews exactly one voucher, and its text carries the movement's title.
    ASSERT_EQ(output.jobs.size(), 1u);
    EXPECT_EQ(output.jobs[0].kind, reports::RecordingOutput::Kind::Preview);
    EXPECT_TRUE(output.jobs[0].text.contains("Depósito semanal"));

    // Both lists show it at once, in green; the accounts' total follows.
    QTableView* movimientos = screen->list(TFrmFinanzas::TabMovimientos);
    ASSERT_EQ(movimientos->model()->rowCount(), 1);
    EXPECT_EQ(movimientos->model()->index(0, 1).data(Qt::BackgroundRole).value<QColor>(),
              finance::TintedRowsModel::Deposito);
    EXPECT_EQ(screen->list(TFrmFinanzas::TabBancos)->model()->rowCount(), 1);
    EXPECT_TRUE(screen->total()->text().contains("$100.00"));

    // A withdrawal stored straight through the ledger, dated one day later, sorts first once
    // FormActivate reloads, so row 0 turns to the Retiro tint.
    ledger.storeMovement({.titulo = "Luz",
                          .categoria = cat,
                          .amount = pesos(30),
                          .tipo = Direction::Retiro,
                          .fecha = QDateTime::currentDateTime().addDays(1)});
    screen->FormActivate();
    EXPECT_EQ(movimientos->model()->index(0, 1).data(Qt::BackgroundRole).value<QColor>(),
              finance::TintedRowsModel::Retiro);
}

TEST_F(FinanzasScreenTest, EnterModifiesDeleteAsksAndTitlesAlternateTheOrder)
{
    const qint64 cat = category("Gastos");
    // Withdrawals of 10, 20 and 30 on days 1, 2 and 3, so newest-first order is Luz, Renta, Agua.
    for (const auto& [titulo, day] : {std::pair{"Agua", 1}, {"Renta", 2}, {"Luz", 3}})
        ledger.storeMovement({.titulo = titulo,
                              .categoria = cat,
                              .amount = pesos(10 * day),
                              .tipo = Direction::Retiro,
                              .descripcion = "mes",
                              .fecha = when.addDays(day)});
    auto screen = open();
    QTableView* list = screen->list(TFrmFinanzas::TabMovimientos);
    const auto titles = [&] {
        QStringList out;
        for (int r = 0; r < list->model()->rowCount(); ++r)
            out << screen->movementsModel()->row(r).text("titulo");
        return out;
    };
    EXPECT_EQ(titles(), (QStringList{"Luz", "Renta", "Agua"})); // newest first

    // The column is found by its name, so the test does not depend on the column order.
    const int titulo = screen->movementsModel()->rows().columns().indexOf("titulo");
    // The first click on the title column sorts descending.
    list->horizontalHeader()->sectionClicked(titulo);
    EXPECT_EQ(titles(), (QStringList{"Renta", "Luz", "Agua"}));
    list->horizontalHeader()->sectionClicked(titulo); // the same title: ascending now
    EXPECT_EQ(titles(), (QStringList{"Agua", "Luz", "Renta"}));
    const int cantidad = screen->movementsModel()->rows().columns().indexOf("cantidad");
    list->horizontalHeader()->sectionClicked(cantidad);         // shared alternation: descending
    EXPECT_EQ(titles(), (QStringList{"Agua", "Renta", "Luz"})); // -10 > -20 > -30

    select(list, 2); // Luz
    // Return opens the dialog in edit mode, filled from the selected row; the bank checkbox is
    // hidden when an existing movement is edited.
    QTest::keyClick(list, Qt::Key_Return);
    finance::TFrmModMovimientos* dialog = screen->movimientoDialog();
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isNew());
    EXPECT_EQ(dialog->titulo()->text(), "Luz");
    EXPECT_EQ(dialog->cantidad()->money(), pesos(30));
    EXPECT_TRUE(dialog->retiro()->isChecked());
    EXPECT_FALSE(dialog->afectarBancos()->isVisibleTo(dialog));
    // Escape closes the dialog without saving.
    QTest::keyClick(dialog->titulo(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());

    select(list, 0);
    // The single queued answer is no, so the first Delete asks BorrarMovimiento and all three rows
    // stay.
    messages.answers = {false};
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(messages.askedDestructive.value(0), TFrmFinanzas::BorrarMovimiento);
    EXPECT_EQ(count("Tbl_App_MovimientosFinanzas"), 3);
    select(list, 0);
    // Backspace also deletes. With the answer queue used up, the question goes through and the row
    // leaves both the table and the list.
    QTest::keyClick(list, Qt::Key_Backspace);
    EXPECT_EQ(count("Tbl_App_MovimientosFinanzas"), 2);
    EXPECT_EQ(list->model()->rowCount(), 2);
}

TEST_F(FinanzasScreenTest, BankMovementOfADeletedAccountAndTheEditedGrids)
{
    const qint64 a = account("A", "1");
    ledger.storeBankMovement(
        {.cuenta = a, .tipo = Direction::Deposito, .amount = pesos(70), .fecha = when});
    ledger.removeAccount(a);
    auto screen = open();
    QTableView* bancos = screen->list(TFrmFinanzas::TabBancos);
    // The movement's account was removed, so Return shows CuentaInexistente and the bank dialog
    // never opens.
    select(bancos, 0);
    QTest::keyClick(bancos, Qt::Key_Return);
    EXPECT_EQ(messages.shown.value(0), finance::Ledger::CuentaInexistente);
    EXPECT_FALSE(screen->bancoDialog()->isVisible());

    // A new account row is stored at once with balance 0 and named in place.
    screen->anadirCuentaClick();
    QStandardItemModel* cuentas = screen->accountsModel();
    ASSERT_EQ(cuentas->rowCount(), 1);
    // Editing column 2 writes the bank name to the table at once; column 0 holds the account id,
    // and column 3, the balance, is read-only.
    cuentas->item(0, 2)->setText("HSBC");
    EXPECT_EQ(db().scalar("select Banco from Tbl_App_CuentasBancos").toString(), "HSBC");
    EXPECT_EQ(accountSaldo(cuentas->item(0, 0)->text().toLongLong()), pesos(0));
    EXPECT_FALSE(cuentas->item(0, 3)->isEditable());
    EXPECT_TRUE(screen->total()->text().contains("$0.00"));

    // Categories work the same way: the new row is stored at once and renamed through column 1.
    screen->agregarCategoriaClick();
    ASSERT_EQ(screen->categoriesModel()->rowCount(), 1);
    screen->categoriesModel()->item(0, 1)->setText("Nómina");
    EXPECT_EQ(db().scalar("select Categoria from tbl_app_categoriasfinanzas").toString(), "Nómina");
    select(screen->list(TFrmFinanzas::TabCategorias), 0);
    // No answer is queued, so the destructive question is accepted and the category is deleted.
    QTest::keyClick(screen->list(TFrmFinanzas::TabCategorias), Qt::Key_Delete);
    EXPECT_EQ(messages.askedDestructive.value(0), TFrmFinanzas::BorrarCategoria);
    EXPECT_EQ(count("tbl_app_categoriasfinanzas"), 0);
}

TEST_F(FinanzasScreenTest, AssetAndLiabilityDialogsRefuseMissingDataAndAskByName)
{
    auto screen = open();
    screen->anadirActivoClick();
    finance::TFrmModActivos* activo = screen->activoDialog();
    QTest::keyClicks(activo->nombre(), "Camioneta");
    QTest::keyClicks(activo->costo(), "1200");
    QTest::keyClicks(activo->meses(), "2a4"); // only digits reach the box
    EXPECT_EQ(activo->meses()->text(), "24");
    // The resale price is still empty, so the asset is refused with FaltanDatos.
    activo->aceptarClick();
    EXPECT_EQ(messages.shown.value(0), finance::Ledger::FaltanDatos);
    // A resale price of 0 counts as given, and the asset is saved.
    QTest::keyClicks(activo->reventa(), "0");
    activo->aceptarClick();
    EXPECT_FALSE(activo->isVisible());
    ASSERT_EQ(screen->list(TFrmFinanzas::TabActivos)->model()->rowCount(), 1);

    // Answering no keeps the asset; the question names the asset, not a fixed text.
    messages.answers = {false};
    select(screen->list(TFrmFinanzas::TabActivos), 0);
    QTest::keyClick(screen->list(TFrmFinanzas::TabActivos), Qt::Key_Delete);
    EXPECT_EQ(messages.askedDestructive.value(0), "¿Borrar el activo: Camioneta?");
    EXPECT_EQ(count("tbl_app_activos"), 1);

    // A liability of 1000, used by the payment below.
    screen->anadirPasivoClick();
    screen->pasivoDialog()->nombre()->setText("Préstamo");
    QTest::keyClicks(screen->pasivoDialog()->cantidad(), "1000");
    screen->pasivoDialog()->aceptarClick();
    screen->anadirMovPasivoClick();
    finance::TFrmMovPasivos* mov = screen->movPasivoDialog();
    mov->aceptarClick(); // nothing chosen: silently nothing
    EXPECT_TRUE(mov->isVisible());
    // Only the earlier FaltanDatos message was shown, so the refusal without a liability was
    // silent.
    EXPECT_EQ(messages.shown.size(), 1);
    mov->pasivo()->setCurrentIndex(0);
    QTest::keyClicks(mov->cantidad(), "300");
    // A payment of 300 lowers the liability's balance from 1000 to 700.
    mov->aceptarClick();
    EXPECT_FALSE(mov->isVisible());
    // If the list does not hold exactly one row, an empty Row makes the check fail instead of
    // reading a row that is not there.
    const data::Row pasivo =
        screen->list(TFrmFinanzas::TabPasivos)->model()->rowCount() == 1
            ? static_cast<ui::RowsModel*>(screen->list(TFrmFinanzas::TabPasivos)->model())->row(0)
            : data::Row();
    EXPECT_EQ(pasivo.money("Saldo"), pesos(700));

    // Deleting the payment asks BorrarMovPasivo; with no answer queued it goes through, and the
    // balance returns to 1000.
    select(screen->list(TFrmFinanzas::TabMovPasivos), 0);
    QTest::keyClick(screen->list(TFrmFinanzas::TabMovPasivos), Qt::Key_Delete);
    EXPECT_EQ(messages.askedDestructive.last(), TFrmFinanzas::BorrarMovPasivo);
    EXPECT_EQ(static_cast<ui::RowsModel*>(screen->list(TFrmFinanzas::TabPasivos)->model())
                  ->row(0)
                  .money("Saldo"),
              pesos(1000));
}

} // namespace
