/*
 * Drives the purchasing windows through real widgets with QTest keystrokes and clicks.
 * ScriptedMessages records the texts shown and supplies answers, and RecordingOutput catches
 * previews and prints. The helpers find children by object name or button text, type a value
 * followed by Return into a field, and show a window sized and active so that focus and keys
 * behave. The database is then checked for what each action wrote. ModalMessages, near the end,
 * runs a real dialog for each message to check that one Enter on a refused code gives one message.
 */
#include "PurchasingFixture.h"

#include "data/StoredCodes.h"
#include "purchasing/Payables.h"
#include "purchasing/PurchaseCancellation.h"
#include "purchasing/PurchasePosting.h"
#include "purchasing/ui/CancelCompras2.h"
#include "purchasing/ui/CancelaCuentasxpagar.h"
#include "purchasing/ui/Compras.h"
#include "purchasing/ui/CuentasxPagar.h"
#include "purchasing/ui/OrdenDeCompra.h"
#include "purchasing/ui/ReimpresionCompras.h"
#include "reports/RecordingOutput.h"
#include "reports/ShippedTemplates.h"
#include "ui/Messages.h"
#include "ui/NumberEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace nopalia;
using namespace nopalia::test;
using purchasing::TFrmCompras;
using reports::RecordingOutput;

