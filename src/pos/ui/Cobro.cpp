/*
 * Runs the payment dialog for one ticket. begin() loads a SaleDraft and resets the controls. Every
 * edit of the cash, card or cheque box triggers recompute(), which asks PaymentFigures for the
 * amount due and the difference and enables or disables Aceptar from them. The Crédito, plan, bank
 * and invoice controls each have a handler that checks a right or a chosen customer before letting
 * the choice stand. Enter in an amount box or the plan list goes through eventFilter to
 * enterPressed. Aceptar and Apartado both post through posted(), which keeps the CheckoutResult
 * only when the posting went through, before the dialog closes with accept().
 */
#include "pos/ui/Cobro.h"

#include "customers/Customer.h"
#include "customers/CustomerChooser.h"
#include "data/DbError.h"
#include "data/Workstation.h"
#include "ui/Messages.h"
#include "ui/NumberEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace nopalia::pos {

using core::Money;

// Shown by acceptClicked when Afectar Bancos is ticked but no account is chosen in the list.
const QString TFrmCobro::ChooseBankAccount =
    QStringLiteral("Por favor selecciona la cuenta de banco");
// Shown by acceptClicked when the cash box is disabled for this user and no bank account is set.
const QString TFrmCobro::NoAccountForSale =
    QStringLiteral("No has seleccionado a que cuenta se irá la venta, gracias");
// Shown by invoiceToggled when the invoice box is ticked before the ticket has a customer.
const QString TFrmCobro::ChooseCustomerForInvoice =
    QStringLiteral("Por favor selecciona un cliente");

namespace {

// Only empty text or a bare "0" count as no amount; any other text, "0.00" included, counts as
// holding one.
bool holdsAmount(const ui::NumberEdit* box)
{
    return !box->text().isEmpty() && box->text() != u"0";
}

// Builds the large, bold, right-aligned label used for both the amount due and the difference.
QLabel* bigLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    QFont f = label->font();
    f.setPointSize(20);
    f.setBold(true);
    label->setFont(f);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMinimumWidth(220);
    label->setContentsMargins(8, 4, 8, 4);
    return label;
}

} // namespace

// The widgets are built and the plan, account and salesperson lists are filled once here, so
// begin() can reuse the same dialog sale after sale. Each amount box and the plan list get this
// dialog as their event filter, so Enter there reaches enterPressed.
TFrmCobro::TFrmCobro(data::Workstation& ws, ui::Messages& messages, Checkout& checkout,
                     customers::CustomerChooser& customerChooser, QWidget* parent)
    : QDialog(parent), m_ws(ws), m_messages(messages), m_checkout(checkout),
      m_customerChooser(customerChooser)
{
    setWindowTitle(QStringLiteral("Pago en Efectivo"));
    buildLayout();
    loadLists();

    for (ui::NumberEdit* box : {m_cash, m_card, m_cheque}) {
        connect(box, &QLineEdit::textChanged, this, &TFrmCobro::recompute);
        box->installEventFilter(this);
    }
    m_plans->installEventFilter(this);
    connect(m_credit, &QCheckBox::clicked, this, &TFrmCobro::creditToggled);
    connect(m_plans, &QComboBox::activated, this, &TFrmCobro::planChosen);
    connect(m_bank, &QCheckBox::clicked, this, &TFrmCobro::bankToggled);
    connect(m_invoice, &QCheckBox::clicked, this, &TFrmCobro::invoiceToggled);
    connect(m_chooseCustomer, &QPushButton::clicked, this, &TFrmCobro::chooseCustomer);
    connect(m_apartado, &QPushButton::clicked, this, &TFrmCobro::apartadoClicked);
    connect(m_accept, &QPushButton::clicked, this, &TFrmCobro::acceptClicked);
    // Cancelar only rejects, so m_result stays empty, as begin() left it.
    connect(m_cancel, &QPushButton::clicked, this, &TFrmCobro::reject);
}

