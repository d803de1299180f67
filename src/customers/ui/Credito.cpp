/*
 * Builds the credit control screen for one customer at a time. Entering a number or choosing from
 * the search calls loadCustomer. That sets m_cliente, and m_cliente together with the user's
 * rights decides which buttons are enabled. Each showDocuments call reads the unpaid documents
 * through CreditAccount into the paged CreditDocumentsModel and recomputes the total debt.
 * Payments go through CreditPayments, either as an amount or as the whole balance of the selected
 * note, with the method picked in the radio group. A successful payment prints a receipt when
 * there is text for it, then reloads the full list and clears the inputs. While m_cliente is 0
 * there is no customer, and the customer actions return early.
 */
#include "customers/ui/Credito.h"

#include "customers/CreditPrinting.h"
#include "customers/Customer.h"
#include "customers/CustomerChooser.h"
#include "customers/ui/CancelacionesCredito.h"
#include "customers/ui/HistorialPagos.h"
#include "data/DbError.h"
#include "data/Workstation.h"
#include "ui/Messages.h"
#include "ui/NumberEdit.h"
#include "ui/RowsGrid.h"
#include "ui/RowsModel.h"

#include <QButtonGroup>
#include <QColor>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QTableView>
#include <QVBoxLayout>

namespace nopalia::customers {

const QString TFrmCredito::UnknownCustomer = QStringLiteral("No se encontró el cliente, gracias!");
const QString TFrmCredito::ChooseCustomer =
    QStringLiteral("Por favor selecciona un cliente, gracias!");
const QString TFrmCredito::TypeAmount =
    QStringLiteral("Por favor escribe la cantidad a pagar, mayor a cero, gracias!");
// The background that CreditDocumentsModel::data gives to rows whose due date is already past.
const QColor TFrmCredito::OverdueColor = QColor(255, 128, 0);

// The unpaid documents, overdue ones painted orange, read a page at a time
// as the grid scrolls.
class CreditDocumentsModel final : public ui::RowsModel
{
public:
    using ui::RowsModel::RowsModel;

    // m_now is stored before the query is installed. That way the new rows are judged overdue
    // against the same instant that showDocuments passed to CreditAccount::documents.
    void show(data::PagedQuery documents, QDateTime now)
    {
        m_now = std::move(now);
        setQuery(std::make_unique<data::PagedQuery>(std::move(documents)));
    }
    // Compares strictly against the stored instant, not the clock. A row due yesterday is overdue,
    // one due exactly at m_now is not, and one with a null or invalid FechaVencimiento never is.
    bool overdue(int row) const
    {
        const QDateTime due = this->row(row).dateTime("FechaVencimiento");
        return due.isValid() && due < m_now;
    }
    // Only the background of valid cells is changed here. Every other role, and rows that are not
    // overdue, fall through to RowsModel.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::BackgroundRole && index.isValid() && overdue(index.row()))
            return TFrmCredito::OverdueColor;
        return ui::RowsModel::data(index, role);
    }

private:
    QDateTime m_now;
};

// WA_DeleteOnClose frees the screen when it closes. applyRights must run after build because it
// enables widgets that build creates. Since m_cliente starts at 0, only "Cancelación de Pagos" can
// start enabled, and only by right.
TFrmCredito::TFrmCredito(data::Workstation& ws, ui::Messages& messages, CustomerChooser& search,
                         reports::ReportOutput& output, QWidget* parent)
    : QWidget(parent), m_ws(ws), m_messages(messages), m_search(search), m_output(output)
{
    setWindowTitle(QStringLiteral("Control de Crédito"));
    setAttribute(Qt::WA_DeleteOnClose);
    build();
    applyRights();
}

