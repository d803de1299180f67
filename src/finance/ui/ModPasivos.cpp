/*
 * Builds the liability form with a name, an amount and a date; startNew or startModify fills it
 * and sets m_id, which is zero for a new liability. aceptarClick reads the fields into a Liability
 * and stores it through Ledger. Only a nonzero returned id closes the dialog and emits saved with
 * that id.
 */
#include "finance/ui/ModPasivos.h"

#include "data/Workstation.h"
#include "finance/ui/DialogParts.h"
#include "ui/Messages.h"
#include "ui/NumberEdit.h"

#include <QDateTimeEdit>
#include <QFormLayout>
#include <QLineEdit>

namespace nopalia::finance {

TFrmModPasivos::TFrmModPasivos(data::Workstation& ws, ui::Messages& messages, QWidget* parent)
    : LedgerDialog(ws, messages, parent), m_nombre(new QLineEdit(this)),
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
    finishDialog(this, form, [this] { aceptarClick(); });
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
    // An absent amount clears the field instead of showing zero.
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
    const qint64 id = storeOrTell(m_messages, this, [&] { return Ledger(m_ws).storeLiability(l); });
    // On a zero id the dialog stays open with the typed values.
    if (id == 0)
        return;
    accept();
    emit saved(id);
}

} // namespace nopalia::finance