void TFrmCobro::buildLayout()
{
    const QLocale& loc = m_ws.locale();
    m_total = bigLabel(this);
    m_cash = new ui::NumberEdit(this, loc);
    m_card = new ui::NumberEdit(this, loc);
    m_cheque = new ui::NumberEdit(this, loc);
    m_cash->setObjectName(QStringLiteral("Edit3"));
    m_card->setObjectName(QStringLiteral("Edit5"));
    m_cheque->setObjectName(QStringLiteral("Edit6"));
    for (ui::NumberEdit* box : {m_cash, m_card, m_cheque}) {
        QFont f = box->font();
        f.setPointSize(16);
        box->setFont(f);
        box->setAlignment(Qt::AlignRight);
    }
    m_balance = bigLabel(this);
    m_balance->setAutoFillBackground(true);

    auto* amounts = new QFormLayout;
    amounts->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    amounts->addRow(QStringLiteral("Total a Pagar:"), m_total);
    amounts->addRow(QStringLiteral("Efectivo:"), m_cash);
    amounts->addRow(QStringLiteral("Tarjeta:"), m_card);
    amounts->addRow(QStringLiteral("Cheque/Transferencia:"), m_cheque);
    amounts->addRow(QStringLiteral("Diferencia:"), m_balance);

    m_credit = new QCheckBox(QStringLiteral("Crédito"), this);
    m_plans = new QComboBox(this);
    m_bank = new QCheckBox(QStringLiteral("Afectar Bancos"), this);
    m_accounts = new QComboBox(this);
    m_invoice = new QCheckBox(QStringLiteral("Imprimir Factura Sin Ticket"), this);
    m_vendedores = new QComboBox(this);
    auto* options = new QGridLayout;
    options->addWidget(m_credit, 0, 0);
    options->addWidget(m_plans, 0, 1);
    options->addWidget(m_bank, 1, 0);
    options->addWidget(m_accounts, 1, 1);
    options->addWidget(m_invoice, 2, 0, 1, 2);
    options->addWidget(new QLabel(QStringLiteral("Vendedor/Repartidor:"), this), 3, 0);
    options->addWidget(m_vendedores, 3, 1);
    options->setColumnStretch(1, 1);

    auto* customer = new QGroupBox(QStringLiteral("Cliente"), this);
    m_noCliente = new QLabel(customer);
    m_cliente = new QLabel(customer);
    m_domicilio = new QLabel(customer);
    m_colonia = new QLabel(customer);
    m_chooseCustomer = new QPushButton(QStringLiteral("Seleccionar Cliente"), customer);
    auto* customerForm = new QFormLayout(customer);
    customerForm->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    customerForm->addRow(QStringLiteral("No. Cliente:"), m_noCliente);
    customerForm->addRow(QStringLiteral("Cliente:"), m_cliente);
    customerForm->addRow(QStringLiteral("Domicilio:"), m_domicilio);
    customerForm->addRow(QString(), m_colonia);
    customerForm->addRow(QString(), m_chooseCustomer);

    m_accept = new QPushButton(QStringLiteral("Aceptar"), this);
    m_cancel = new QPushButton(QStringLiteral("Ca&ncelar"), this);
    m_apartado = new QPushButton(QStringLiteral("Apartado"), this);
    // Auto-default is off so Enter never presses one of these buttons by default; Enter in the
    // amounts is routed by eventFilter instead.
    for (QPushButton* b : {m_accept, m_cancel, m_apartado, m_chooseCustomer}) {
        b->setAutoDefault(false);
        b->setMinimumHeight(32);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_apartado);
    buttons->addStretch();
    buttons->addWidget(m_accept);
    buttons->addWidget(m_cancel);

    auto* main = new QVBoxLayout(this);
    main->addLayout(amounts);
    main->addLayout(options);
    main->addWidget(customer);
    main->addLayout(buttons);
    setMinimumWidth(460);
}

// The plan list starts with "Un Solo Pago", so plan row i sits at list index i+1, and chosenPlan
// and planChosen subtract one. The account list has no blank entry, so its index equals the
// m_accountIds index. The salesperson list starts with a blank entry, so payment() subtracts one.
void TFrmCobro::loadLists()
{
    data::Connection& db = m_ws.cnn();
    m_planRows = Plan::all(db);
    m_plans->addItem(QStringLiteral("Un Solo Pago"));
    for (const Plan& p : m_planRows)
        m_plans->addItem(p.nombre);
    for (const data::Row& row : db.query(QStringLiteral(
             "select Id, Banco, Cuenta from Tbl_App_CuentasBancos order by Banco, Id"))) {
        m_accounts->addItem(row.text("Banco") + u'-' + row.text("Cuenta"));
        m_accountIds.append(row.toInt("Id"));
    }
    m_vendedores->addItem(QString());
    for (const data::Row& row :
         db.query(QStringLiteral("select Id, Nombre from Tbl_App_Vendedores order by Id"))) {
        m_vendedores->addItem(row.text("Nombre"));
        m_vendedorIds.append(row.toInt("Id"));
    }
}

