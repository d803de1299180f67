#include "finance/ui/MovPasivos.h"

#include "data/Workstation.h"
#include "finance/FinanceLists.h"
#include "ui/Messages.h"
#include "ui/NumberEdit.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace nopalia::finance {

TFrmMovPasivos::TFrmMovPasivos(data::Workstation& ws, ui::Messages& messages, QWidget* parent)
    : QDialog(parent), m_ws(ws), m_messages(messages), m_pasivo(new QComboBox(this)),
      m_pago(new QRadioButton(QStringLiteral("Pago"), this)),
      m_aumento(new QRadioButton(QStringLiteral("Aumento"), this)),
      m_cantidad(new ui::NumberEdit(this, ws.locale())), m_fecha(new QDateTimeEdit(this))
{
    setWindowTitle(QStringLiteral("Movimientos Pasivos"));
    m_fecha->setCalendarPopup(true);
    m_fecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
    m_pago->setChecked(true);
    auto* kind = new QHBoxLayout;
    kind->addWidget(m_pago);
    kind->addWidget(m_aumento);
    kind->addStretch();
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Pasivo:"), m_pasivo);
    form->addRow(QString(), kind);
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
    connect(aceptar, &QPushButton::clicked, this, &TFrmMovPasivos::aceptarClick);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrmMovPasivos::reloadLiabilities()
{
    m_pasivo->clear();
    ui::guarded(m_messages, this, [&] {
        for (const data::Row& r : FinanceLists(m_ws.cnn()).liabilityChoices())
            m_pasivo->addItem(r.text("Nombre"), r.integer("Id"));
    });
    m_pasivo->setCurrentIndex(-1);
}

void TFrmMovPasivos::startNew()
{
    m_id = 0;
    reloadLiabilities();
    m_cantidad->clear();
    m_fecha->setDateTime(QDateTime::currentDateTime());
    m_pago->setChecked(true);
    m_pasivo->setFocus();
}

void TFrmMovPasivos::startModify(const LiabilityMovement& m)
{
    m_id = m.id;
    reloadLiabilities();
    m_pasivo->setCurrentIndex(m.pasivo ? m_pasivo->findData(*m.pasivo) : -1);
    m.amount ? m_cantidad->setMoney(m.amount->abs()) : m_cantidad->clear();
    m_fecha->setDateTime(m.fecha);
    (m.tipo == LiabilityChange::Pago ? m_pago : m_aumento)->setChecked(true);
    m_pasivo->setFocus();
}

void TFrmMovPasivos::aceptarClick()
{
    LiabilityMovement m;
    m.id = m_id;
    if (m_pasivo->currentIndex() >= 0)
        m.pasivo = m_pasivo->currentData().toLongLong();
    m.amount = m_cantidad->money();
    m.tipo = m_pago->isChecked() ? LiabilityChange::Pago : LiabilityChange::Aumento;
    m.fecha = m_fecha->dateTime();
    Ledger::Outcome out;
    if (!ui::guarded(m_messages, this, [&] { out = Ledger(m_ws).storeLiabilityMovement(m); }))
        return;
    if (!out.refusal.isEmpty())
        m_messages.warning(this, out.refusal);
    if (!out.done())
        return;
    accept();
    emit saved(out.id);
}

} // namespace nopalia::finance
