#include "finance/ui/ModPasivos.h"

#include "data/Workstation.h"
#include "ui/Messages.h"
#include "ui/NumberEdit.h"

#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nopalia::finance {

TFrmModPasivos::TFrmModPasivos(data::Workstation& ws, ui::Messages& messages, QWidget* parent)
    : QDialog(parent), m_ws(ws), m_messages(messages), m_nombre(new QLineEdit(this)),
      m_cantidad(new ui::NumberEdit(this, ws.locale())), m_fecha(new QDateTimeEdit(this))
{
    setWindowTitle(QStringLiteral("Modificar Pasivos"));
    m_nombre->setMaxLength(250);
    m_fecha->setCalendarPopup(true);
    m_fecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Nombre:"), m_nombre);
    form->addRow(QStringLiteral("Cantidad:"), m_cantidad);
    form->addRow(QStringLiteral("Fecha:"), m_fecha);
    auto* aceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    auto* cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(aceptar);
    buttons->addWidget(cancelar);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(aceptar, &QPushButton::clicked, this, &TFrmModPasivos::aceptarClick);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmModPasivos::startNew()
{
    m_id = 0;
    m_nombre->clear();
    m_cantidad->clear();
    m_fecha->setDateTime(QDateTime::currentDateTime());
    m_nombre->setFocus();
}

void TFrmModPasivos::startModify(const Liability& l)
{
    m_id = l.id;
    m_nombre->setText(l.nombre);
    l.cantidad ? m_cantidad->setMoney(*l.cantidad) : m_cantidad->clear();
    m_fecha->setDateTime(l.fecha);
    m_nombre->setFocus();
}

void TFrmModPasivos::aceptarClick()
{
    Liability l;
    l.id = m_id;
    l.nombre = m_nombre->text();
    l.cantidad = m_cantidad->money();
    l.fecha = m_fecha->dateTime();
    Ledger::Outcome out;
    if (!ui::guarded(m_messages, this, [&] { out = Ledger(m_ws).storeLiability(l); }))
        return;
    if (!out.done()) {
        m_messages.warning(this, out.refusal);
        return;
    }
    accept();
    emit saved(out.id);
}

} // namespace nopalia::finance