// m_result is cleared so a dialog reused for the next ticket never reports the previous sale.
void TFrmCobro::begin(SaleDraft draft)
{
    m_draft = std::move(draft);
    m_result.reset();
    m_total->setText(m_draft.totalTicket.format(m_ws.locale()));
    // setCustomer rereads the customer; an id that no longer reads back leaves the ticket with
    // customer 0.
    setCustomer(m_draft.idCliente);

    m_credit->setChecked(false);
    m_plans->setVisible(false);
    m_bank->setChecked(false);
    m_bank->setEnabled(true);
    m_accounts->setEnabled(false);
    // Index -1 leaves no account chosen, so acceptClicked refuses a bank deposit until one is
    // picked.
    m_accounts->setCurrentIndex(-1);
    m_accept->setEnabled(true);

    // Each amount box and Apartado is enabled only with its right; a user without the cash right
    // must send the sale to a bank account, as acceptClicked requires.
    m_cash->setEnabled(m_ws.TienePermiso(data::Right::CobroEnEfectivo));
    m_card->setEnabled(m_ws.TienePermiso(data::Right::CobroConTarjeta));
    m_cheque->setEnabled(m_ws.TienePermiso(data::Right::CobroConCheque));
    m_apartado->setEnabled(m_ws.TienePermiso(data::Right::Apartados));
    // Painted as owed until recompute repaints it from the real difference.
    m_balance->setText(QStringLiteral("$0"));
    paintBalance(true);
    for (ui::NumberEdit* box : {m_cash, m_card, m_cheque})
        box->setText(QStringLiteral("0"));
    // The boxes may already have held "0" (a box left with Esc): no change
    // signal then, and the balance would keep the last figures.
    recompute();
    focusFirstBox();
}

// The customer already shown in this dialog wins over the one carried by the new draft.
void TFrmCobro::retotal(SaleDraft draft)
{
    draft.idCliente = m_draft.idCliente;
    m_draft = std::move(draft);
    // A plan's down payment is a share of the new total.
    if (chosenPlan())
        planChosen(m_plans->currentIndex());
    recompute();
}

// Focuses the first of cash, card and cheque that the rights left enabled; with none enabled,
// focus stays where it was.
void TFrmCobro::focusFirstBox()
{
    for (ui::NumberEdit* box : {m_cash, m_card, m_cheque}) {
        if (box->isEnabled()) {
            box->setFocus();
            box->selectAll();
            return;
        }
    }
}

// The customer is cleared first, so a failed read leaves the ticket with none rather than the
// previous one. Id 0 means no customer.
void TFrmCobro::setCustomer(int id)
{
    m_draft.idCliente = 0;
    for (QLabel* l : {m_noCliente, m_cliente, m_domicilio, m_colonia})
        l->clear();
    if (id == 0)
        return;
    const auto c = customers::CustomerStore(m_ws.cnn()).read(id);
    if (!c)
        return;
    m_draft.idCliente = id;
    m_noCliente->setText(QString::number(id));
    m_cliente->setText(c->nombre);
    m_domicilio->setText(c->direccion);
    m_colonia->setText(c->coloniaTel());
}

// A plan exists only while Crédito is ticked and the list is past "Un Solo Pago"; for example,
// list index 2 returns m_planRows[1], and index 0 or -1 returns none.
std::optional<Plan> TFrmCobro::chosenPlan() const
{
    const int index = m_plans->currentIndex();
    if (!m_credit->isChecked() || index <= 0 || index > m_planRows.size())
        return std::nullopt;
    return m_planRows[index - 1];
}

// Reads the form into a Payment. The amounts are optional values from NumberEdit::money(). The
// account id is set only when Afectar Bancos is ticked and an account is chosen, and the
// salesperson only when the list is past its blank entry.
Payment TFrmCobro::payment() const
{
    Payment p;
    p.cash = m_cash->money();
    p.card = m_card->money();
    p.cheque = m_cheque->money();
    p.credit = m_credit->isChecked();
    if (const auto plan = chosenPlan())
        p.planId = plan->id;
    if (m_bank->isChecked() && m_accounts->currentIndex() >= 0)
        p.bankAccountId = m_accountIds[m_accounts->currentIndex()];
    p.invoiceWithoutTicket = m_invoice->isChecked();
    if (m_vendedores->currentIndex() > 0)
        p.vendedorId = m_vendedorIds[m_vendedores->currentIndex() - 1];
    return p;
}