void TFrmCredito::build()
{
    using Form = ui::RowsModel::Form;
    m_numero = new QLineEdit(this);
    m_numero->setObjectName(QStringLiteral("numero"));
    // Accepts at most nine digits, including none. The largest input, 999,999,999, still fits in
    // an int, so toInt in numberEntered cannot overflow.
    m_numero->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), this));
    m_buscar = new QPushButton(QStringLiteral("Buscar"), this);
    m_nombre = new QLabel(this);
    m_nombre->setObjectName(QStringLiteral("nombre"));
    m_calle = new QLabel(this);
    m_calle->setObjectName(QStringLiteral("calle"));
    m_adeudo = new QLabel(this);
    m_adeudo->setObjectName(QStringLiteral("adeudo"));
    QFont strong = m_adeudo->font();
    strong.setBold(true);
    strong.setPointSizeF(strong.pointSizeF() * 1.3);
    m_adeudo->setFont(strong);
    // Sized for a wide sample amount so the label keeps its width as the debt text changes between
    // customers.
    m_adeudo->setMinimumWidth(
        QFontMetrics(strong).horizontalAdvance(QStringLiteral("$000,000,000.00")));

    // The first argument of setColumn is the query column. "FechaVencimiento" is also read by
    // CreditDocumentsModel::overdue to colour rows, so that name must match the query.
    m_model = new CreditDocumentsModel(m_ws.locale(), this);
    m_model->setColumn(QStringLiteral("Id"), QStringLiteral("Id"));
    m_model->setColumn(QStringLiteral("Cliente"), QStringLiteral("Cliente"));
    m_model->setColumn(QStringLiteral("Cantidad"), QStringLiteral("Cantidad"), Form::Money);
    m_model->setColumn(QStringLiteral("Documento"), QStringLiteral("Documento"));
    m_model->setColumn(QStringLiteral("Fecha"), QStringLiteral("Fecha"), Form::DateTime);
    m_model->setColumn(QStringLiteral("Pagado"), QStringLiteral("Pagado"), Form::YesNo);
    m_model->setColumn(QStringLiteral("FechaVencimiento"), QStringLiteral("Vencimiento"),
                       Form::DateTime);
    m_model->setColumn(QStringLiteral("Saldo"), QStringLiteral("Saldo"), Form::Money);
    m_model->setColumn(QStringLiteral("Status"), QStringLiteral("Status"));
    m_grid = ui::makeRowsGrid(m_model, this);
    m_grid->setObjectName(QStringLiteral("documentos"));
    // Keeps "Pagar la Nota Seleccionada" in step with whether a row is actually selected.
    connect(m_grid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TFrmCredito::noteSelectionChanged);

    auto* todos = new QPushButton(QStringLiteral("Mostrar Todos X Pagar"), this);
    auto* vencidos = new QPushButton(QStringLiteral("Mostrar Vencidos"), this);
    auto* corriente = new QPushButton(QStringLiteral("Mostrar al Corriente"), this);

    m_porCantidad = new QGroupBox(QStringLiteral("Pagar por Cantidad"), this);
    m_cantidad = new ui::NumberEdit(m_porCantidad, m_ws.locale());
    m_cantidad->setObjectName(QStringLiteral("cantidad"));
    m_pagar = new QPushButton(QStringLiteral("Pagar"), m_porCantidad);
    auto* byAmount = new QHBoxLayout(m_porCantidad);
    byAmount->addWidget(new QLabel(QStringLiteral("Cantidad:"), m_porCantidad));
    byAmount->addWidget(m_cantidad);
    byAmount->addWidget(m_pagar);

    m_porNota = new QGroupBox(QStringLiteral("Pagar por Nota"), this);
    m_pagarNota = new QPushButton(QStringLiteral("Pagar la Nota Seleccionada"), m_porNota);
    (new QHBoxLayout(m_porNota))->addWidget(m_pagarNota);

    auto* methods = new QGroupBox(QStringLiteral("Forma de Pago"), this);
    m_efectivo = new QRadioButton(QStringLiteral("Efectivo"), methods);
    m_tarjeta = new QRadioButton(QStringLiteral("Tarjeta"), methods);
    m_cheque = new QRadioButton(QStringLiteral("Cheque"), methods);
    m_deposito = new QRadioButton(QStringLiteral("Depósito Bancario"), methods);
    m_noCheque = new QLineEdit(methods);
    m_noCheque->setObjectName(QStringLiteral("noCheque"));
    m_referencia = new QLineEdit(methods);
    m_referencia->setObjectName(QStringLiteral("referencia"));
    auto* group = new QButtonGroup(this);
    // Switching buttons in the exclusive group emits toggled(false) on the old one and
    // toggled(true) on the new one. The lambda ignores the false case, so methodChosen reacts only
    // to the newly chosen method.
    for (QRadioButton* b : {m_efectivo, m_tarjeta, m_cheque, m_deposito}) {
        group->addButton(b);
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                methodChosen();
        });
    }
    auto* methodGrid = new QGridLayout(methods);
    methodGrid->addWidget(m_efectivo, 0, 0);
    methodGrid->addWidget(m_tarjeta, 0, 1);
    methodGrid->addWidget(m_cheque, 1, 0);
    methodGrid->addWidget(new QLabel(QStringLiteral("No."), methods), 1, 1);
    methodGrid->addWidget(m_noCheque, 1, 2);
    methodGrid->addWidget(m_deposito, 2, 0);
    methodGrid->addWidget(new QLabel(QStringLiteral("Referencia:"), methods), 2, 1);
    methodGrid->addWidget(m_referencia, 2, 2);

    m_cancelaciones = new QPushButton(QStringLiteral("Cancelación de Pagos"), this);
    m_estado = new QPushButton(QStringLiteral("Estado de Cuenta"), this);
    m_historial = new QPushButton(QStringLiteral("Historial de Pagos"), this);

    auto* head = new QGridLayout;
    head->addWidget(new QLabel(QStringLiteral("No. de Cliente"), this), 0, 0);
    head->addWidget(m_numero, 0, 1);
    head->addWidget(m_buscar, 0, 2);
    head->addWidget(m_nombre, 1, 1, 1, 3);
    head->addWidget(m_calle, 2, 1, 1, 3);
    head->setColumnStretch(3, 1);

    auto* filters = new QHBoxLayout;
    for (QPushButton* b : {todos, vencidos, corriente})
        filters->addWidget(b);
    filters->addStretch();
    filters->addWidget(new QLabel(QStringLiteral("Adeudo Total:"), this));
    filters->addWidget(m_adeudo);

    auto* payments = new QHBoxLayout;
    payments->addWidget(m_porCantidad);
    payments->addWidget(m_porNota);
    payments->addWidget(methods);

    auto* others = new QHBoxLayout;
    others->addWidget(m_cancelaciones);
    others->addStretch();
    others->addWidget(m_estado);
    others->addWidget(m_historial);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addLayout(filters);
    layout->addWidget(m_grid, 1);
    layout->addLayout(payments);
    layout->addLayout(others);
    resize(980, 600);

    connect(m_numero, &QLineEdit::returnPressed, this, &TFrmCredito::numberEntered);
    connect(m_buscar, &QPushButton::clicked, this, &TFrmCredito::searchCustomer);
    connect(todos, &QPushButton::clicked, this,
            [this] { showDocuments(CreditAccount::Filter::Todos); });
    connect(vencidos, &QPushButton::clicked, this,
            [this] { showDocuments(CreditAccount::Filter::Vencidos); });
    connect(corriente, &QPushButton::clicked, this,
            [this] { showDocuments(CreditAccount::Filter::AlCorriente); });
    connect(m_pagar, &QPushButton::clicked, this, &TFrmCredito::pagarClick);
    connect(m_cantidad, &QLineEdit::returnPressed, this, &TFrmCredito::pagarClick);
    connect(m_pagarNota, &QPushButton::clicked, this, &TFrmCredito::pagarNotaClick);
    connect(m_cancelaciones, &QPushButton::clicked, this, &TFrmCredito::cancelacionesClick);
    connect(m_estado, &QPushButton::clicked, this, &TFrmCredito::estadoDeCuentaClick);
    connect(m_historial, &QPushButton::clicked, this, &TFrmCredito::historialClick);
    // Cash is the starting method. The check and reference fields start disabled and empty.
    m_efectivo->setChecked(true);
    methodChosen();
}

