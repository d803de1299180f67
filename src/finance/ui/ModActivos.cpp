/*
 * Builds and drives the fixed-asset form: name, cost, resale estimate, useful life in months and
 * acquisition date. startNew or startModify fills the fields and sets m_id, which is zero for a
 * new asset. aceptarClick reads the fields back into an Asset and stores it through Ledger. Only
 * when the returned id is nonzero does it close the dialog and emit saved.
 */
#include "finance/ui/ModActivos.h"

#include "data/Workstation.h"
#include "finance/ui/DialogParts.h"
#include "ui/Messages.h"
#include "ui/NumberEdit.h"

#include <QDateTimeEdit>
#include <QFormLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace nopalia::finance {

TFrmModActivos::TFrmModActivos(data::Workstation& ws, ui::Messages& messages, QWidget* parent)
    : LedgerDialog(ws, messages, parent), m_nombre(new QLineEdit(this)),
      m_costo(new ui::NumberEdit(this, ws.locale())),
      m_reventa(new ui::NumberEdit(this, ws.locale())), m_meses(new QLineEdit(this)),
      m_fecha(new QDateTimeEdit(this))
{
    setWindowTitle(QStringLiteral("Movimientos Activos"));
    m_nombre->setMaxLength(250);
    // Whole months only: digits, nothing else.
    m_meses->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), this));
    m_fecha->setCalendarPopup(true);
    m_fecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Nombre:"), m_nombre);
    form->addRow(QStringLiteral("Costo:"), m_costo);
    form->addRow(QStringLiteral("Precio Estimado de Reventa:"), m_reventa);
    form->addRow(QStringLiteral("Tiempo Estimado de Vida en Meses:"), m_meses);
    form->addRow(QStringLiteral("Fecha de Adquisición:"), m_fecha);
    finishDialog(this, form, [this] { aceptarClick(); });
}

void TFrmModActivos::startNew()
{
    m_id = 0;
    m_nombre->clear();
    m_costo->clear();
    m_reventa->clear();
    m_meses->clear();
    m_fecha->setDateTime(QDateTime::currentDateTime());
    m_nombre->setFocus();
}

void TFrmModActivos::startModify(const Asset& a)
{
    m_id = a.id;
    m_nombre->setText(a.nombre);
    // An absent optional value clears the field rather than showing zero.
    a.precio ? m_costo->setMoney(*a.precio) : m_costo->clear();
    a.precioReVenta ? m_reventa->setMoney(*a.precioReVenta) : m_reventa->clear();
    m_meses->setText(a.tiempoVida ? QString::number(*a.tiempoVida) : QString());
    m_fecha->setDateTime(a.fecha);
    m_nombre->setFocus();
}

void TFrmModActivos::aceptarClick()
{
    Asset a;
    a.id = m_id;
    a.nombre = m_nombre->text();
    a.precio = m_costo->money();
    a.precioReVenta = m_reventa->money();
    bool whole = false;
    // Empty text fails toInt, so tiempoVida stays unset instead of becoming 0. The validator
    // limits the text to six digits, at most 999999, which fits an int; "36" gives 36.
    const int months = m_meses->text().toInt(&whole);
    if (whole)
        a.tiempoVida = months;
    a.fecha = m_fecha->dateTime();
    const qint64 id = storeOrTell(m_messages, this, [&] { return Ledger(m_ws).storeAsset(a); });
    // A zero id keeps the dialog open with what was typed.
    if (id == 0)
        return;
    accept();
    emit saved(id);
}

} // namespace nopalia::finance