namespace {

// Records a failure when the child is absent but still returns null, so the caller must not rely
// on the result.
template <class T> T* child(QWidget& w, const char* name)
{
    T* found = w.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Matches the exact text, including the & mnemonic marker as in "&Aceptar".
QPushButton* button(QWidget& w, const QString& text)
{
    for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    ADD_FAILURE() << text.toStdString();
    return nullptr;
}

void shoot(QWidget& w, const char* name)
{
    const QString dir = qEnvironmentVariable("NOPALIA_SHOTS_DIR");
    if (!dir.isEmpty())
        w.grab().save(QDir(dir).filePath(QString::fromLatin1(name) + ".png"));
}

class PurchasingScreensTest : public PurchasingFixture
{
protected:
    PurchasingScreensTest()
    {
        reports::ShippedTemplates::install(ws().CarpetaSistema());
        const int fam = family("Abarrotes", 50);
        const int lim = family("Limpieza", 20);
        a = product("Arroz Morelos 1 kg", fam, "90", "150", 5);
        b = product("Jabón de barra", lim, "180", "250", 3);
        c = product("Aceite 900 ml", fam, "35", "52", 3);
        proveedor = supplier("La Costeña", 15);
    }

    // Focus comes first so the keys reach this widget. Line edits are cleared so the text replaces
    // any earlier value. The final Return lets the screen act on the field, which the tests rely
    // on to add lines.
    void type(QWidget* box, const QString& text)
    {
        box->setFocus();
        if (auto* edit = qobject_cast<QLineEdit*>(box))
            edit->clear();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }

    // Return in Clave, Cantidad and Costo, in turn, adds one line to the purchase.
    void addLine(TFrmCompras& s, int codigo, const char* cantidad, const char* costo)
    {
        type(child<QLineEdit>(s, "Clave"), QString::number(codigo));
        type(child<QLineEdit>(s, "Cantidad"), QString::fromLatin1(cantidad));
        type(child<QLineEdit>(s, "Costo"), QString::fromLatin1(costo));
    }

    // A shown, active window is needed for focus and key events to be delivered, and the short
    // wait lets pending events run.
    void show(QWidget& w)
    {
        w.resize(1100, 560);
        w.show();
        QApplication::setActiveWindow(&w);
        QTest::qWait(10);
    }

    ui::ScriptedMessages messages;
    RecordingOutput output;
    int a = 0, b = 0, c = 0, proveedor = 0;
};

TEST_F(PurchasingScreensTest, ThreeLinesAndThePriceEditorWithItsArrows)
{
    TFrmCompras s(ws(), messages, output);
    show(s);
    type(child<QLineEdit>(s, "Descuento"), "10");
    type(child<QLineEdit>(s, "IVA"), "16");
    type(child<QLineEdit>(s, "Flete"), "40");
    addLine(s, a, "2", "100");
    addLine(s, b, "1", "200");
    // The same charges and lines as the posting tests' worked example, hence 417.60.
    EXPECT_EQ(child<QLabel>(s, "TotalFactura")->text(), "$417.60");
    addLine(s, c, "12", "31.50");
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join(" | ").toStdString();
    ASSERT_EQ(s.lines().size(), 3);
    // Three lines plus the empty entry row.
    EXPECT_EQ(s.grid()->rowCount(), 4); // the always-empty last row
    EXPECT_EQ(child<QLabel>(s, "NumeroProductos")->text(), "3");
    // With Aceite's 378 in the subtotal, Arroz's freight share falls to 40 × 200 / 778 / 2, about
    // 5.14, so its landed cost is 104.40 + 5.14 = 109.54.
    EXPECT_EQ(s.grid()->item(0, TFrmCompras::CostoReal)->text(), "$109.54");

    // Selecting a cell of a line opens the price editor on that line's sale price, here Arroz's
    // 150.
    s.grid()->setCurrentCell(0, TFrmCompras::Codigo);
    ui::NumberEdit* editor = s.priceEditor();
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->text(), "150.00");
    QTest::keyClick(editor, Qt::Key_Down);
    EXPECT_EQ(s.grid()->currentRow(), 1);
    EXPECT_EQ(editor->text(), "250.00");
    editor->selectAll();
    QTest::keyClicks(editor, "1234.5");
    // The grid cell follows the editor as it is typed, before the row is left.
    EXPECT_EQ(s.grid()->item(1, TFrmCompras::PrecioVenta)->text(), "$1,234.50");
    QTest::keyClick(editor, Qt::Key_Down);
    QTest::keyClick(editor, Qt::Key_Down); // not below the last line
    EXPECT_EQ(s.grid()->currentRow(), 2);
    QTest::keyClick(editor, Qt::Key_Up);
    // Leaving row 1 keeps the typed 1234.50 in the line itself, not only in the grid.
    EXPECT_EQ(s.lines()[1].precioVenta, pesos("1234.50"));
    shoot(s, "Compras");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(editor->isVisible());

    // Changing the discount after the last line changes the total shown.
    type(child<QLineEdit>(s, "Descuento"), "0");
    // With a 0 % discount: 778 plus 16 % IVA of 124.48 gives 902.48.
    EXPECT_EQ(child<QLabel>(s, "TotalFactura")->text(), "$902.48");
}

TEST_F(PurchasingScreensTest, SavingAsksInOrderWritesOnceAndShowsTheVoucher)
{
    TFrmCompras s(ws(), messages, output);
    show(s);
    // A zero quantity is refused with one message and adds no line.
    addLine(s, a, "0", "100");
    EXPECT_EQ(messages.shown, QStringList{TFrmCompras::QuantityRefused});
    messages.shown.clear();
    addLine(s, a, "2", "100");
    QPushButton* aceptar = button(s, "&Aceptar");
    aceptar->click();
    // Both refusals appear as separate messages, supplier first, and nothing is written.
    EXPECT_EQ(messages.shown, (QStringList{purchasing::PurchasePosting::ChooseSupplier,
                                           purchasing::PurchasePosting::TypeDocument}));
    EXPECT_EQ(count("Tbl_App_SaldosCompras"), 0);

    messages.shown.clear();
    messages.asked.clear();
    child<QComboBox>(s, "Proveedor")->setCurrentIndex(0);
    child<QLineEdit>(s, "Documento")->setText("4512");
    // Freight 0 never asks about it; a sale price equal to the suggested one
    // is not low.
    messages.answers = {true};
    aceptar->click();
    EXPECT_EQ(messages.asked, QStringList{TFrmCompras::SaveQuestion});
    EXPECT_EQ(count("Tbl_App_SaldosCompras"), 1);
    EXPECT_EQ(output.count(RecordingOutput::Kind::Preview), 1);
    // After saving, the lines and the supplier choice are reset and the voucher preview opens.
    EXPECT_TRUE(s.lines().isEmpty());
    EXPECT_EQ(child<QComboBox>(s, "Proveedor")->currentIndex(), -1);

    messages.asked.clear();
    child<QComboBox>(s, "Proveedor")->setCurrentIndex(0);
    child<QLineEdit>(s, "Documento")->setText("4513");
    type(child<QLineEdit>(s, "Flete"), "40");
    addLine(s, b, "1", "300");
    // A low price answered No writes nothing.
    messages.answers = {true, false};
    aceptar->click();
    EXPECT_EQ(messages.asked, (QStringList{TFrmCompras::SaveQuestion,
                                           TFrmCompras::lowPriceQuestion("Jabón de barra")}));
    EXPECT_EQ(count("Tbl_App_SaldosCompras"), 1);
    // The refused purchase keeps its line for correction.
    EXPECT_EQ(s.lines().size(), 1);
}

// After a credit purchase with freight, nothing of its header carries into
// the next one; a purchase without lines is refused with a message.
TEST_F(PurchasingScreensTest, SavingClearsTheWholeHeaderAndNoLinesIsRefused)
{
    TFrmCompras s(ws(), messages, output);
    show(s);
    QCheckBox* credito = nullptr;
    for (QCheckBox* box : s.findChildren<QCheckBox*>())
        if (box->text() == QStringLiteral("Crédito"))
            credito = box;
    ASSERT_NE(credito, nullptr);
    child<QComboBox>(s, "Proveedor")->setCurrentIndex(0);
    child<QLineEdit>(s, "Documento")->setText("88");
    credito->setChecked(true);
    for (const char* box : {"Flete", "OtrosGastos", "Descuento", "IVA"})
        type(child<QLineEdit>(s, box), "5");
    addLine(s, a, "1", "100");
    button(s, "&Aceptar")->click(); // every question answered Yes
    ASSERT_EQ(count("Tbl_App_SaldosCompras"), 1);
    for (const char* box : {"Flete", "OtrosGastos", "Descuento", "IVA"})
        EXPECT_EQ(child<QLineEdit>(s, box)->text(), "0") << box;
    EXPECT_FALSE(credito->isChecked());

    messages.shown.clear();
    child<QComboBox>(s, "Proveedor")->setCurrentIndex(0);
    child<QLineEdit>(s, "Documento")->setText("89");
    button(s, "&Aceptar")->click();
    // The supplier and document are set but there are no lines, so NoLines is shown and no second
    // header or payable is written.
    EXPECT_EQ(messages.shown, QStringList{purchasing::PurchasePosting::NoLines});
    EXPECT_EQ(count("Tbl_App_SaldosCompras"), 1);
    EXPECT_EQ(count("TblCtrl_CuentasxPagar"), 1);
}

TEST_F(PurchasingScreensTest, CompanionButtonsFollowTheirRightsOnActivation)
{
    TFrmCompras s(ws(), messages, output);
    s.FormActivate();
    EXPECT_TRUE(button(s, QStringLiteral("&Reimpresión"))->isEnabled());
    // Rights are read again on each FormActivate. Without that permission row Cancelaciones is
    // disabled, while Reimpresión stays enabled.
    db().exec("delete from tbl_app_permisos where Usuario = 1 and Modulo = 43");
    s.FormActivate();
    EXPECT_TRUE(button(s, QStringLiteral("&Reimpresión"))->isEnabled());
    EXPECT_FALSE(button(s, QStringLiteral("Ca&ncelaciones"))->isEnabled());
}

TEST_F(PurchasingScreensTest, PayablesPaintOverdueRowsAndPayWithEnter)
{
    const QDateTime now = QDateTime::currentDateTime();
    // Inserts a payable straight into the table with its balance equal to its amount and the given
    // due date.
    auto payable = [&](qint64 documento, const char* saldo, QDateTime due) {
        return int(db().insertRow("TblCtrl_CuentasxPagar",
                                  {{"Proveedor", proveedor},
                                   {"Cantidad", QVariant::fromValue(pesos(saldo))},
                                   {"Documento", documento},
                                   {"Fecha", now.addDays(-20)},
                                   {"Pagado", false},
                                   {"FechaVencimiento", due},
                                   {"Saldo", QVariant::fromValue(pesos(saldo))},
                                   {"Status", "Nota sin pago"},
                                   {"Compra", 1}}));
    };
    // This one fell due ten minutes ago, so it is overdue; the other falls due in an hour.
    payable(4512, "417.60", now.addSecs(-600));
    const int later = payable(4513, "1200", now.addSecs(3600));
    purchasing::TFrmCuentasxPagar s(ws(), messages, output);
    show(s);
    s.FormActivate();
    child<QComboBox>(s, "Proveedor")->setCurrentIndex(0);
    QTableView* list = s.list();
    ASSERT_EQ(list->model()->rowCount(), 2);
    // The overdue row is given a background colour, and the row not yet due has none.
    EXPECT_EQ(list->model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(),
              QColor(255, 165, 0));
    EXPECT_FALSE(list->model()->index(1, 0).data(Qt::BackgroundRole).isValid());
    // The total debt is 417.60 + 1,200 = 1,617.60.
    EXPECT_EQ(s.adeudo()->text(), "$1,617.60");
    shoot(s, "CuentasxPagar");

    list->setCurrentIndex(list->model()->index(1, 0));
    // Enter in the amount box pays the selected payable after a confirmation and prints a receipt.
    // The balance goes from 1,200 to 1,000 and the debt from 1,617.60 to 1,417.60.
    type(s.amountBox(), "200");
    EXPECT_EQ(messages.asked.value(0),
              "¿Realizar pago del documento: 4513 del proveedor: La Costeña por la cantidad de: "
              "$200.00?");
    EXPECT_EQ(moneyOf("select Saldo from TblCtrl_CuentasxPagar where Id = ?", {later}),
              pesos("1000"));
    EXPECT_EQ(output.count(RecordingOutput::Kind::Print), 1);
    EXPECT_EQ(s.adeudo()->text(), "$1,417.60");

    // Without that permission row, the amount box is hidden at the next activation.
    db().exec("delete from tbl_app_permisos where Usuario = 1 and Modulo = 61");
    s.FormActivate();
    EXPECT_FALSE(s.amountBox()->isVisibleTo(&s));
}

TEST_F(PurchasingScreensTest, OrderFooterCountsQuantities)
{
    purchasing::TFrmOrdenDeCompra s(ws(), messages, output);
    show(s);
    for (auto [codigo, cantidad] : {std::pair{a, "3"}, {b, "2"}}) {
        type(s.clave(), QString::number(codigo));
        type(s.cantidad(), QString::fromLatin1(cantidad));
        // Return on the second NumberEdit found commits each line.
        QTest::keyClick(s.findChildren<ui::NumberEdit*>().at(1), Qt::Key_Return);
    }
    EXPECT_EQ(s.numeroProductos()->text(), "5");
    // The order is costed from the catalogue, 3 × 90 + 2 × 180 = 630, and the footer counts
    // quantities, 3 + 2 = 5.
    EXPECT_EQ(s.totalFactura()->text(), "$630.00");
    s.store();
    EXPECT_EQ(messages.shown, QStringList{purchasing::PurchaseOrders::ChooseSupplier});
    s.proveedor()->setCurrentIndex(0);
    s.store();
    EXPECT_EQ(count("Tbl_App_Saldos_OrdenesDeCompra"), 1);
    EXPECT_EQ(s.grid()->rowCount(), 0);
    EXPECT_EQ(output.count(RecordingOutput::Kind::Preview), 1);
}

TEST_F(PurchasingScreensTest, ReprintCancelAndPaymentCancellationWindows)
{
    // A credit purchase of 4 × 10 = 40 with no charges gives one payable of 40, which payTotal
    // then settles in full.
    purchasing::PurchaseDraft d;
    d.proveedor = proveedor;
    d.documento = "77";
    d.credito = true;
    d.fecha = QDateTime::currentDateTime();
    d.lines << purchasing::PurchaseLine::added(a, "Arroz Morelos 1 kg",
                                               core::Quantity::fromWhole(4), pesos("10"),
                                               pesos("15"), core::Rate(), 1);
    const int compra = purchasing::PurchasePosting(ws()).post(d, false).compra;
    const int cuenta = db().scalar("select Id from TblCtrl_CuentasxPagar").toInt();
    const qint64 pago = purchasing::Payables(ws()).payTotal(cuenta).pago;

    purchasing::TFrmReimpresionCompras reprint(ws(), messages);
    ASSERT_EQ(reprint.list()->model()->rowCount(), 1);
    button(reprint, "&Reimprimir")->click();
    // Reimprimir on the only row records that purchase as the one chosen.
    EXPECT_EQ(reprint.chosen(), compra);

    purchasing::TFrmCancelaCuentasxpagar payments(ws(), messages);
    payments.reload();
    // The first cancellation is answered No and keeps the payment row. The second call cancels it,
    // and the balance returns to 40.
    messages.answers = {false};
    payments.cancelSelected();
    EXPECT_EQ(messages.askedDestructive,
              QStringList{purchasing::TFrmCancelaCuentasxpagar::Question});
    EXPECT_EQ(count("TblCtrl_KardexCuentasxPagar"), 1);
    payments.cancelSelected();
    EXPECT_EQ(count("TblCtrl_KardexCuentasxPagar"), 0);
    EXPECT_EQ(moneyOf("select Saldo from TblCtrl_CuentasxPagar where Id = ?", {cuenta}),
              pesos("40"));
    EXPECT_NE(pago, 0);

    purchasing::TFrmCancelCompras2 cancel(ws(), messages);
    messages.askedDestructive.clear();
    // Cancelling the purchase asks the cancellation question, removes the header, takes stock back
    // to 5 and empties the list.
    cancel.cancelSelected();
    EXPECT_EQ(messages.askedDestructive,
              QStringList{purchasing::PurchaseCancellation::question(compra)});
    EXPECT_EQ(count("Tbl_App_SaldosCompras"), 0);
    EXPECT_DOUBLE_EQ(stockOf(a), 5);
    EXPECT_EQ(cancel.list()->model()->rowCount(), 0);
}

} // namespace

