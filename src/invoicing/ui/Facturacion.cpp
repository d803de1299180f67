/*
 * The invoicing screen lists unbilled sales notes and issued invoices a page at a time, loads a
 * customer, and issues an invoice in the mode the ModoFacturacion setting names; afterwards it
 * prints the invoice and resets the form. Electronic issuing runs the blocking provider call on a
 * worker thread through waitForProvider, which sets m_stamping so that FormActivate and closeEvent
 * hold back until the reply arrives. Stamps received but not yet stored stay in an InvoiceJournal
 * in the system folder. recoverStampedInvoices retries them with the provider, FormActivate stores
 * those it can without the provider, and the "Timbres pendientes" button counts the rest. Both
 * lists are refilled after each issue, cancellation and visit to the pending-stamp dialog.
 */
#include "invoicing/ui/Facturacion.h"

#include "customers/CustomerChooser.h"
#include "data/DbError.h"
#include "data/Workstation.h"
#include "invoicing/InvoiceJournal.h"
#include "invoicing/InvoicePrinting.h"
#include "invoicing/ui/TimbresPendientes.h"
#include "reports/ReportRunner.h"
#include "ui/FileDialogs.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDateTimeEdit>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <thread>

namespace nopalia::invoicing {

namespace {

// Enter on the customer box: an empty box opens the search.
class EnterFilter : public QObject
{
public:
    EnterFilter(QObject* parent, std::function<void()> onEnter)
        : QObject(parent), m_onEnter(std::move(onEnter))
    {}
    // Return and Enter are consumed here and never reach the line edit. So loadCustomer runs once,
    // from the callback, not again through editingFinished.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_onEnter();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onEnter;
};

// More items than the list shows: only then can the user scroll to its end
// and ask for the next page.
bool overflows(const QListWidget* list)
{
    // The row height is at least 1, so an empty list or a missing hint does not make every count
    // overflow. Example: 12 rows of 20 px are 240, more than a 200 px viewport, so it overflows.
    // qint64 keeps the product from wrapping.
    const int row = std::max(1, list->sizeHintForRow(0));
    return qint64(list->count()) * row > list->viewport()->height();
}

} // namespace

// Everything but the service is held by reference and must outlive the screen. The service is
// moved into m_service and used for every stamping client.
TFrmFacturacion::TFrmFacturacion(data::Workstation& ws, ui::Messages& messages,
                                 ui::FileDialogs& files, reports::ReportOutput& output,
                                 customers::CustomerChooser& search, StampingService service,
                                 QWidget* parent)
    : QWidget(parent), m_ws(ws), m_messages(messages), m_files(files), m_output(output),
      m_search(search), m_service(std::move(service)), m_issuing(ws)
{
    setWindowTitle(QStringLiteral("Facturación"));
    setObjectName(QStringLiteral("TFrmFacturacion"));

    auto* notesBox = new QGroupBox(QStringLiteral("Notas sin Factura"), this);
    m_notas = new QListWidget(notesBox);
    (new QVBoxLayout(notesBox))->addWidget(m_notas);

    auto* form = new QGridLayout;
    m_numeroLabel = new QLabel(QStringLiteral("No. de Factura"), this);
    m_numero = new QLineEdit(this);
    m_numero->setMaxLength(255);
    m_cliente = new QLineEdit(this);
    m_cliente->setMaxLength(10);
    m_nombre = new QLabel(this);
    m_calle = new QLabel(this);
    m_iva = new QLineEdit(this);
    m_iva->setMaxLength(8);
    m_noAumentar = new QCheckBox(QStringLiteral("No Aumentar IVA"), this);
    m_prueba = new QCheckBox(QStringLiteral("Factura de Prueba"), this);
    m_fecha = new QDateTimeEdit(QDateTime::currentDateTime(), this);
    m_fecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
    form->addWidget(m_numeroLabel, 0, 0);
    form->addWidget(m_numero, 0, 1);
    form->addWidget(new QLabel(QStringLiteral("No. de Cliente"), this), 1, 0);
    form->addWidget(m_cliente, 1, 1);
    form->addWidget(m_nombre, 2, 1);
    form->addWidget(m_calle, 3, 1);
    form->addWidget(new QLabel(QStringLiteral("IVA"), this), 4, 0);
    form->addWidget(m_iva, 4, 1);
    form->addWidget(m_noAumentar, 5, 1);
    form->addWidget(m_prueba, 6, 1);
    form->addWidget(new QLabel(QStringLiteral("Fecha de Factura:"), this), 7, 0);
    form->addWidget(m_fecha, 7, 1);

    m_generar = new QPushButton(QStringLiteral("Generar Factura"), this);
    m_config = new QPushButton(QStringLiteral("Configuración Factura"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_generar);
    buttons->addWidget(m_config);
    // Shown only while stamps wait: the one pointer to them on this screen.
    m_pendientes = new QPushButton(this);
    m_pendientes->hide();
    buttons->addWidget(m_pendientes);
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 0); // busy: the provider tells nothing of its progress
    m_progress->setTextVisible(false);
    m_progress->hide();

    auto* invoicesBox = new QGroupBox(QStringLiteral("Cancelaciones"), this);
    m_cancelaciones = new QListWidget(invoicesBox);
    m_cancelar = new QPushButton(QStringLiteral("Cancelar Factura"), invoicesBox);
    m_reimprimir = new QPushButton(QStringLiteral("Reimprimir Factura"), invoicesBox);
    m_xml = new QPushButton(QStringLiteral("Guardar XML"), invoicesBox);
    auto* invoicesLayout = new QVBoxLayout(invoicesBox);
    invoicesLayout->addWidget(m_cancelaciones);
    auto* invoiceButtons = new QHBoxLayout;
    invoiceButtons->addWidget(m_cancelar);
    invoiceButtons->addWidget(m_reimprimir);
    invoiceButtons->addWidget(m_xml);
    invoicesLayout->addLayout(invoiceButtons);

    auto* right = new QVBoxLayout;
    right->addLayout(form);
    right->addLayout(buttons);
    right->addWidget(m_progress);
    right->addWidget(invoicesBox);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(notesBox, 1);
    layout->addLayout(right, 1);

    // With an empty box, Enter opens the customer search, and cancelling it loads nothing. With a
    // number typed, Enter loads that number at once.
    m_cliente->installEventFilter(new EnterFilter(this, [this] {
        if (m_cliente->text().trimmed().isEmpty()) {
            if (const std::optional<int> chosen = m_search.chooseCustomer(this))
                m_cliente->setText(QString::number(*chosen));
            else
                return;
        }
        loadCustomer();
    }));
    connect(m_cliente, &QLineEdit::editingFinished, this, [this] {
        // Only a number typed since the last look-up: not the focus going
        // to that look-up's message, nor the window closing.
        if (!m_cliente->text().trimmed().isEmpty() && m_cliente->isModified() && isVisible() &&
            !QApplication::activeModalWidget())
            loadCustomer();
    });
    // The next page is read when the user scrolls to the end of a list.
    connect(m_notas->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // Reaching the scrollbar's maximum asks the pager for the next page. fetchMoreNotes
        // returns at once when no pages are left.
        if (value >= m_notas->verticalScrollBar()->maximum())
            fetchMoreNotes();
    });
    connect(m_cancelaciones->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int value) {
                if (value >= m_cancelaciones->verticalScrollBar()->maximum())
                    fetchMoreInvoices();
            });
    connect(m_generar, &QPushButton::clicked, this, &TFrmFacturacion::generate);
    connect(m_config, &QPushButton::clicked, this, &TFrmFacturacion::configure);
    connect(m_cancelar, &QPushButton::clicked, this, &TFrmFacturacion::cancelInvoice);
    connect(m_reimprimir, &QPushButton::clicked, this, &TFrmFacturacion::reprint);
    connect(m_xml, &QPushButton::clicked, this, &TFrmFacturacion::saveXml);
    connect(m_pendientes, &QPushButton::clicked, this, &TFrmFacturacion::showPendingStamps);

    // The IVA box opens at the rate the shop configured.
    m_iva->setText(m_ws.settings().text(data::Setting::IVA));
    // Hides or shows the mode's fields before the screen is first shown. FormActivate does this
    // again on each activation.
    applyMode();
}

