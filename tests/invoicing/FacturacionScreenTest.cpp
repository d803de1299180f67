/*
 * Drives the invoicing screen, its pending-stamps dialog and its configuration dialog against the
 * fixture database, using scripted message boxes, file dialogs, report output and a fixed customer
 * chooser in place of real ones. The fixture stores the invoicing mode before it builds each
 * screen, then shows and activates it, so every check starts from a freshly loaded screen. Tests
 * click buttons or call slots, then read back the messages shown, the destructive questions asked,
 * the print jobs recorded and the rows left in the database. Answers to confirmation questions are
 * set on the scripted messages just before the click that asks them.
 */
#include "FakeProvider.h"
#include "InvoicingFixture.h"

#include "customers/CustomerChooser.h"
#include "invoicing/ui/ConfigFactura.h"
#include "invoicing/ui/Facturacion.h"
#include "invoicing/ui/TimbresPendientes.h"
#include "reports/RecordingOutput.h"
#include "reports/ShippedTemplates.h"
#include "ui/FileDialogs.h"
#include "ui/Messages.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace nopalia;
using namespace nopalia::test;
using invoicing::InvoiceIssuing;
using invoicing::TFrmFacturacion;

namespace {

// Customer chooser that never opens a window: it hands back whatever id a test put in choice and
// counts how often the screen asked.
class FixedChooser : public customers::CustomerChooser
{
public:
    // The count lets a test tell whether the screen went to the chooser at all; choice stays empty
    // unless a test sets it.
    std::optional<int> chooseCustomer(QWidget*) override
    {
        ++asked;
        return choice;
    }
    std::optional<int> choice;
    int asked = 0;
};

class FacturacionScreenTest : public InvoicingFixture
{
protected:
    // Installs the shipped report templates into the workstation's system folder and sets VAT to
    // 16 in memory; later tests expect 16 both as the starting box value and as the value restored
    // after generating.
    FacturacionScreenTest()
    {
        reports::ShippedTemplates::install(ws().CarpetaSistema());
        ws().settings().setInMemory(data::Setting::IVA, "16");
    }
    // The mode is stored before construction so the new screen reads it when activated; the fixed
    // 1000x600 size gives the lists a known viewport height, which the scrolling test depends on.
    std::unique_ptr<TFrmFacturacion> screen(int mode, invoicing::StampingService service = {})
    {
        ws().settings().setInMemory(data::Setting::ModoFacturacion, QString::number(mode));
        auto s = std::make_unique<TFrmFacturacion>(ws(), messages, files, output, chooser,
                                                   std::move(service));
        s->resize(1000, 600);
        s->show();
        s->FormActivate();
        return s;
    }
    // The row must already exist in the notes list, because item() is called without a check.
    void tick(TFrmFacturacion& s, int row) { s.notesList()->item(row)->setCheckState(Qt::Checked); }
    // Deletes the permission row of user 1 for that right; tests grant it again by inserting the
    // same row.
    void revoke(data::Right right)
    {
        db().exec("delete from tbl_app_permisos where Usuario = 1 and Modulo = ?", {int(right)});
    }

