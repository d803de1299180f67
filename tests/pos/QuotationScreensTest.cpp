/*
 * Drives the quotation screen and the quotation follow-up screen through their buttons, lists,
 * grids and keys, using the workstation and message recorder of ScreenFixture. A sales window
 * holds the ticket that the quotation screen saves, prints or refills. RecordingDocumentOutput
 * collects print jobs, and FixedCustomer answers the customer search with a preset id while
 * counting calls. saved() stores quotations directly through Quotations for cases that only need
 * existing rows.
 */
#include "ScreenFixture.h"

#include "customers/CustomerChooser.h"
#include "data/FixedRows.h"
#include "pos/CutPrinting.h"
#include "pos/Quotations.h"
#include "pos/ui/Cotizaciones.h"
#include "pos/ui/SeguimientoCot.h"
#include "pos/ui/Ventas.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace nopalia;
using namespace nopalia::test;
using pos::Quotations;

namespace {

// A fixed timestamp, so list captions and ordering do not depend on the clock.
const QDateTime Now(QDate(2026, 3, 14), QTime(10, 30, 0));

// Returns the preset answer, empty by default so no customer is chosen, and counts how often it
// was asked.
struct FixedCustomer : customers::CustomerChooser
{
    std::optional<int> chooseCustomer(QWidget*) override
    {
        ++asked;
        return answer;
    }
    std::optional<int> answer;
    int asked = 0;
};

class QuotationScreensTest : public ::testing::Test, protected ScreenFixture
{
protected:
    QuotationScreensTest()
    {
        // Created once per case and owned by the unique_ptr. WA_DeleteOnClose is turned off so
        // closing the window cannot delete it while the pointer still owns it.
        sales = std::make_unique<pos::TFrmVentas>(ws, messages);
        sales->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    void openQuotations()
    {
        // Built anew on each call, replacing any earlier quotation window. It receives the sales
        // window, the recording output and FixedCustomer.
        window = std::make_unique<pos::TFrmCotizaciones>(ws, messages, *sales, output, customers);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        showActive(*window);
    }
    void sell(qint64 product, const char* quantity)
    {
        // Adds the product by its id text with the quantity as text, then recalculates so the
        // ticket's totals are current.
        sales->ticket().AgregaProducto(QString::number(product), QString::fromLatin1(quantity));
        sales->RecalculaTicket();
    }
    qint64 saved(const QString& name, const QDateTime& at = Now, std::optional<int> vendor = {})
    {
        // Uses its own ticket, not the sales window's, holding 1.5 of soap. The quotation is
        // stored with customer 0 and the given time and salesperson.
        pos::Ticket tk(ws.cnn(), {core::Rate::percent(16), false});
        tk.AgregaProducto(QString::number(soap), QStringLiteral("1.5"));
        return Quotations(ws).save(tk, name, 0, vendor, at).id;
    }
    void click(const QString& caption)
    {
        QPushButton* b = window->button(caption);
        // ASSERT_NE returns only from this helper, so a missing button skips the click and the
        // case goes on.
        ASSERT_NE(b, nullptr) << caption.toStdString();
        b->click();
    }
    int count(const char* table)
    {
        return t.db().scalar(QStringLiteral("select count(*) from ") + table).toInt();
    }
    void selectRow(int row)
    {
        window->list()->setCurrentRow(row);
        // Focus is moved to the list so the key clicks that follow reach it.
        window->list()->setFocus();
    }

    // Initialised before the constructor body runs, so the product exists before the sales window
    // is built.
    qint64 soap = addProduct(t.db(), {.nombre = "Jabón", .precio1 = pesos("20"), .tipo = 2});
    pos::RecordingDocumentOutput output;
    FixedCustomer customers;
    std::unique_ptr<pos::TFrmVentas> sales;
    std::unique_ptr<pos::TFrmCotizaciones> window;
};

TEST_F(QuotationScreensTest, SavingAsksForANameTakesCustomerAndSalespersonAndEmptiesTheTicket)
{
    const int ana = int(t.db().insertRow("Tbl_App_Clientes", {{"Nombre", "Ana López"}}));
    const int beto = int(t.db().insertRow("Tbl_App_Vendedores", {{"Nombre", "Beto"}}));
    openQuotations();
    EXPECT_EQ(window->windowTitle(), "Cotizaciones");
    click("Guardar Cotización Actual");
    click("Imprimir Cotización Actual");
    // With an empty ticket, both save and print show NoProducts, and the save panel stays hidden.
    EXPECT_EQ(messages.shown, QStringList({Quotations::NoProducts, Quotations::NoProducts}));
    EXPECT_FALSE(window->savePanel()->isVisible());

    sell(soap, "1.5");
    messages.shown.clear();
    click("Guardar Cotización Actual");
    ASSERT_TRUE(window->savePanel()->isVisible());
    EXPECT_EQ(window->customerLabel()->text(), "Sin Cliente");
    EXPECT_TRUE(window->nameBox()->hasFocus());
    click("Guardar");
    EXPECT_EQ(messages.shown, QStringList({Quotations::NameRequired}));

    customers.answer = ana;
    // Answering the search with the new customer's id puts that customer's name on the label.
    window->savePanel()->findChild<QPushButton*>()->click(); // "Buscar"
    EXPECT_EQ(customers.asked, 1);
    EXPECT_EQ(window->customerLabel()->text(), "Ana López");
    // Entry 0 is the empty choice, so index 1 picks the only salesperson inserted.
    ASSERT_EQ(window->salespersonList()->count(), 2); // none, Beto
    window->salespersonList()->setCurrentIndex(1);
    window->nameBox()->setText("Boda Ramírez");
    messages.shown.clear();
    // Return in the name box saves just as the Guardar button does. Saving closes the window and
    // empties the sales ticket.
    QTest::keyClick(window->nameBox(), Qt::Key_Return);
    EXPECT_EQ(messages.shown, QStringList({Quotations::Saved}));
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(sales->ticket().isEmpty());
    const data::Row header = t.db().query("select * from Tbl_App_SaldosCotizaciones").first();
    EXPECT_EQ(header.text("Nombre"), "Boda Ramírez");
    EXPECT_EQ(header.toInt("Cliente"), ana);
    EXPECT_EQ(header.toInt("Vendedor"), beto);
    EXPECT_EQ(count("Tbl_App_KardexCotizaciones"), 1);
}

TEST_F(QuotationScreensTest, PrintingFollowsTheQuotationSettingsAndKeepsNothing)
{
    auto& settings = ws.settings();
    settings.setInMemory(data::Setting::FormatoCotizacion, "1");
    settings.setInMemory(data::Setting::ImpresoraCotizacion, "Caja 1");
    settings.setInMemory(data::Setting::ModoCotizacion, "1");
    // Two copies give two jobs but only one NextCopyMessage, shown between them.
    settings.setInMemory(data::Setting::CopiasCotizacion, "2");
    sell(soap, "2");
    openQuotations();
    click("Imprimir Cotización Actual");
    // The shown assertions tie format "1" to CotizacionMini.fr3 and the configured printer.
    // Printing empties the ticket, closes the window and stores no quotation row.
    ASSERT_EQ(output.jobs.size(), 2);
    EXPECT_EQ(output.jobs[0].templateFile, "CotizacionMini.fr3");
    EXPECT_EQ(output.jobs[0].printer, "Caja 1");
    EXPECT_EQ(output.jobs[0].datasets.value("frxDBDataset1").size(), 1);
    EXPECT_EQ(messages.shown, QStringList({pos::NextCopyMessage}));
    EXPECT_TRUE(sales->ticket().isEmpty());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(count("Tbl_App_SaldosCotizaciones"), 0);

    settings.setInMemory(data::Setting::FormatoCotizacion, "2");
    settings.setInMemory(data::Setting::ModoCotizacion, "2");
    sell(soap, "1");
    output.jobs.clear();
    openQuotations();
    click("Imprimir Cotización Actual");
    ASSERT_EQ(output.jobs.size(), 1);
    // With mode "2" the single job is a preview, and format "2" selects CotizacionLaser.fr3.
    EXPECT_EQ(output.jobs[0].kind, pos::RecordingDocumentOutput::Kind::Preview);
    EXPECT_EQ(output.jobs[0].templateFile, "CotizacionLaser.fr3");
}

TEST_F(QuotationScreensTest, ListKeysOpenAndDelete)
{
    // Saved two days before Now, so it is listed after "Nueva": the list shows the newest first,
    // with a trailing space in each caption.
    const qint64 old = saved("Vieja", Now.addDays(-2));
    saved("Nueva");
    sell(soap, "1");
    openQuotations();
    ASSERT_EQ(window->list()->count(), 2);
    EXPECT_EQ(window->list()->item(0)->text(), "Nueva - 14/03/2026 10:30:00 ");

    click("Abrir Cotización");
    EXPECT_EQ(messages.shown, QStringList({Quotations::SelectOne}));

    // Left arrow from the side buttons goes to the list.
    window->button("Seguimiento de Cotizaciones")->setFocus();
    // Left arrow from a side button moves focus back to the list.
    QTest::keyClick(window->button("Seguimiento de Cotizaciones"), Qt::Key_Left);
    EXPECT_TRUE(window->list()->hasFocus());

    selectRow(1);
    messages.shown.clear();
    // Opening a quotation while the ticket already has a line is refused with TicketNotEmpty, and
    // the ticket keeps its single line.
    QTest::keyClick(window->list(), Qt::Key_Return);
    EXPECT_EQ(messages.shown, QStringList({Quotations::TicketNotEmpty}));
    EXPECT_EQ(sales->ticket().lineCount(), 1);

    messages.answers = {false};
    // The queued false declines the first delete and the list is unchanged. The second press
    // deletes the older quotation.
    QTest::keyClick(window->list(), Qt::Key_Delete);
    EXPECT_EQ(messages.askedDestructive,
              QStringList({"Estas seguro(a) de querer borrar la cotización: Vieja - "
                           "12/03/2026 10:30:00 ?"}));
    EXPECT_EQ(window->list()->count(), 2);
    QTest::keyClick(window->list(), Qt::Key_Delete);
    EXPECT_EQ(window->list()->count(), 1);
    EXPECT_EQ(t.db()
                  .scalar("select count(*) from Tbl_App_SaldosCotizaciones where Id = ?", {old})
                  .toInt(),
              0);

    sales->resetTicket();
    selectRow(0);
    QTest::keyClick(window->list(), Qt::Key_Return);
    EXPECT_FALSE(window->isVisible());
    ASSERT_EQ(sales->ticket().lineCount(), 1);
    // Opening refills the ticket with the saved quantity text and closes the window.
    EXPECT_EQ(sales->ticket().lines()[0].quantityText, "1.5");
}

TEST_F(QuotationScreensTest, DeletingWithoutSelectionSaysSoAndNewQuotationsShowOnActivation)
{
    openQuotations();
    click("Borrar Cotización");
    EXPECT_EQ(messages.shown, QStringList({Quotations::SelectOne}));
    // With no selection, delete reports SelectOne and asks nothing.
    EXPECT_TRUE(messages.asked.isEmpty());
    saved("Otra");
    // A quotation saved while the window is open appears only after FormActivate reloads the list.
    window->FormActivate();
    EXPECT_EQ(window->list()->count(), 1);

    bool followUp = false;
    QObject::connect(window.get(), &pos::TFrmCotizaciones::seguimientoRequested,
                     [&followUp] { followUp = true; });
    // The follow-up button emits seguimientoRequested and hides the window.
    click("Seguimiento de Cotizaciones");
    EXPECT_TRUE(followUp);
    EXPECT_FALSE(window->isVisible());
}

class FollowUpScreenTest : public QuotationScreensTest
{
protected:
    void openFollowUp()
    {
        followUp = std::make_unique<pos::TFrmSeguimientoCot>(ws, messages);
        showActive(*followUp);
    }
    std::unique_ptr<pos::TFrmSeguimientoCot> followUp;
};

TEST_F(FollowUpScreenTest, StatusIsWrittenAtOnceAndUnknownValuesKeepThePreviousChoice)
{
    const int beto = int(t.db().insertRow("Tbl_App_Vendedores", {{"Nombre", "Beto"}}));
    // Only B has a salesperson, and A gets a status, 'Vieja', that is not among the list's
    // choices.
    const qint64 b = saved("B", Now, beto);
    const qint64 a = saved("A");
    t.db().exec("update Tbl_App_SaldosCotizaciones set Tipo = 'Vieja' where Id = ?", {a});
    openFollowUp();
    QTableWidget* grid = followUp->quotationsGrid();
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->item(0, 0)->text(), "A");
    // A is listed first, and column 3 shows the salesperson.
    EXPECT_EQ(grid->item(1, 3)->text(), "Beto");