InvoiceMode TFrmFacturacion::mode() const
{
    const int m = m_ws.settings().whole(data::Setting::ModoFacturacion);
    // A stored value outside 1 to 4 falls back to Preimpreso. Inside that range the number is cast
    // straight to InvoiceMode.
    return m >= 1 && m <= 4 ? InvoiceMode(m) : InvoiceMode::Preimpreso;
}

void TFrmFacturacion::applyMode()
{
    const InvoiceMode m = mode();
    // The invoice number is typed only in the two printed modes. The other modes get their number
    // from issuing.
    const bool typed = m == InvoiceMode::Preimpreso || m == InvoiceMode::CodigoDeBarras;
    m_numeroLabel->setVisible(typed);
    m_numero->setVisible(typed);
    const bool bridge = m == InvoiceMode::Factureya;
    // The bridge mode has no IVA option, test invoice, designer, reprint or XML, so those are
    // hidden.
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_noAumentar, m_prueba, m_config, m_reimprimir, m_xml})
        w->setVisible(!bridge);
}

namespace {

void tellStored(const InvoiceIssuing::Recovery& recovered, ui::Messages& messages, QWidget* parent)
{
    // Gives one message for each folio the recovery stored.
    for (const QString& folio : recovered.stored)
        messages.info(parent, QStringLiteral("La factura timbrada con folio %1 había quedado "
                                             "sin guardar; ya quedó guardada")
                                  .arg(folio));
}

} // namespace

