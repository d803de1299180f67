/*
 * Dialog that adds or edits one bank movement. `startNew` and `startModify` reload the account
 * choices and fill the fields, and `m_id` keeps 0 for a new record or the id being changed.
 * `aceptarClick` gathers the fields into a `BankMovement` and stores it through `Ledger` via
 * `storeOrTell`. Only when an id comes back does it close the dialog with `accept` and emit
 * `saved(id)`.
 */
#include "finance/ui/AddBancos.h"

#include "data/Workstation.h"
#include "finance/FinanceLists.h"
#include "finance/ui/DialogParts.h"
#include "ui/Messages.h"
#include "ui/NumberEdit.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QLineEdit>
#include <QRadioButton>

namespace nopalia::finance {

TFrmAddBancos::TFrmAddBancos(data::Workstation& ws, ui::Messages& messages, QWidget* parent)
    : LedgerDialog(ws, messages, parent), m_cuenta(new QComboBox(this)),
      m_retiro(new QRadioButton(QStringLiteral("Retiro"), this)),
      m_deposito(new QRadioButton(QStringLiteral("Depósito"), this)),
      m_fecha(new QDateTimeEdit(this)), m_cantidad(new ui::NumberEdit(this, ws.locale())),
      m_concepto(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Movimientos Bancos"));
    m_concepto->setMaxLength(250);
    m_fecha->setCalendarPopup(true);
    m_fecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
    // Withdrawal is the preset direction. The two radio buttons are the only way a direction is
    // chosen.
    m_retiro->setChecked(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Cuenta:"), m_cuenta);
    form->addRow(QString(), choiceRow(m_retiro, m_deposito));
    form->addRow(QStringLiteral("Fecha:"), m_fecha);
    form->addRow(QStringLiteral("Cantidad:"), m_cantidad);
    form->addRow(QStringLiteral("Concepto:"), m_concepto);
    finishDialog(this, form, [this] { aceptarClick(); });
}

void TFrmAddBancos::reloadAccounts()
{
    // The combo is cleared before the load. If the load fails it stays empty, and the failure goes
    // to `guarded`.
    m_cuenta->clear();
    ui::guarded(m_messages, this, [&] {
        for (const data::Row& r : FinanceLists(m_ws.cnn()).accountChoices())
            m_cuenta->addItem(r.text("NombreCuenta"), r.integer("Id"));
    });
    // Index -1 leaves no account chosen, so a new movement starts without an account until the
    // user picks one.
    m_cuenta->setCurrentIndex(-1);
}

void TFrmAddBancos::startNew()
{
    m_id = 0;
    reloadAccounts();
    m_fecha->setDateTime(QDateTime::currentDateTime());
    m_cantidad->clear();
    m_concepto->clear();
    m_retiro->setChecked(true);
    m_cuenta->setFocus();
}

void TFrmAddBancos::startModify(const BankMovement& m)
{
    m_id = m.id;
    reloadAccounts();
    // If there is no account, or `findData` does not find the stored id among the reloaded
    // choices, the result is -1 and no account is shown.
    m_cuenta->setCurrentIndex(m.cuenta ? m_cuenta->findData(*m.cuenta) : -1);
    (m.tipo == Direction::Retiro ? m_retiro : m_deposito)->setChecked(true);
    m_fecha->setDateTime(m.fecha);
    // `abs()` shows the amount without its sign. Whether it is a withdrawal or a deposit is
    // carried by the radio buttons instead.
    if (m.amount)
        m_cantidad->setMoney(m.amount->abs());
    else
        m_cantidad->clear();
    m_concepto->setText(m.concepto);
    m_cuenta->setFocus();
}

void TFrmAddBancos::aceptarClick()
{
    BankMovement m;
    m.id = m_id;
    // With nothing chosen `m.cuenta` stays unset, and `storeBankMovement` handles that case.
    if (m_cuenta->currentIndex() >= 0)
        m.cuenta = m_cuenta->currentData().toLongLong();
    m.tipo = m_retiro->isChecked() ? Direction::Retiro : Direction::Deposito;
    m.amount = m_cantidad->money();
    m.concepto = m_concepto->text();
    m.fecha = m_fecha->dateTime();
    const qint64 id =
        storeOrTell(m_messages, this, [&] { return Ledger(m_ws).storeBankMovement(m); });
    // An id of 0 means a failure or a refusal that has already been told. The dialog stays open
    // with what was typed.
    if (id == 0)
        return;
    // The dialog closes before `saved` is emitted, so listeners reload the lists with the dialog
    // already shut.
    accept();
    emit saved(id);
}

} // namespace nopalia::finance