    grid->selectRow(1);
    EXPECT_EQ(followUp->statusList()->currentText(), "Activa");
    followUp->statusList()->setCurrentIndex(2);
    // setCurrentIndex does not emit activated in Qt, so the signal is emitted by hand. The status
    // is stored at once, with no save button.
    emit followUp->statusList()->activated(2);
    EXPECT_EQ(Quotations(ws).status(b), "Aceptada");
    // An unknown stored status leaves the list on the previous choice and is not overwritten in
    // the database.
    grid->selectRow(0); // "Vieja": the list keeps "Aceptada"
    EXPECT_EQ(followUp->statusList()->currentText(), "Aceptada");
    EXPECT_EQ(Quotations(ws).status(a), "Vieja");

    followUp->salespersonList()->setCurrentIndex(0);
    emit followUp->salespersonList()->activated(0);
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->item(0, 0)->text(), "B");
    followUp->button("Todos")->click();
    EXPECT_EQ(grid->rowCount(), 2);
}

TEST_F(FollowUpScreenTest, CommentsAreAddedWithEnterEditedInTheGridAndDeletedAfterAsking)
{
    const qint64 id = saved("A");
    Quotations(ws).addComment(id, "primero", Now);
    openFollowUp();
    followUp->quotationsGrid()->selectRow(0);
    QTableWidget* comments = followUp->commentsGrid();
    ASSERT_EQ(comments->rowCount(), 1);

    followUp->commentBox()->setText("Llamar el lunes");
    // Return in the comment box adds the comment and clears the box. The grid lists the newest
    // comment first, with its writer in column 1.
    QTest::keyClick(followUp->commentBox(), Qt::Key_Return);
    EXPECT_TRUE(followUp->commentBox()->text().isEmpty());
    ASSERT_EQ(comments->rowCount(), 2);
    EXPECT_EQ(comments->item(0, 2)->text(), "Llamar el lunes"); // newest first
    EXPECT_FALSE(comments->item(0, 1)->text().isEmpty());       // the writer

    // Editing a cell writes straight to the stored comment.
    comments->item(1, 2)->setText("primero, corregido");
    EXPECT_EQ(Quotations(ws).comments(id).last().comentario, "primero, corregido");

    messages.answers = {false};
    comments->setCurrentCell(0, 2);
    // The queued false declines the first delete. The second press removes the newest comment and
    // leaves the edited one.
    followUp->button("Borrar Comentario")->click();
    EXPECT_EQ(messages.askedDestructive, QStringList({Quotations::DeleteCommentQuestion}));
    EXPECT_EQ(comments->rowCount(), 2);
    followUp->button("Borrar Comentario")->click();
    ASSERT_EQ(comments->rowCount(), 1);
    EXPECT_EQ(comments->item(0, 2)->text(), "primero, corregido");
}