    ui::ScriptedMessages messages;
    ui::ScriptedFileDialogs files;
    reports::RecordingOutput output;
    FixedChooser chooser;
};

// Mode 1 shows the number box and the stamping controls, mode 3 hides only the number box, and
// mode 4 hides both; the customer box and the VAT value of 16 show in each mode.
TEST_F(FacturacionScreenTest, EachModeShowsOnlyItsControls)
{
    struct Case
    {
        int mode;
        bool number;
        bool stampingControls;
    };
    for (const Case c : {Case{1, true, true}, Case{3, false, true}, Case{4, false, false}}) {
        SCOPED_TRACE(c.mode);
        auto s = screen(c.mode);
        EXPECT_EQ(s->numberBox()->isVisible(), c.number);
        for (QWidget* w :
             std::initializer_list<QWidget*>{s->noAumentarBox(), s->pruebaBox(), s->configButton(),
                                             s->reprintButton(), s->xmlButton()})
            EXPECT_EQ(w->isVisible(), c.stampingControls);
        EXPECT_TRUE(s->customerBox()->isVisible());
        EXPECT_EQ(s->ivaBox()->text(), "16");
    }
}

TEST_F(FacturacionScreenTest, EnterOnAnEmptyCustomerBoxSearchesAndAMissingOneIsTold)
{
    const qint64 cliente = customer("Ana Pérez");
    auto s = screen(1);
    chooser.choice = int(cliente);
    s->customerBox()->setFocus();
    // Enter on an empty box goes to the chooser, which returns Ana's id and fills the name label.
    QTest::keyClick(s->customerBox(), Qt::Key_Return);
    EXPECT_EQ(chooser.asked, 1);
    EXPECT_EQ(s->nameLabel()->text(), "Ana Pérez");
    s->customerBox()->setText("9999");
    // A typed id with no customer behind it is reported as ClienteNoEncontrado, and the chooser
    // count stays at 1, so a filled box is never searched.
    QTest::keyClick(s->customerBox(), Qt::Key_Return);
    EXPECT_EQ(messages.shown.last(), InvoiceIssuing::ClienteNoEncontrado);
    EXPECT_EQ(chooser.asked, 1);
}

TEST_F(FacturacionScreenTest, GeneratingPreviewsResetsTheBoxesAndClosesWhenOpenedForASale)
{
    const qint64 cliente = customer("Ana");
    sale("10");
    const qint64 newest = sale("20");
    auto s = screen(1);
    // No note is ticked and no customer is loaded yet, so generating stops with NoNotas.
    s->generateButton()->click();
    EXPECT_EQ(messages.shown.last(), InvoiceIssuing::NoNotas);

    s->setOpenedForSale(true);
    // Reactivating with the opened-for-sale flag ticks the first row, which is the newest sale,
    // since that is the one that receives F-1.
    s->FormActivate();
    EXPECT_EQ(s->notesList()->item(0)->checkState(), Qt::Checked);
    s->customerBox()->setText(QString::number(cliente));
    s->loadCustomer();
    s->numberBox()->setText("F-1");
    s->ivaBox()->setText("8");
    QSignalSpy closing(s.get(), &TFrmFacturacion::closeRequested);
    // One click numbers the sale, prints one FacturaPI.fr3 job and asks to close; afterwards the
    // flag, VAT and number box are reset and the lists show the "10" sale and the new invoice.
    s->generateButton()->click();
    EXPECT_EQ(factura(newest), "F-1");
    ASSERT_EQ(output.jobs.size(), 1u);
    EXPECT_EQ(output.jobs.front().job.templateName, "FacturaPI.fr3");
    EXPECT_EQ(closing.count(), 1);
    EXPECT_FALSE(s->openedForSale());
    EXPECT_EQ(s->ivaBox()->text(), "16");
    EXPECT_TRUE(s->numberBox()->text().isEmpty());
    EXPECT_EQ(s->notesList()->count(), 1);
    EXPECT_EQ(s->invoicesList()->count(), 1);
}

TEST_F(FacturacionScreenTest, BothListsReadMoreAsTheUserScrollsToTheirEnd)
{
    // 160 sales get folios F-00 to F-79 twice over (i = 5 and i = 85 both give F-05), so the
    // invoices list is expected to end at 80 entries, one per folio.
    for (int i = 0; i < 160; ++i)
        db().exec("update Tbl_App_Saldos set Factura = ? where Id = ?",
                  {QStringLiteral("F-%1").arg(i % 80, 2, 10, QChar(u'0')), sale("10")});
    for (int i = 0; i < 90; ++i)
        sale("10");
    auto s = screen(1);
    // Pages smaller than the lists: more are read until the lists can scroll.
    s->setPageSize(10);
    s->FormActivate();
    QCoreApplication::processEvents();
    struct Case
    {
        QListWidget* list;
        int total;
    };
    for (const Case& c : {Case{s->notesList(), 90}, Case{s->invoicesList(), 80}}) {
        EXPECT_GE(c.list->count(), 20);
        EXPECT_LT(c.list->count(), c.total);
        // Each pass scrolls to the bottom and must read more rows; at most ten passes are allowed
        // before the totals are checked.
        for (int scrolls = 0; scrolls < 10 && c.list->count() < c.total; ++scrolls) {
            const int before = c.list->count();
            c.list->doItemsLayout();
            // Without a scrollable range the scroll below could not reach the end, so the message
            // reports the count and the viewport height.
            ASSERT_GT(c.list->verticalScrollBar()->maximum(), 0)
                << c.list->count() << " items in " << c.list->viewport()->height() << " px";
            c.list->verticalScrollBar()->setValue(c.list->verticalScrollBar()->maximum());
            EXPECT_GT(c.list->count(), before);
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(c.list->count(), c.total);
        // Once every row is read, scrolling to the end again must not add any.
        c.list->verticalScrollBar()->setValue(c.list->verticalScrollBar()->maximum());
        EXPECT_EQ(c.list->count(), c.total);
    }
    // F-79 is both the highest folio and the last one written (i = 159 gives 159 % 80 = 79); only
    // the first twelve characters are compared.
    EXPECT_EQ(s->invoicesList()->item(0)->text().left(12), "Factura: F-7");
}

TEST_F(FacturacionScreenTest, StampingKeepsTheWindowPaintingWithGenerarDisabled)
{
    FakeProvider provider;
    ws().settings().setInMemory(data::Setting::RFCTimbrado, "AAA010101AAA");
    ws().settings().setInMemory(data::Setting::UsuarioTimbrado, "cuelga");
    ws().settings().setInMemory(data::Setting::PasswordTimbrado, "clave secreta");
    const qint64 cliente = customer("Ana");
    const qint64 v = sale("116");
    line(v, "Martillo", 1, "116", "100");
    // Mode 3 stamps through the fake provider; with the "cuelga" user the test expects the call to
    // end in a connection error.
    auto s = screen(3, provider.service(1500));
    EXPECT_FALSE(s->progressBar()->isVisible());
    tick(*s, 0);
    s->customerBox()->setText(QString::number(cliente));
    s->loadCustomer();

    // Timers and painting go on while the provider does not answer.
    bool seen = false, disabled = false, busy = false, painted = false;
    // The click below blocks until stamping ends, so this timer can only fire if the screen keeps
    // the event loop turning meanwhile; it records flags and checks them once the click returns.
    QTimer::singleShot(400, s.get(), [&] {
        seen = true;
        disabled = !s->generateButton()->isEnabled();
        busy = s->stamping() && s->progressBar()->isVisible();
        s->repaint();
        painted = !s->grab().isNull();
        s->close(); // refused while the stamp is on its way
    });
    s->generateButton()->click();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(disabled);
    EXPECT_TRUE(busy);
    EXPECT_TRUE(painted);
    EXPECT_TRUE(s->isVisible());
    // After the failure the button and progress bar are restored, the sale keeps factura "0" and
    // no CFDI row was written.
    EXPECT_EQ(messages.shown.last(), InvoiceIssuing::ErrorConexion);
    EXPECT_TRUE(s->generateButton()->isEnabled());
    EXPECT_FALSE(s->progressBar()->isVisible());
    EXPECT_FALSE(s->stamping());
    EXPECT_EQ(factura(v), "0");
    EXPECT_EQ(count("Tbl_App_CFDIs"), 0);
}

// A stamp that cannot be stored is told once, when it happens; the screen
// then only points to it, and the manager stores it again or sets it aside.
TEST_F(FacturacionScreenTest, PendingStampsAreListedOnceAndSetAsideByTheManager)
{
    FakeProvider provider;
    ws().settings().setInMemory(data::Setting::UsuarioTimbrado, "foliomalo");
    const qint64 cliente = customer("Ana");
    const qint64 v = sale("116");
    line(v, "Martillo", 1, "116", "100");
    auto s = screen(3, provider.service());
    EXPECT_FALSE(s->pendingStampsButton()->isVisible());
    tick(*s, 0);
    s->customerBox()->setText(QString::number(cliente));
    s->loadCustomer();
    s->generateButton()->click();
    // The folio failure is reported exactly once, at the moment it happens, and the sale leaves
    // the notes list while its stamp is held.
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown.first().startsWith("El folio \"12X\""));
    EXPECT_EQ(s->notesList()->count(), 0); // the sale is held for its stamp
    EXPECT_TRUE(s->pendingStampsButton()->isVisible());
    EXPECT_EQ(s->pendingStampsButton()->text(), "Timbres pendientes (1)");

    // Coming back to the screen tells nothing again.
    messages.shown.clear();
    s->FormActivate();
    EXPECT_TRUE(messages.shown.isEmpty());

    invoicing::TFrmTimbresPendientes dialog(ws(), messages, provider.service());
    ASSERT_EQ(dialog.list()->count(), 1);
    const QString uuid = InvoiceIssuing(ws()).pendingStamps().first().uuid;
    ASSERT_FALSE(uuid.isEmpty());
    EXPECT_TRUE(dialog.list()->item(0)->text().contains(uuid));
    EXPECT_TRUE(dialog.list()->item(0)->text().contains("Notas: " + QString::number(v)));
    // Discarding needs a selected row; storing is tried first and fails again, leaving the entry
    // listed.
    EXPECT_FALSE(dialog.discardButton()->isEnabled());
    dialog.list()->setCurrentRow(0);
    ASSERT_TRUE(dialog.storeButton()->isEnabled());
    dialog.storeButton()->click(); // the folio is still not a number
    EXPECT_EQ(dialog.list()->count(), 1);

    revoke(data::Right::CancelarFactura);
    dialog.list()->setCurrentRow(0);
    messages.answers = {true};
    // Even with the question answered yes, the missing CancelarFactura right stops the discard
    // with SinPermiso.
    dialog.discardButton()->click();
    EXPECT_EQ(messages.shown.last(), data::Workstation::SinPermiso);
    EXPECT_EQ(dialog.list()->count(), 1);

    db().exec("insert into tbl_app_permisos (Usuario, Modulo) values (1, ?)",
              {int(data::Right::CancelarFactura)});
    dialog.list()->setCurrentRow(0);
    // With the right granted again, a no keeps the entry and only the following yes removes it.
    messages.answers = {false};
    dialog.discardButton()->click();
    EXPECT_EQ(dialog.list()->count(), 1);
    dialog.list()->setCurrentRow(0);
    messages.answers = {true};
    dialog.discardButton()->click();
    // Each of the three discard clicks asked its destructive question, including the one refused
    // for lack of rights.
    EXPECT_EQ(messages.askedDestructive.size(), 3);
    EXPECT_EQ(dialog.list()->count(), 0);
    // Setting the stamp aside leaves the sale un-invoiced, so reactivating the screen hides the
    // button and lists the sale again.
    EXPECT_EQ(factura(v), "0");
    s->FormActivate();
    EXPECT_FALSE(s->pendingStampsButton()->isVisible());
    EXPECT_EQ(s->notesList()->count(), 1);
}

TEST_F(FacturacionScreenTest, RightsGovernTheButtonsAndCancellingAsksFirst)
{
    const qint64 a = sale("10");
    db().exec("update Tbl_App_Saldos set Factura = '55' where Id = ?", {a});
    revoke(data::Right::CancelarFactura);
    auto s = screen(1);
    EXPECT_TRUE(s->generateButton()->isEnabled());
    // Without CancelarFactura the cancel button is disabled while generating stays allowed;
    // swapping the two rights swaps the buttons after reactivation.
    EXPECT_FALSE(s->cancelButton()->isEnabled());

    db().exec("insert into tbl_app_permisos (Usuario, Modulo) values (1, ?)",
              {int(data::Right::CancelarFactura)});
    revoke(data::Right::GenerarYReimprimirFactura);
    s->FormActivate();
    EXPECT_FALSE(s->generateButton()->isEnabled());
    EXPECT_TRUE(s->cancelButton()->isEnabled());
    s->invoicesList()->setCurrentRow(0);
    messages.answers = {false};
    s->cancelInvoice();
    // The question names the folio; answering no leaves it at 55.
    EXPECT_EQ(messages.askedDestructive, QStringList{"Eliminar la factura No. 55?"});
    EXPECT_EQ(factura(a), "55");
    // The second call goes through to the cancellation, resetting the folio to "0" and emptying
    // the invoices list.
    s->cancelInvoice();
    EXPECT_EQ(factura(a), "0");
    EXPECT_EQ(s->invoicesList()->count(), 0);
}

TEST_F(FacturacionScreenTest, GuardarXmlWritesExactlyTheStoredText)
{
    const qint64 a = sale("10");
    db().exec("update Tbl_App_Saldos set Factura = '321' where Id = ?", {a});
    // The CRLF line break and the ñ check that the file gets the stored text's UTF-8 bytes
    // unchanged, with no line-ending or encoding change.
    const QString xml =
        "<?xml version=\"1.0\"?>\r\n<cfdi:Comprobante Folio=\"321\">ñ</cfdi:Comprobante>";
    db().insertRow("Tbl_App_CFDIs", {{"Folio", "321"}, {"CFDI", xml}, {"UUID", "X"}}, "ID");
    auto s = screen(3);
    s->invoicesList()->setCurrentRow(0);
    const QString path = ws().CarpetaSistema() + "Factura321.xml";
    files.answers = {path};
    s->saveXml();
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), xml.toUtf8());
}

