#include "pos/ui/CorteDeCaja.h"

#include "data/DbError.h"
#include "data/Workstation.h"
#include "pos/CutPrinting.h"
#include "ui/Messages.h"
#include "ui/NumberEdit.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace nopalia::pos {

namespace {
constexpr data::Right UnlockRight = data::Right::DesbloquearCorte;
}

TFrmCorteDeCaja::TFrmCorteDeCaja(data::Workstation& workstation, ui::Messages& messages,
                                 DocumentOutput& output, QWidget* parent)
    : QWidget(parent), m_workstation(workstation), m_messages(messages), m_output(output),
      m_cut(workstation.cnn())
{
    setWindowTitle(QStringLiteral("Corte de Caja"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_date = new QDateEdit(QDate::currentDate(), this);
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    m_user = new QComboBox(this);
    m_user->setObjectName(QStringLiteral("user"));
    m_perShift = new QCheckBox(QStringLiteral("Por Turno"), this);
    const char* names[4] = {"inicial", "efectivo", "tarjetas", "cheques"};
    for (int b = 0; b < 4; ++b) {
        m_amounts[b] = new ui::NumberEdit(this, workstation.locale());
        m_amounts[b]->setObjectName(QString::fromLatin1(names[b]));
        m_amounts[b]->installEventFilter(this);
    }
    m_unlock = new QPushButton(QStringLiteral("Desbloquear Corte"), this);
    m_process = new QPushButton(QStringLiteral("Procesar Corte de Caja"), this);
    m_process->setAutoDefault(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Fecha:"), m_date);
    form->addRow(QStringLiteral("Usuario:"), m_user);
    form->addRow(QString(), m_perShift);
    form->addRow(QStringLiteral("Cantidad Inicial"), m_amounts[Inicial]);
    form->addRow(QStringLiteral("Efectivo"), m_amounts[Efectivo]);
    form->addRow(QStringLiteral("Tarjetas"), m_amounts[Tarjetas]);
    form->addRow(QStringLiteral("Cheques"), m_amounts[Cheques]);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_unlock);
    buttons->addStretch();
    buttons->addWidget(m_process);
    layout->addLayout(buttons);
    resize(420, 300);

    try {
        m_unlock->setEnabled(workstation.TienePermiso(UnlockRight));
    } catch (const data::DbError& e) {
        m_unlock->setEnabled(false);
        m_messages.error(this, e.message());
    }
    reloadUsers();
    connect(m_user, &QComboBox::currentIndexChanged, this, &TFrmCorteDeCaja::refreshCaptured);
    connect(m_date, &QDateEdit::dateChanged, this, &TFrmCorteDeCaja::refreshCaptured);
    connect(m_unlock, &QPushButton::clicked, this, &TFrmCorteDeCaja::unlockClick);
    connect(m_process, &QPushButton::clicked, this, &TFrmCorteDeCaja::processClick);
    refreshCaptured();
}

TFrmCorteDeCaja* TFrmCorteDeCaja::openIn(const QWidget* root)
{
    if (!root)
        return nullptr;
    for (TFrmCorteDeCaja* w : root->findChildren<TFrmCorteDeCaja*>())
        if (!w->m_closing)
            return w;
    return nullptr;
}

bool TFrmCorteDeCaja::refuseSecond(const QWidget* root, ui::Messages& messages)
{
    TFrmCorteDeCaja* open = openIn(root);
    if (!open)
        return false;
    messages.info(const_cast<QWidget*>(root), CashCut::AlreadyOpen);
    return true;
}

void TFrmCorteDeCaja::reloadUsers()
{
    m_user->clear();
    try {
        for (const data::Row& r : m_cut.users())
            m_user->addItem(r.text("Nombre"), r.integer("Id"));
    } catch (const data::DbError& e) {
        m_messages.error(this, e.message());
    }
    const int mine = m_user->findData(qlonglong(m_workstation.IdUsuario()));
    m_user->setCurrentIndex(mine >= 0 ? mine : 0);
}

int TFrmCorteDeCaja::chosenUser() const
{
    return m_user->currentData().toInt();
}

void TFrmCorteDeCaja::refreshCaptured()
{
    std::optional<data::Row> found;
    try {
        found = m_cut.captured(m_date->date(), chosenUser());
    } catch (const data::DbError& e) {
        m_messages.error(this, e.message());
        return;
    }
    if (!found) {
        for (ui::NumberEdit* box : m_amounts) {
            box->setEnabled(true);
            box->setText(QStringLiteral("0"));
        }
        return;
    }
    const char* columns[4] = {"SaldoInicial", "Efectivo", "Tarjeta", "Cheques"};
    for (int b = 0; b < 4; ++b) {
        m_amounts[b]->setMoney(found->money(columns[b]));
        m_amounts[b]->setEnabled(false); // a captured cut stays as it was counted
    }
    m_process->setFocus();
}

void TFrmCorteDeCaja::unlockClick()
{
    for (ui::NumberEdit* box : m_amounts)
        box->setEnabled(true);
    m_amounts[Inicial]->setFocus();
}

void TFrmCorteDeCaja::processClick()
{
    std::optional<core::Money> typed[4];
    for (int b = 0; b < 4; ++b) {
        typed[b] = m_amounts[b]->money();
        if (!typed[b]) {
            m_messages.warning(this, CashCut::MissingData);
            return;
        }
    }
    const CutAmounts counted{*typed[Inicial], *typed[Efectivo], *typed[Tarjetas], *typed[Cheques]};
    const CutSelection selection{m_date->date(), chosenUser(), m_perShift->isChecked()};
    CutReport report;
    try {
        m_cut.capture(selection.day, selection.usuario, counted);
        refreshCaptured();
        report = m_cut.compute(selection, counted, m_user->currentText());
    } catch (const data::DbError& e) {
        m_messages.error(this, e.message());
        return;
    }

    PrintSteps steps;
    steps.betweenCopies = [this] {
        m_messages.info(this, NextCopyMessage);
    };
    if (selection.perShift)
        steps.afterOutput = [this, &selection] {
            if (!m_messages.question(this, CashCut::CloseQuestion))
                return;
            try {
                m_cut.close(selection.usuario);
            } catch (const data::DbError& e) {
                m_messages.error(this, e.message());
            }
        };
    try {
        printDocument(m_output, m_workstation.settings().print(data::PrintedDocument::Corte),
                      CashCut::TemplateBase, report.datasets, report.variables, steps);
    } catch (const data::DbError& e) {
        m_messages.error(this, e.message());
    }
}

void TFrmCorteDeCaja::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refreshCaptured();
}

void TFrmCorteDeCaja::closeEvent(QCloseEvent* event)
{
    m_closing = true;
    QWidget::closeEvent(event);
}

bool TFrmCorteDeCaja::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            for (int b = 0; b < 4; ++b) {
                if (watched != m_amounts[b])
                    continue;
                if (b < Cheques && m_amounts[b + 1]->isEnabled())
                    m_amounts[b + 1]->setFocus();
                else
                    m_process->setFocus();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace nopalia::pos
