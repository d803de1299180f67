/*
 * Builds the form for a payment on, or an increase of, one liability, whose list is reloaded from
 * FinanceLists each time the form starts. startModify selects the stored liability and direction.
 * aceptarClick gathers the choice, amount, direction and date into a LiabilityMovement and stores
 * it through Ledger. It closes and emits saved only on a nonzero id.
 */
#include "finance/ui/MovPasivos.h"

#include "data/Workstation.h"
#include "finance/FinanceLists.h"
#include "finance/ui/DialogParts.h"
#include "ui/Messages.h"
#include "ui/NumberEdit.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QRadioButton>

namespace nopalia::finance {

TFrmMovPasivos::TFrmMovPasivos(data::Workstation& ws, ui::Messages& messages, QWidget* parent)
    : LedgerDialog(ws, messages, parent), m_pasivo(new QComboBox(this)),
      m_pago(new QRadioButton(QStringLiteral("Pago"), this)),
      m_aumento(new QRadioButton(QStringLiteral("Aumento"), this)),
      m_cantidad(new ui::NumberEdit(this, ws.locale())), m_fecha(new QDateTimeEdit(this))
{
    setWindowTitle(QStringLiteral("Movimientos Pasivos"));
    m_fecha->setCalendarPopup(true);
    m_fecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
    m_pago->setChecked(true);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Pasivo:"), m_pasivo);
    form->addRow(QString(), choiceRow(m_pago, m_aumento));
    form->addRow(QStringLiteral("Cantidad:"), m_cantidad);
    form->addRow(QStringLiteral("Fecha:"), m_fecha);
    finishDialog(this, form, [this] { aceptarClick(); });
}

void TFrmMovPasivos::reloadLiabilities()
{
    // Emptied before refilling so entries are never duplicated; each item keeps the liability's Id
    // as its data.
    m_pasivo->clear();
    ui::guarded(m_messages, this, [&] {
        for (const data::Row& r : FinanceLists(m_ws.cnn()).liabilityChoices())
            m_pasivo->addItem(r.text("Nombre"), r.integer("Id"));
    });
    // Nothing is preselected; while the index is -1, aceptarClick leaves pasivo unset.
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
    // A liability absent from the reloaded list leaves no selection.
    m_pasivo->setCurrentIndex(m.pasivo ? m_pasivo->findData(*m.pasivo) : -1);
    // Shown without sign, so -200 appears as 200; the radio buttons carry the direction.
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
    const qint64 id =
        storeOrTell(m_messages, this, [&] { return Ledger(m_ws).storeLiabilityMovement(m); });
    if (id == 0)
        return;
    accept();
    emit saved(id);
}

} // namespace nopalia::finance