TEST_F(FollowUpScreenTest, RightsAreReadOnActivation)
{
    saved("A");
    openFollowUp();
    EXPECT_TRUE(followUp->statusList()->isEnabled());
    EXPECT_TRUE(followUp->button("Agregar Comentario")->isEnabled());
    EXPECT_TRUE(followUp->button("Borrar Comentario")->isEnabled());
    EXPECT_NE(followUp->commentsGrid()->editTriggers(), QAbstractItemView::NoEditTriggers);

    using R = data::Right;
    for (R right :
         {R::CambiarEstatus, R::EditarComentarios, R::BorrarComentario, R::AgregarComentario})
        revoke(int(right));
    followUp->FormActivate();
    EXPECT_FALSE(followUp->statusList()->isEnabled());
    EXPECT_FALSE(followUp->button("Agregar Comentario")->isEnabled());
    EXPECT_FALSE(followUp->button("Borrar Comentario")->isEnabled());
    EXPECT_EQ(followUp->commentsGrid()->editTriggers(), QAbstractItemView::NoEditTriggers);
    followUp->quotationsGrid()->selectRow(0);
    followUp->commentBox()->setText("sin permiso");
    QTest::keyClick(followUp->commentBox(), Qt::Key_Return);
    // Without the right, Return in the comment box stores nothing.
    EXPECT_EQ(count("tbl_app_ComentariosCot"), 0);
}

} // namespace