TEST_F(FacturacionScreenTest, ConfigurationStoresTheModeLayoutsAndAccessData)
{
    db().insertRow("TblApp_Cat_LayFacturas", {{"Nombre", "Carta"}, {"\"default\"", 1}});
    ws().settings().setInMemory(data::Setting::ModoFacturacion, "1");
    invoicing::TFrmConfigFactura dialog(ws(), messages, output);
    dialog.show();
    EXPECT_TRUE(dialog.modeButton(1)->isChecked());
    // Clicking a mode button writes it at once, both to the in-memory setting and to the stored
    // value.
    dialog.modeButton(4)->click();
    EXPECT_EQ(ws().settings().whole(data::Setting::ModoFacturacion), 4);
    EXPECT_EQ(ws().settings().readStored(data::Setting::ModoFacturacion), "4");
    // Mode 4 has nothing to configure, so configure() only shows NoConfiguraciones.
    dialog.configure();
    EXPECT_EQ(messages.shown.last(), invoicing::TFrmConfigFactura::NoConfiguraciones);

    dialog.modeButton(3)->click();
    dialog.configure();
    ASSERT_TRUE(dialog.accessPanel()->isVisible());
    EXPECT_EQ(dialog.passwordBox()->echoMode(), QLineEdit::Password);
    dialog.rfcBox()->setText("AAA010101AAA");
    dialog.cuentaBox()->setText("cuenta");
    dialog.passwordBox()->setText("s3creta");
    dialog.ivaBox()->setText("8");
    dialog.saveAccess();
    EXPECT_EQ(messages.shown.last(), invoicing::TFrmConfigFactura::DatosGuardados);
    EXPECT_FALSE(dialog.accessPanel()->isVisible());
    // The stored password reads back as typed, while the raw Valor column read here must not hold
    // the plain text.
    EXPECT_EQ(ws().settings().readStored(data::Setting::PasswordTimbrado), "s3creta");
    EXPECT_NE(db().scalar("select Valor from Tbl_App_Configuracion where Id = 73").toString(),
              "s3creta");
    EXPECT_EQ(ws().settings().readStored(data::Setting::IVA), "8");

    ASSERT_EQ(dialog.layoutsGrid()->rowCount(), 1);
    dialog.layoutsGrid()->setCurrentCell(0, 1);
    // The first removal is declined and the second confirmed, so the layout row survives one call
    // and is gone after the next.
    messages.answers = {false, true};
    dialog.removeLayout();
    EXPECT_EQ(messages.askedDestructive.last(), "En verdad quieres borrar la plantilla: Carta");
    EXPECT_EQ(count("TblApp_Cat_LayFacturas"), 1);
    dialog.removeLayout();
    EXPECT_EQ(count("TblApp_Cat_LayFacturas"), 0);
}