void TFrmCredito::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_numero->setFocus();
}

void TFrmCredito::applyRights()
{
    // A payment, statement or history action needs both a loaded customer and the right.
    // Cancellations need only the right, because that dialog is opened without a customer. The
    // note button is also limited by selection, and because it sits inside m_porNota, disabling
    // the group disables it too.
    const bool loaded = m_cliente != 0;
    using R = data::Right;
    m_estado->setEnabled(loaded && m_ws.TienePermiso(R::EstadoDeCuenta));
    m_historial->setEnabled(loaded && m_ws.TienePermiso(R::HistorialDePagos));
    m_porCantidad->setEnabled(loaded && m_ws.TienePermiso(R::PagarPorCantidad));
    m_porNota->setEnabled(loaded && m_ws.TienePermiso(R::PagarPorNota));
    m_cancelaciones->setEnabled(m_ws.TienePermiso(R::CancelacionDePagos));
    noteSelectionChanged();
}

void TFrmCredito::noteSelectionChanged()
{
    m_pagarNota->setEnabled(m_grid->selectionModel()->hasSelection());
}

// For example, note 57 with a balance of 1500 produces the question about note No. 57 with 1500
// written in the workstation's money format.
QString TFrmCredito::payNoteQuestion(int note, core::Money amount, const QLocale& locale)
{
    return QStringLiteral("¿Estas seguro de realizar el pago de la nota No. %1 por %2?")
        .arg(note)
        .arg(amount.format(locale));
}

