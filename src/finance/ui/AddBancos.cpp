#include "finance/ui/AddBancos.h"

#include "data/Workstation.h"
#include "finance/FinanceLists.h"
#include "ui/Messages.h"
#include "ui/NumberEdit.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace nopalia::finance {

TFrmAddBancos::TFrmAddBancos(data::Workstation& ws, ui::Messages& messages, QWidget* parent)
    : QDialog(parent), m_ws(ws), m_messages(messages), m_cuenta(new QComboBox(this)),
      m_retiro(new QRadioButton(QStringLiteral("Retiro"), this)),
      m_deposito(new QRadioButton(QStringLiteral("Depósito"), this)),
      m_fecha(new QDateTimeEdit(this)), m_cantidad(new ui::NumberEdit(this, ws.locale())),
      m_concepto(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Movimientos Bancos"));
    m_concepto->setMaxLength(250);
    m_fecha->setCalendarPopup(true);
    m_fecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
    m_retiro->setChecked(true);

    auto* kind = new QHBoxLayout;
    kind->addWidget(m_retiro);
    kind->addWidget(m_deposito);
    kind->addStretch();
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Cuenta:"), m_cuenta);
    form->addRow(QString(), kind);
    form->addRow(QStringLiteral("Fecha:"), m_fecha);
    form->addRow(QStringLiteral("Cantidad:"), m_cantidad);
    form->addRow(QStringLiteral("Concepto:"), m_concepto);
    auto* aceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    auto* cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(aceptar);
    buttons->addWidget(cancelar);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(aceptar, &QPushButton::clicked, this, &TFrmAddBancos::aceptarClick);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmAddBancos::reloadAccounts()
{
    m_cuenta->clear();
    ui::guarded(m_messages, this, [&] {
        for (const data::Row& r : FinanceLists(m_ws.cnn()).accountChoices())
            m_cuenta->addItem(r.text("NombreCuenta"), r.integer("Id"));
    });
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
    m_cuenta->setCurrentIndex(m.cuenta ? m_cuenta->findData(*m.cuenta) : -1);
    (m.tipo == Direction::Retiro ? m_retiro : m_deposito)->setChecked(true);
    m_fecha->setDateTime(m.fecha);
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
    if (m_cuenta->currentIndex() >= 0)
        m.cuenta = m_cuenta->currentData().toLongLong();
    m.tipo = m_retiro->isChecked() ? Direction::Retiro : Direction::Deposito;
    m.amount = m_cantidad->money();
    m.concepto = m_concepto->text();
    m.fecha = m_fecha->dateTime();
    Ledger::Outcome out;
    if (!ui::guarded(m_messages, this, [&] { out = Ledger(m_ws).storeBankMovement(m); }))
        return;
    if (!out.done()) {
        m_messages.warning(this, out.refusal);
        return;
    }
    accept();
    emit saved(out.id);
}

} // namespace nopalia::finance