// Pictures of the screens, taken only when NOPALIA_SHOTS_DIR names a folder.
TEST_F(FacturacionScreenTest, Screenshots)
{
    const QString dir = qEnvironmentVariable("NOPALIA_SHOTS_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "NOPALIA_SHOTS_DIR not set";
    const qint64 ana = customer("Ana Pérez");
    const qint64 luis = customer("Ferretería López");
    for (const char* total : {"116", "1234.5", "89.9"})
        sale(total);
    // Ferretería López gets a sale of its own, so the loaded customer has a note to show.
    sale("560", true, luis);
    const qint64 old = sale("300", false, ana);
    // One older sale is numbered A-15, so each screenshot has an entry in the invoices list.
    db().exec("update Tbl_App_Saldos set Factura = 'A-15' where Id = ?", {old});
    for (const int mode : {1, 3, 4}) {
        auto s = screen(mode);
        // Four sales are un-invoiced, so row 1 exists in each mode.
        s->notesList()->item(1)->setCheckState(Qt::Checked);
        s->customerBox()->setText(QString::number(luis));
        s->loadCustomer();
        s->grab().save(dir + QStringLiteral("/facturacion-modo%1.png").arg(mode));
    }
    // Mode 3 is set so configure() opens the access panel for the dialog picture.
    ws().settings().setInMemory(data::Setting::ModoFacturacion, "3");
    db().insertRow("TblApp_Cat_LayFacturas", {{"Nombre", "Carta"}, {"\"default\"", 1}});
    invoicing::TFrmConfigFactura dialog(ws(), messages, output);
    dialog.show();
    dialog.configure();
    dialog.grab().save(dir + "/configuracion-factura.png");
}

} // namespace