// Run on each activation. With no customer loaded, showDocuments returns at once, so only the
// rights are refreshed.
void TFrmCredito::FormActivate()
{
    ui::guarded(m_messages, this, [&] {
        applyRights();
        showDocuments(CreditAccount::Filter::Todos);
    });
}

// An empty box opens the customer search instead. Any digits go to loadCustomer, which warns when
// that number does not exist.
void TFrmCredito::numberEntered()
{
    const QString text = m_numero->text().trimmed();
    if (text.isEmpty()) {
        searchCustomer();
        return;
    }
    bool ok = false;
    const int id = text.toInt(&ok);
    if (!ok || !loadCustomer(id))
        return;
}

void TFrmCredito::searchCustomer()
{
    // Cancelling the search yields no id and leaves the screen as it was.
    if (const std::optional<int> id = m_search.chooseCustomer(this))
        loadCustomer(*id);
}

// Returns true only when the customer was found and shown. When the customer is not found, a
// warning appears and m_cliente and the labels keep the previous customer.
bool TFrmCredito::loadCustomer(int id)
{
    bool loaded = false;
    ui::guarded(m_messages, this, [&] {
        const std::optional<Customer> found = CustomerStore(m_ws.cnn()).read(id);
        if (!found) {
            m_messages.warning(this, UnknownCustomer);
            return;
        }
        // m_cliente is set before applyRights and showDocuments because both read it.
        m_cliente = found->id;
        m_numero->setText(QString::number(found->id));
        m_nombre->setText(found->nombre);
        m_calle->setText(found->direccion);
        applyRights();
        showDocuments(CreditAccount::Filter::Todos);
        // No row is chosen for the cashier: paying a note takes a deliberate
        // choice, and the first rows (the overdue ones) keep their colour.
        m_grid->setFocus();
        loaded = true;
    });
    return loaded;
}

// One `now` is used for the document query, the row colouring and the debt total, so the three
// agree on which documents are overdue.
void TFrmCredito::showDocuments(CreditAccount::Filter filter)
{
    if (m_cliente == 0)
        return;
    const QDateTime now = QDateTime::currentDateTime();
    const CreditAccount account(m_ws.cnn());
    m_model->show(account.documents(m_cliente, filter, now), now);
    // A list read again holds no selection.
    noteSelectionChanged();
    // The whole debt, whatever part of the list is read so far.
    m_adeudo->setText(account.debt(m_cliente, now).total.format(m_ws.locale()));
}

// Only the field of the chosen method stays enabled. The other field is emptied, so a cheque
// number typed earlier does not reappear after switching to another method and back.
void TFrmCredito::methodChosen()
{
    const bool cheque = m_cheque->isChecked();
    const bool deposito = m_deposito->isChecked();
    if (!cheque)
        m_noCheque->clear();
    if (!deposito)
        m_referencia->clear();
    m_noCheque->setEnabled(cheque);
    m_referencia->setEnabled(deposito);
    if (cheque)
        m_noCheque->setFocus();
    else if (deposito)
        m_referencia->setFocus();
}

// Reads the text only of the field that belongs to the chosen method. Cash is the fallback when no
// other button is checked.
CreditPayments::Method TFrmCredito::method() const
{
    if (m_tarjeta->isChecked())
        return {PaymentMethod::Tarjeta, {}};
    if (m_cheque->isChecked())
        return {PaymentMethod::Cheque, m_noCheque->text()};
    if (m_deposito->isChecked())
        return {PaymentMethod::Deposito, m_referencia->text()};
    return {PaymentMethod::Efectivo, {}};
}