// Each message is a modal window that takes the keyboard as a message box
// does, and is closed at once; the texts are kept.
class ModalMessages final : public ui::Messages
{
public:
    void info(QWidget* parent, const QString& text) override { show(parent, text); }
    void warning(QWidget* parent, const QString& text) override { show(parent, text); }
    void error(QWidget* parent, const QString& text) override { show(parent, text); }
    bool question(QWidget* parent, const QString& text) override
    {
        show(parent, text);
        // Every question is answered Yes.
        return true;
    }
    bool destructiveQuestion(QWidget* parent, const QString& text) override
    {
        return question(parent, text);
    }
    QStringList shown;

private:
    // Each text is recorded, then a real dialog runs its own event loop until the timer rejects it
    // 50 ms later. Events that reach the screen meanwhile are handled as they would be under a
    // real message box.
    void show(QWidget* parent, const QString& text)
    {
        shown << text;
        QDialog box(parent);
        QTimer::singleShot(50, &box, &QDialog::reject);
        box.exec();
    }
};

TEST_F(PurchasingScreensTest, OneEnterOnAnUnknownOrCompoundCodeSaysSoOnce)
{
    // A compound product in its own family, whose code is its Id.
    const int kit = product("Despensa armada", family("Despensas", 10), "100", "150", 1,
                            int(data::ProductKind::Compuesto));
    ModalMessages modal;
    TFrmCompras compras(ws(), modal, output);
    purchasing::TFrmOrdenDeCompra orden(ws(), modal, output);
    // Both screens are checked with the same unknown and compound codes, one screen shown at a
    // time.
    for (QWidget* screen : {static_cast<QWidget*>(&compras), static_cast<QWidget*>(&orden)}) {
        show(*screen);
        QLineEdit* clave = screen == &compras ? child<QLineEdit>(compras, "Clave") : orden.clave();
        for (const QString& code : {QStringLiteral("999999"), QString::number(kit)}) {
            modal.shown.clear();
            type(clave, code);
            // The wait outlasts the 50 ms dialog, so any second message would be recorded before
            // the count is checked.
            QTest::qWait(100);
            EXPECT_EQ(modal.shown.size(), 1) << modal.shown.join(" | ").toStdString();
        }
        screen->hide();
    }
}