void recoverStampedInvoices(data::Workstation& ws, ui::Messages& messages, QWidget* parent,
                            const StampingService& service)
{
    ui::guarded(messages, parent, [&] {
        // A stamping client is made only when the journal has pending stamps or missing pictures,
        // so a clean journal never contacts the provider.
        if (InvoiceJournal(ws.CarpetaSistema()).pending().isEmpty() &&
            InvoiceJournal(ws.CarpetaSistema()).picturesMissing().isEmpty())
            return;
        StampingClient client(service);
        // Given a client, recoverJournal may ask the provider. Stamps it still cannot store are
        // counted in waiting.
        const InvoiceIssuing::Recovery recovered = InvoiceIssuing(ws).recoverJournal(&client);
        tellStored(recovered, messages, parent);
        if (recovered.waiting > 0)
            messages.warning(parent, QStringLiteral("Hay %1 facturas timbradas sin guardar; "
                                                    "revísalas en Facturación, \"Timbres "
                                                    "pendientes\"")
                                         .arg(recovered.waiting));
    });
}

void recoverStampedInvoices(data::Workstation& ws, ui::Messages& messages, QWidget* parent)
{
    // Reads the service from the configuration in the workstation's system folder.
    recoverStampedInvoices(ws, messages, parent, StampingService::of(ws.CarpetaSistema()));
}

void TFrmFacturacion::showPendingCount()
{
    // The count comes from the journal file, not the lists, so it also covers stamps left by an
    // earlier session.
    const int waiting = int(InvoiceJournal(m_ws.CarpetaSistema()).pending().size());
    m_pendientes->setText(QStringLiteral("Timbres pendientes (%1)").arg(waiting));
    m_pendientes->setVisible(waiting > 0);
}

void TFrmFacturacion::showPendingStamps()
{
    // The dialog may store waiting stamps. The lists and the count are read again afterwards,
    // because stored stamps change which notes remain.
    TFrmTimbresPendientes dialog(m_ws, m_messages, m_service, this);
    dialog.exec();
    ui::guarded(m_messages, this, [&] { refill(); });
    showPendingCount();
}

void TFrmFacturacion::FormActivate()
{
    // The invoice being stamped is stored first; the lists follow it.
    if (m_stamping)
        return;
    applyMode();
    // Stamps that can now be stored are, without asking the provider (that
    // is done at sign-in and from "Timbres pendientes"); those that still
    // wait are only counted on their button.
    ui::guarded(m_messages, this,
                [&] { tellStored(m_issuing.recoverJournal(), m_messages, this); });
    showPendingCount();
    ui::guarded(m_messages, this, [&] {
        // Rights are read again on every activation, so a change of user shows up without
        // reopening the screen.
        m_generar->setEnabled(m_ws.TienePermiso(data::Right::GenerarYReimprimirFactura));
        m_reimprimir->setEnabled(m_ws.TienePermiso(data::Right::GenerarYReimprimirFactura));
        m_cancelar->setEnabled(m_ws.TienePermiso(data::Right::CancelarFactura));
        refill();
    });
}

void TFrmFacturacion::refill()
{
    m_notas->clear();
    // Each refill makes new pagers that start from the first page, dated today. The old pagers and
    // their position are dropped.
    m_notesPages = std::make_unique<PendingSalePages>(m_ws, QDate::currentDate(), m_pageSize);
    fetchMoreNotes();
    // When the screen was opened for a sale, the first note of the list is ticked.
    if (m_openedForSale && m_notas->count() > 0)
        m_notas->item(0)->setCheckState(Qt::Checked);
    m_cancelaciones->clear();
    m_invoicePages = std::make_unique<IssuedInvoicePages>(m_ws, m_pageSize);
    fetchMoreInvoices();
}