// This is public and also reached by Enter in the amount box, so it repeats the customer and
// rights checks that the UI applies.
void TFrmCredito::pagarClick()
{
    if (m_cliente == 0 || !m_porCantidad->isEnabled())
        return;
    // Nothing to ask about before there is an amount.
    const std::optional<core::Money> amount = m_cantidad->money();
    // An unreadable amount, or one of zero or less, is refused before any question is asked, and
    // the amount is selected so it can be retyped.
    if (!amount || *amount <= core::Money()) {
        m_messages.warning(this, TypeAmount);
        m_cantidad->setFocus();
        m_cantidad->selectAll();
        return;
    }
    // The button stays disabled while the question and the payment run. The scope guard re-enables
    // it on every exit: a "no" answer, a finished payment or a failure inside guarded.
    m_pagar->setEnabled(false);
    const auto enableAgain = qScopeGuard([this] { m_pagar->setEnabled(true); });
    if (!m_messages.question(this, CreditPayments::Question))
        return;
    ui::guarded(m_messages, this, [&] {
        CreditPayments payments(m_ws);
        // payByAmount is given the customer, the amount and the method. The receipt text comes
        // from the typed amount.
        const CreditPayments::Outcome outcome = payments.payByAmount(m_cliente, *amount, method());
        afterPayment(outcome, CreditPayments::amountText(*amount, m_ws.locale()));
    });
}

void TFrmCredito::pagarNotaClick()
{
    // The row the cashier selected, never merely the current one: a list
    // just shown has its first row current without anyone choosing it.
    const QModelIndexList selected = m_grid->selectionModel()->selectedRows();
    // Returns unless a customer is loaded, a row is selected and paying by note is allowed.
    if (m_cliente == 0 || selected.isEmpty() || !m_porNota->isEnabled())
        return;
    // The question shows the row's Documento and Saldo, but payDocument is given the row's Id
    // column.
    const data::Row note = m_model->row(selected.first().row());
    if (!m_messages.question(
            this, payNoteQuestion(note.toInt("Documento"), note.money("Saldo"), m_ws.locale())))
        return;
    ui::guarded(m_messages, this, [&] {
        const int credito = note.toInt("Id");
        CreditPayments payments(m_ws);
        const CreditPayments::Outcome outcome = payments.payDocument(credito, method());
        // Receipt text is built only for a successful outcome, from the amount that outcome
        // reports.
        afterPayment(outcome,
                     outcome ? CreditPayments::documentAmountText(outcome.amount, m_ws.locale())
                             : std::nullopt);
    });
}

// On a refusal, the message is shown and nothing is cleared or reloaded, so the cashier can
// correct the input and try again.
void TFrmCredito::afterPayment(const CreditPayments::Outcome& outcome,
                               const std::optional<QString>& words)
{
    if (!outcome) {
        m_messages.warning(this, outcome.refusal);
        return;
    }
    // Printing is skipped when there is no receipt text. A failed print is reported but the
    // payment stands, and the list is still reloaded.
    if (words)
        showFailure(CreditPrinting(m_ws, m_output, [this] {
                        // The callback handed to CreditPrinting shows
                        // DocumentPrinter::NextCopyMessage to the user.
                        m_messages.info(
                            this, QString::fromLatin1(reports::DocumentPrinter::NextCopyMessage));
                    }).printReceipt(outcome.paymentId, *words));
    // After a payment, the list always goes back to all unpaid documents, whatever filter was
    // showing.
    showDocuments(CreditAccount::Filter::Todos);
    m_cantidad->clear();
    m_noCheque->clear();
    m_referencia->clear();
}

void TFrmCredito::showFailure(const reports::PrintResult& result)
{
    if (!result.ok())
        m_messages.error(this, result.error);
}

// The button is already disabled without a customer, but this slot is public, so it checks again
// and says so.
void TFrmCredito::estadoDeCuentaClick()
{
    if (m_cliente == 0) {
        m_messages.info(this, ChooseCustomer);
        return;
    }
    showFailure(CreditPrinting(m_ws, m_output).showStatement(m_cliente));
}

void TFrmCredito::historialClick()
{
    if (m_cliente == 0) {
        m_messages.info(this, ChooseCustomer);
        return;
    }
    // The dialog is modal and lives on the stack, so the screen waits until it is closed.
    TFrmHistorialPagos dialog(m_ws, m_messages, m_output, m_cliente, this);
    dialog.exec();
}

void TFrmCredito::cancelacionesClick()
{
    TFrmCancelacionesCredito dialog(m_ws, m_messages, this);
    dialog.exec();
    // Cancellations can change balances, so the list is read again after the dialog closes. With
    // no customer loaded, showDocuments does nothing.
    ui::guarded(m_messages, this, [&] { showDocuments(CreditAccount::Filter::Todos); });
}

} // namespace nopalia::customers
