/*
 * Builds the money-movement form and refills its category and account lists from FinanceLists each
 * time it starts. startNew offers Afectar Bancos, whose checkbox enables the account list.
 * startModify hides both controls, so only a new movement can carry an account. aceptarClick
 * gathers the fields into a Movement and stores it through Ledger; on a nonzero id it closes and
 * emits saved, noting whether the bank option applied.
 */
#include "finance/ui/ModMovimientos.h"

#include "data/Workstation.h"
#include "finance/FinanceLists.h"
#include "finance/ui/DialogParts.h"
#include "ui/Messages.h"
#include "ui/NumberEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QLineEdit>
#include <QRadioButton>

namespace nopalia::finance {

TFrmModMovimientos::TFrmModMovimientos(data::Workstation& ws, ui::Messages& messages,
                                       QWidget* parent)
    : LedgerDialog(ws, messages, parent), m_titulo(new QLineEdit(this)),
      m_categoria(new QComboBox(this)), m_cantidad(new ui::NumberEdit(this, ws.locale())),
      m_descripcion(new QLineEdit(this)), m_fecha(new QDateTimeEdit(this)),
      m_retiro(new QRadioButton(QStringLiteral("Retiro"), this)),
      m_deposito(new QRadioButton(QStringLiteral("Depósito"), this)),
      m_afectarBancos(new QCheckBox(QStringLiteral("Afectar Bancos"), this)),
      m_cuenta(new QComboBox(this))
{
    setWindowTitle(QStringLiteral("Movimientos"));
    m_titulo->setMaxLength(250);
    m_descripcion->setMaxLength(250);
    m_fecha->setCalendarPopup(true);
    m_fecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
    m_retiro->setChecked(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Título:"), m_titulo);
    form->addRow(QStringLiteral("Categoría:"), m_categoria);
    form->addRow(QStringLiteral("Cantidad:"), m_cantidad);
    form->addRow(QStringLiteral("Descripción:"), m_descripcion);
    form->addRow(QStringLiteral("Fecha:"), m_fecha);
    form->addRow(QString(), choiceRow(m_retiro, m_deposito));
    form->addRow(m_afectarBancos);
    form->addRow(QStringLiteral("Cuenta:"), m_cuenta);

    finishDialog(this, form, [this] { aceptarClick(); });
    // Checking Afectar Bancos enables the account list; it starts disabled to match the unchecked
    // box.
    connect(m_afectarBancos, &QCheckBox::toggled, m_cuenta, &QWidget::setEnabled);
    m_cuenta->setEnabled(false);
}

void TFrmModMovimientos::reloadChoices()
{
    // Both lists are emptied first, so reloading never duplicates entries. Each item keeps its Id
    // column as data for findData and currentData.
    m_categoria->clear();
    m_cuenta->clear();
    ui::guarded(m_messages, this, [&] {
        const FinanceLists lists(m_ws.cnn());
        for (const data::Row& r : lists.categories())
            m_categoria->addItem(r.text("Categoria"), r.integer("Id"));
        for (const data::Row& r : lists.accountChoices())
            m_cuenta->addItem(r.text("NombreCuenta"), r.integer("Id"));
    });
    // Nothing is preselected, so a list left alone reads as no choice.
    m_categoria->setCurrentIndex(-1);
    m_cuenta->setCurrentIndex(-1);
}

void TFrmModMovimientos::startNew()
{
    m_id = 0;
    reloadChoices();
    m_titulo->clear();
    m_cantidad->clear();
    m_descripcion->clear();
    m_fecha->setDateTime(QDateTime::currentDateTime());
    m_retiro->setChecked(true);
    m_afectarBancos->setChecked(false);
    m_cuenta->setEnabled(false);
    m_afectarBancos->show();
    m_cuenta->show();
    m_titulo->setFocus();
}

void TFrmModMovimientos::startModify(const Movement& m)
{
    m_id = m.id;
    reloadChoices();
    m_titulo->setText(m.titulo);
    // A category missing from the reloaded list makes findData return -1, which leaves no
    // selection.
    m_categoria->setCurrentIndex(m.categoria ? m_categoria->findData(*m.categoria) : -1);
    if (m.amount)
        m_cantidad->setMoney(m.amount->abs());
    else
        m_cantidad->clear();
    m_descripcion->setText(m.descripcion);
    m_fecha->setDateTime(m.fecha);
    (m.tipo == Direction::Retiro ? m_retiro : m_deposito)->setChecked(true);
    m_afectarBancos->setChecked(false);
    // An existing movement cannot move a bank, so the option and the account list are hidden as
    // well as cleared.
    m_afectarBancos->hide();
    m_cuenta->hide();
    m_titulo->setFocus();
}

void TFrmModMovimientos::aceptarClick()
{
    Movement m;
    m.id = m_id;
    m.titulo = m_titulo->text();
    if (m_categoria->currentIndex() >= 0)
        m.categoria = m_categoria->currentData().toLongLong();
    m.amount = m_cantidad->money();
    m.tipo = m_retiro->isChecked() ? Direction::Retiro : Direction::Deposito;
    m.descripcion = m_descripcion->text();
    m.fecha = m_fecha->dateTime();
    // For an existing movement the bank controls are ignored even if checked, because m_id is
    // nonzero.
    const bool bank = m_id == 0 && m_afectarBancos->isChecked();
    if (bank)
        m.cuenta = m_cuenta->currentIndex() >= 0 ? m_cuenta->currentData().toLongLong() : 0;
    const qint64 id = storeOrTell(m_messages, this, [&] { return Ledger(m_ws).storeMovement(m); });
    if (id == 0)
        return;
    // Cleared before closing so the dialog does not keep the bank choice.
    m_afectarBancos->setChecked(false);
    accept();
    emit saved(id, bank);
}

} // namespace nopalia::finance
