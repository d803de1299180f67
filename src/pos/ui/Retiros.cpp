/*
 * Builds the cash withdrawal window: amount, person and reason are entered, and acceptClick()
 * records them through CashWithdrawal for the current user, then prints a voucher. Enter walks
 * from amount to person to reason and then accepts; Esc in any of them closes. The reasons are
 * read at construction and again at each activation. A refusal from record() is shown as a
 * warning, and the window stays open with what was typed.
 */
#include "pos/ui/Retiros.h"

#include "data/DbError.h"
#include "data/Workstation.h"
#include "pos/CutPrinting.h"
#include "ui/Messages.h"
#include "ui/NumberEdit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nopalia::pos {

TFrmRetiros::TFrmRetiros(data::Workstation& workstation, ui::Messages& messages,
                         DocumentOutput& output, QWidget* parent)
    : QWidget(parent), m_workstation(workstation), m_messages(messages), m_output(output),
      m_withdrawal(workstation)
{
    setWindowTitle(QStringLiteral("Retiro de Efectivo"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_amount = new ui::NumberEdit(this, workstation.locale());
    m_amount->setObjectName(QStringLiteral("amount"));
    m_person = new QLineEdit(this);
    m_person->setObjectName(QStringLiteral("person"));
    m_person->setMaxLength(255);
    m_reason = new QComboBox(this);
    m_reason->setObjectName(QStringLiteral("reason"));
    m_accept = new QPushButton(QStringLiteral("Aceptar"), this);
    m_accept->setObjectName(QStringLiteral("accept"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Cantidad:"), m_amount);
    form->addRow(QStringLiteral("Responsable:"), m_person);
    form->addRow(QStringLiteral("Motivo:"), m_reason);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_accept);
    layout->addLayout(buttons);
    resize(420, 160);

    // Enter and Esc are handled in eventFilter, so each input gets the filter.
    for (QWidget* w : {static_cast<QWidget*>(m_amount), static_cast<QWidget*>(m_person),
                       static_cast<QWidget*>(m_reason)})
        w->installEventFilter(this);
    connect(m_accept, &QPushButton::clicked, this, &TFrmRetiros::acceptClick);
    reloadReasons();
    // Focus given to the window goes to the amount box.
    setFocusProxy(m_amount);
}

void TFrmRetiros::reloadReasons()
{
    const QVariant keep = m_reason->currentData();
    m_reason->clear();
    try {
        for (const data::Row& r : m_withdrawal.reasons())
            m_reason->addItem(r.text("Categoria"), r.integer("Id"));
    } catch (const data::DbError& e) {
        m_messages.error(this, e.message());
    }
    // The reason chosen before the reload stays chosen if its id is still listed. With none chosen
    // before, or with the id gone, the index is -1 and the list shows no choice.
    m_reason->setCurrentIndex(keep.isValid() ? m_reason->findData(keep) : -1);
}

bool TFrmRetiros::event(QEvent* event)
{
    // The reasons are shared with the finance screens: re-read on activation.
    if (event->type() == QEvent::WindowActivate)
        reloadReasons();
    return QWidget::event(event);
}

bool TFrmRetiros::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_amount)
                m_person->setFocus();
            else if (watched == m_person)
                m_reason->setFocus();
            else
                acceptClick();
            return true;
        }
        if (key == Qt::Key_Escape) {
            close();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFrmRetiros::acceptClick()
{
    WithdrawalInput input;
    input.cantidad = m_amount->money();
    input.responsable = m_person->text();
    // With no reason chosen, motivo keeps its default, and record() decides whether that is
    // accepted.
    if (m_reason->currentIndex() >= 0)
        input.motivo = m_reason->currentData().toLongLong();
    CashWithdrawal::Recorded recorded;
    try {
        recorded = m_withdrawal.record(input, m_workstation.IdUsuario());
    } catch (const data::DbError& e) {
        m_messages.error(this, e.message());
        return;
    }
    // An empty id means record() stored nothing; its refusal text is shown and the inputs stay as
    // typed.
    if (!recorded.id) {
        m_messages.warning(this, recorded.refusal);
        return;
    }
    const std::optional<qint64> id = recorded.id;
    // The withdrawal is saved: a printing failure is reported, the window
    // still clears, so the same money is never recorded twice.
    try {
        printDocument(m_output, m_workstation.settings().print(data::PrintedDocument::Retiro),
                      CashWithdrawal::TemplateBase, m_withdrawal.voucher(*id), {},
                      {[this] { m_messages.info(this, NextCopyMessage); }, {}});
    } catch (const data::DbError& e) {
        m_messages.error(this, e.message());
    }
    m_amount->clear();
    m_person->clear();
    m_reason->setCurrentIndex(-1);
    close();
}

} // namespace nopalia::pos