// m_total shows this figure rather than the raw ticket total; both figures are recomputed from the
// ticket total, the typed payment and the chosen plan.
Money TFrmCobro::due() const
{
    return PaymentFigures::of(m_draft.totalTicket, payment(), chosenPlan()).due;
}

Money TFrmCobro::diferencia() const
{
    return PaymentFigures::of(m_draft.totalTicket, payment(), chosenPlan()).diferencia;
}

// When this flag is on, recompute keeps Aceptar disabled while the difference is negative, and
// enterPressed will not fill the cash box by itself.
bool TFrmCobro::strict() const
{
    return m_ws.settings().flag(data::Setting::NoProcesarSinTotalPagado);
}

// The background is always dark; the text is red when something is owed and white otherwise.
void TFrmCobro::paintBalance(bool owed)
{
    QPalette pal = m_balance->palette();
    pal.setColor(QPalette::Window, QColor(0x20, 0x24, 0x2c));
    pal.setColor(QPalette::WindowText, owed ? QColor(Qt::red) : QColor(Qt::white));
    m_balance->setPalette(pal);
}

// A negative difference means something is still owed, and a positive one means more was given
// than is due. Card or cheque amounts cannot produce change, so a positive difference with either
// present gives a warning, moves focus to the card box and, with the flag on, disables Aceptar.
void TFrmCobro::recompute()
{
    const Money dif = diferencia();
    m_total->setText(due().format(m_ws.locale()));
    m_balance->setText(dif.format(m_ws.locale()));
    paintBalance(dif < Money());
    // This warning runs on every text change, so each keystroke that keeps the overpayment warns
    // again.
    if (dif > Money() && (holdsAmount(m_card) || holdsAmount(m_cheque))) {
        m_messages.warning(this, SalePosting::NoChangeWithCardOrCheque);
        m_card->setFocus();
        m_card->selectAll();
        if (strict())
            m_accept->setEnabled(false);
        return;
    }
    // A credit sale is accepted with its balance owed.
    if (dif >= Money() || !strict() || m_credit->isChecked())
        m_accept->setEnabled(true);
    else
        m_accept->setEnabled(false);
}

// Ticking Crédito must pass two checks: the credit right, then a customer with something owed. A
// failure unticks the box under a QSignalBlocker so no signal reports the untick.
void TFrmCobro::creditToggled(bool ticked)
{
    if (ticked) {
        // Leaving part of the sale owed is a credit sale: the right of the
        // sales screen's "C&rédito".
        QString refusal;
        // A database error while checking the right is shown as the refusal, and the box is
        // unticked.
        try {
            refusal = m_ws.refusedWithout({data::Right::VentaACredito});
        } catch (const data::DbError& e) {
            refusal = e.message();
        }
        if (!refusal.isEmpty()) {
            m_messages.warning(this, refusal);
            const QSignalBlocker block(m_credit);
            m_credit->setChecked(false);
            focusFirstBox();
            return;
        }
        // A positive difference means nothing is owed, so there is nothing to leave on credit.
        if (m_draft.idCliente == 0 || diferencia() > Money()) {
            m_messages.warning(this, SalePosting::NoCustomerOrNothingOwed);
            const QSignalBlocker block(m_credit);
            m_credit->setChecked(false);
            if (strict())
                m_accept->setEnabled(false);
            focusFirstBox();
            return;
        }
        m_accept->setEnabled(true);
        m_plans->setVisible(true);
        // A credit sale goes to no bank account, so the bank box is cleared and locked until
        // Crédito is unticked.
        m_bank->setChecked(false);
        m_bank->setEnabled(false);
        m_accounts->setEnabled(false);
        // A plan left chosen from an earlier tick is applied again, refilling the cash box with
        // its down payment.
        if (m_plans->currentIndex() > 0)
            planChosen(m_plans->currentIndex());
        // The next keys choose the plan; Enter there accepts with it.
        m_plans->setFocus();
        return;
    }
    // Unticking hides the plans and frees the bank box; the account list is enabled only if the
    // bank box is still ticked.
    m_plans->setVisible(false);
    m_bank->setEnabled(true);
    m_accounts->setEnabled(m_bank->isChecked());
    recompute();
    focusFirstBox();
}

// Index 0 ("Un Solo Pago") only recomputes. Otherwise the cash box is set to the plan's down
// payment, taken from the ticket total with the plan's interest, and Aceptar is enabled even when
// the flag is on.
void TFrmCobro::planChosen(int index)
{
    if (index <= 0) {
        recompute();
        return;
    }
    const Plan& plan = m_planRows[index - 1];
    const Money withInterest = instalments::totalWithInterest(m_draft.totalTicket, plan.intereses);
    m_cash->setMoney(instalments::downPayment(withInterest, plan.enganche));
    m_accept->setEnabled(true);
}