void TFrmFacturacion::fetchMoreNotes()
{
    // The pager is null before the first refill and returns nothing once it is at its end.
    if (!m_notesPages || m_notesPages->atEnd())
        return;
    ui::guarded(m_messages, this, [&] {
        for (const PendingSale& sale : m_notesPages->next()) {
            auto* item = new QListWidgetItem(sale.text, m_notas);
            item->setData(Qt::UserRole, sale.id);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    });
    // Without overflow there is no scrollbar to drag to the end, so more pages are read until the
    // list overflows or the pages run out.
    if (!m_notesPages->atEnd() && !overflows(m_notas))
        fetchMoreNotes();
}

void TFrmFacturacion::fetchMoreInvoices()
{
    if (!m_invoicePages || m_invoicePages->atEnd())
        return;
    ui::guarded(m_messages, this, [&] {
        for (const IssuedInvoice& invoice : m_invoicePages->next()) {
            auto* item = new QListWidgetItem(invoice.text, m_cancelaciones);
            item->setData(Qt::UserRole, invoice.number);
        }
    });
    if (!m_invoicePages->atEnd() && !overflows(m_cancelaciones))
        fetchMoreInvoices();
}

void TFrmFacturacion::loadCustomer()
{
    bool ok = false;
    // Text that is not a number leaves ok false and is reported as not found, without a look-up.
    const qint64 id = m_cliente->text().trimmed().toLongLong(&ok);
    // Clearing the modified flag keeps editingFinished from loading the same number again.
    m_cliente->setModified(false);
    // The old customer is cleared first, so a failed look-up leaves no customer for generate.
    m_loadedCustomer = 0;
    m_nombre->clear();
    m_calle->clear();
    ui::guarded(m_messages, this, [&] {
        // The pair found holds the name first and the street second.
        const auto found = ok ? m_issuing.customer(id) : std::nullopt;
        if (!found) {
            m_messages.info(this, InvoiceIssuing::ClienteNoEncontrado);
            return;
        }
        m_loadedCustomer = id;
        m_nombre->setText(found->first);
        m_calle->setText(found->second);
    });
}

QList<qint64> TFrmFacturacion::tickedSales() const
{
    QList<qint64> sales;
    for (int i = 0; i < m_notas->count(); ++i)
        if (m_notas->item(i)->checkState() == Qt::Checked)
            sales << m_notas->item(i)->data(Qt::UserRole).toLongLong();
    return sales;
}

QString TFrmFacturacion::selectedInvoice() const
{
    const QListWidgetItem* item = m_cancelaciones->currentItem();
    // Returns the invoice number stored in UserRole, or an empty string when no row is current.
    return item ? item->data(Qt::UserRole).toString() : QString();
}

void TFrmFacturacion::generate()
{
    // Disabled so a second click cannot issue twice. A failure turns it back on directly; success
    // restores it by rights in afterGeneration.
    m_generar->setEnabled(false);
    InvoiceRequest request;
    request.sales = tickedSales();
    request.cliente = m_loadedCustomer;
    request.fecha = m_fecha->dateTime();
    request.number = m_numero->text();
    request.ivaText = m_iva->text();
    request.pricesIncludeIva = m_noAumentar->isChecked();
    request.prueba = m_prueba->isChecked();
    const InvoiceMode m = mode();
    InvoiceOutcome outcome;
    // ran is false when guarded caught a failure. outcome then keeps its defaults and no message
    // from it is shown.
    const bool ran = ui::guarded(m_messages, this, [&] {
        if (m == InvoiceMode::Digital) {
            StampingClient client(m_service);
            // The provider call runs on the waiter's worker thread while this screen keeps
            // painting.
            client.setWaiter([this](const std::function<StampingReply()>& call) {
                return waitForProvider(call);
            });
            outcome = m_issuing.issueElectronic(client, request);
        } else if (m == InvoiceMode::Factureya) {
            outcome = m_issuing.issueBridge(request);
        } else {
            outcome = m_issuing.issueNumbered(request);
        }
    });
    if (!ran || !outcome.done) {
        if (ran && !outcome.message.isEmpty())
            m_messages.warning(this, outcome.message);
        // A stamp left waiting holds its sales: the list drops them.
        if (ran && !outcome.journalEntry.isEmpty()) {
            ui::guarded(m_messages, this, [&] { refill(); });
            showPendingCount();
        }
        m_generar->setEnabled(true);
        return;
    }
    InvoicePrinting printing(m_ws, m_output);
    reports::PrintResult printed;
    // Electronic invoices print from the stamped data, and printed modes print with their own
    // template. In bridge mode nothing is printed here.
    if (m == InvoiceMode::Digital)
        printed = printing.electronic(outcome.number);
    else if (m != InvoiceMode::Factureya)
        printed = printing.numbered(m, outcome.number);
    if (!printed.ok())
        m_messages.error(this, printed.error);
    if (!outcome.message.isEmpty())
        m_messages.info(this, outcome.message);
    // Runs after printing even when printing failed, because the invoice is already issued.
    afterGeneration();
}

StampingReply TFrmFacturacion::waitForProvider(const std::function<StampingReply()>& call)
{
    StampingReply reply;
    // A local loop runs until the worker posts quit.
    QEventLoop loop;
    m_stamping = true;
    m_progress->show();
    // reply and loop are captured by reference. That holds because join runs before either goes
    // out of scope.
    std::thread worker([&] {
        reply = call();
        // A queued call makes quit run on the GUI thread. If the call ends before exec starts, the
        // queued quit is still delivered once the loop runs.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // Input waits until the reply is in: nothing can start a second
    // invoice or close the screen meanwhile.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Join runs after the loop exits, so the worker has finished writing reply before it is read.
    worker.join();
    m_progress->hide();
    m_stamping = false;
    return reply;
}

void TFrmFacturacion::closeEvent(QCloseEvent* event)
{
    // Closing is refused while a stamp is in progress, so the worker never outlives the loop
    // waiting on it.
    if (m_stamping) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void TFrmFacturacion::afterGeneration()
{
    ui::guarded(m_messages, this, [&] { refill(); });
    m_numero->clear();
    m_cliente->clear();
    m_nombre->clear();
    m_calle->clear();
    m_loadedCustomer = 0;
    // IVA goes back to the configured rate, and the number, customer and customer labels are
    // emptied for the next invoice.
    m_iva->setText(m_ws.settings().text(data::Setting::IVA));
    m_generar->setEnabled(m_ws.TienePermiso(data::Right::GenerarYReimprimirFactura));
    // A screen opened for one sale closes after issuing it. closeRequested is emitted before
    // close.
    if (m_openedForSale) {
        m_openedForSale = false;
        emit closeRequested();
        close();
    }
}

void TFrmFacturacion::cancelInvoice()
{
    const QString number = selectedInvoice();
    if (number.isEmpty())
        return;
    // Nothing is cancelled unless the user confirms this question.
    if (!m_messages.destructiveQuestion(this, QStringLiteral("Eliminar la factura No. ") + number +
                                                  QStringLiteral("?")))
        return;
    ui::guarded(m_messages, this, [&] {
        if (const QString refused = m_issuing.cancel(number); !refused.isEmpty())
            m_messages.warning(this, refused);
        // The lists are refilled whether cancellation was refused or not.
        refill();
    });
}

void TFrmFacturacion::reprint()
{
    const QString number = selectedInvoice();
    if (number.isEmpty())
        return;
    // Rights are checked again at the moment of reprinting, not only through the button's enabled
    // state.
    if (!m_ws.TienePermiso(data::Right::GenerarYReimprimirFactura)) {
        m_messages.warning(this, data::Workstation::SinPermiso);
        return;
    }
    InvoicePrinting printing(m_ws, m_output);
    const InvoiceMode m = mode();
    const reports::PrintResult printed =
        m == InvoiceMode::Digital ? printing.electronic(number) : printing.numbered(m, number);
    if (!printed.ok())
        m_messages.error(this, printed.error);
}

void TFrmFacturacion::saveXml()
{
    const QString number = selectedInvoice();
    if (number.isEmpty())
        return;
    std::optional<QString> xml;
    // Stops when reading fails, which guarded has already reported, or when no XML is stored for
    // the number.
    if (!ui::guarded(m_messages, this, [&] { xml = m_issuing.storedXml(number); }) || !xml)
        return;
    const QString path =
        m_files.saveFile(this, QStringLiteral("Guardar XML"), QStringLiteral("*.xml"),
                         QStringLiteral("Factura") + number);
    if (path.isEmpty())
        return;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any existing file unchanged.
    QSaveFile file(path);
    // A failure at open, write or commit gives one error carrying the file's error string.
    if (!file.open(QIODevice::WriteOnly) || file.write(xml->toUtf8()) < 0 || !file.commit())
        m_messages.error(this,
                         QStringLiteral("No se pudo guardar %1: %2").arg(path, file.errorString()));
}

void TFrmFacturacion::configure()
{
    reports::ReportRunner runner(m_ws, m_output);
    // Always loads the digital template, whatever mode is set. A load error is shown, and design
    // still opens.
    runner.load(QString::fromLatin1(InvoicePrinting::DigitalTemplate));
    if (!runner.error().isEmpty())
        m_messages.error(this, runner.error());
    runner.design();
}

} // namespace nopalia::invoicing