// A bank deposit needs a customer; without one the tick is undone. Otherwise the account list is
// enabled exactly while the box is ticked.
void TFrmCobro::bankToggled(bool ticked)
{
    if (ticked && m_draft.idCliente == 0) {
        m_messages.warning(this, SalePosting::ChooseCustomerForBank);
        m_bank->setChecked(false);
        return;
    }
    m_accounts->setEnabled(ticked);
}

// Without a customer the tick is undone; with one it stands, and payment() reports it.
void TFrmCobro::invoiceToggled(bool ticked)
{
    if (ticked && m_draft.idCliente == 0) {
        m_messages.warning(this, ChooseCustomerForInvoice);
        m_invoice->setChecked(false);
    }
}

// Only a confirmed choice changes the customer. customerChosen carries the id that setCustomer
// kept, which is 0 if the record could not be read.
void TFrmCobro::chooseCustomer()
{
    if (const auto id = m_customerChooser.chooseCustomer(this)) {
        setCustomer(*id);
        emit customerChosen(m_draft.idCliente);
    }
    // Typing goes on into the amounts, not into the button.
    activateWindow();
    focusFirstBox();
}

// Return or Enter in any amount box or in the plan list goes to enterPressed and is consumed;
// every other event passes to the base filter.
bool TFrmCobro::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress &&
        (watched == m_cash || watched == m_card || watched == m_cheque || watched == m_plans)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            enterPressed();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// With Aceptar enabled, Enter accepts. Otherwise, only when the flag is off, the cash box is first
// set to the whole ticket total; with the flag on, Enter does nothing.
void TFrmCobro::enterPressed()
{
    if (m_accept->isEnabled()) {
        acceptClicked();
    } else if (!strict()) {
        m_cash->setMoney(m_draft.totalTicket);
        acceptClicked();
    }
}

// A refusal in the outcome is warned about and leaves the dialog open. A follow-up error after a
// successful posting is shown, but the result is still kept and true is returned. A DbError is
// shown, and m_result stays as it was.
bool TFrmCobro::posted(const std::function<CheckoutResult()>& post)
{
    try {
        CheckoutResult result = post();
        if (!result.outcome.posted()) {
            m_messages.warning(this, result.outcome.refusal);
            focusFirstBox();
            return false;
        }
        if (!result.followUpError.isEmpty())
            m_messages.error(this, result.followUpError);
        m_result = std::move(result);
        return true;
    } catch (const data::DbError& e) {
        m_messages.error(this, e.message());
        return false;
    }
}

// Posts this ticket as a layaway with the current payment; only on success does the dialog close.
void TFrmCobro::apartadoClicked()
{
    if (posted([this] { return m_checkout.apartado(m_draft, payment()); }))
        accept();
}

void TFrmCobro::acceptClicked()
{
    // Nothing typed in the cash box is an exact cash payment; an amount
    // typed short is refused below, naming what is missing.
    if (!strict() && !m_credit->isChecked() && m_cash->isEnabled() && !holdsAmount(m_cash)) {
        // Example: due 100, card 30, cheque empty, cash empty: the cash box is set to 70. When
        // card and cheque already cover the amount due, cash stays empty.
        const Money rest =
            due() - m_card->money().value_or(Money()) - m_cheque->money().value_or(Money());
        if (rest > Money())
            m_cash->setMoney(rest);
    }
    // A ticked bank box needs an account, and a user who may not take cash must send the sale to
    // an account; both checks stop before anything is posted.
    const bool bankWithAccount = m_bank->isChecked() && m_accounts->currentIndex() >= 0;
    if (m_bank->isChecked() && !bankWithAccount) {
        m_messages.warning(this, ChooseBankAccount);
        return;
    }
    if (!m_cash->isEnabled() && !bankWithAccount) {
        m_messages.warning(this, NoAccountForSale);
        return;
    }
    // The sale is always posted as SaleKind::Efectivo here, whatever mix of cash, card and cheque
    // was typed.
    if (!posted([this] { return m_checkout.guardaVenta(m_draft, payment(), SaleKind::Efectivo); }))
        return;
    // The bank choice is cleared after a sale, so a reused dialog does not carry it over.
    m_bank->setChecked(false);
    m_accounts->setEnabled(false);
    accept();
}

} // namespace nopalia::pos
