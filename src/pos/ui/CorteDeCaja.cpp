/*
 * Runs the cash-cut window. The user picks a day and a user and types the opening balance and the
 * counted cash, card and cheque amounts. Procesar stores them through m_cut, computes the report,
 * shows the figures on screen and prints them. When the chosen day and user already have a
 * captured cut, its amounts are loaded and the boxes locked until Desbloquear Corte is pressed.
 * refreshCaptured runs again whenever the user, the date or the window's visibility changes.
 * openIn and refuseSecond let callers keep to one open window.
 */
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
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace nopalia::pos {

namespace {
// The right that enables the Desbloquear Corte button.
constexpr data::Right UnlockRight = data::Right::DesbloquearCorte;
}

// The window deletes itself when closed. Enter in each amount box is handled by eventFilter.
TFrmCorteDeCaja::TFrmCorteDeCaja(data::Workstation& workstation, ui::Messages& messages,
                                 DocumentOutput& output, QWidget* parent)
    : QWidget(parent), m_workstation(workstation), m_messages(messages), m_output(output),
      m_cut(workstation)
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
    // Auto-default lets Enter press Procesar once focus reaches it, which eventFilter and
    // refreshCaptured arrange.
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
    // The cut is read on screen whatever its print mode.
    m_figuresBox = new QGroupBox(QStringLiteral("Resultado del corte"), this);
    m_figures = new QGridLayout(m_figuresBox);
    // The figures box stays hidden until showFigures fills it.
    m_figuresBox->hide();
    layout->addWidget(m_figuresBox);
    setMinimumWidth(420);

    try {
        // A database error while reading the unlock right disables the button and is shown, rather
        // than ending construction.
        m_unlock->setEnabled(workstation.TienePermiso(UnlockRight));
    } catch (const data::DbError& e) {
        m_unlock->setEnabled(false);
        m_messages.error(this, e.message());
    }
    // Users are loaded before the signals are connected, so filling the list does not trigger
    // refreshCaptured; it runs once explicitly after.
    reloadUsers();
    connect(m_user, &QComboBox::currentIndexChanged, this, &TFrmCorteDeCaja::refreshCaptured);
    connect(m_date, &QDateEdit::dateChanged, this, &TFrmCorteDeCaja::refreshCaptured);
    connect(m_unlock, &QPushButton::clicked, this, &TFrmCorteDeCaja::unlockClick);
    connect(m_process, &QPushButton::clicked, this, &TFrmCorteDeCaja::processClick);
    refreshCaptured();
}

// Returns a cut window under root that is not closing. m_closing matters because a window with
// WA_DeleteOnClose is deleted only later and can still be found as a child in the meantime.
TFrmCorteDeCaja* TFrmCorteDeCaja::openIn(const QWidget* root)
{
    if (!root)
        return nullptr;
    for (TFrmCorteDeCaja* w : root->findChildren<TFrmCorteDeCaja*>())
        if (!w->m_closing)
            return w;
    return nullptr;
}

// Returns true, after telling the user, when a cut window is already open, so the caller should
// not open another.
bool TFrmCorteDeCaja::refuseSecond(const QWidget* root, ui::Messages& messages)
{
    TFrmCorteDeCaja* open = openIn(root);
    if (!open)
        return false;
    messages.info(const_cast<QWidget*>(root), CashCut::AlreadyOpen);
    return true;
}

// Each item carries its user Id as data. The workstation's own user is selected, or the first
// entry when that user is not listed. On a database error the list may be empty, and no user is
// then selected.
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

// Gives 0 when no user is selected, since the empty item data converts to 0.
int TFrmCorteDeCaja::chosenUser() const
{
    return m_user->currentData().toInt();
}

// With no captured cut for the day and user, all four boxes are unlocked at zero. With one, its
// stored amounts fill the boxes, the boxes are locked and focus goes to Procesar. A database error
// is shown and leaves the boxes as they were.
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

// Each box must read as an amount; the first unreadable one stops with MissingData before anything
// is stored.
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
        // A non-empty refusal from capture stops before any report is computed. After a successful
        // capture, refreshCaptured reloads the stored amounts and locks the boxes.
        if (const QString refusal = m_cut.capture(selection.day, selection.usuario, counted);
            !refusal.isEmpty()) {
            m_messages.warning(this, refusal);
            return;
        }
        refreshCaptured();
        report = m_cut.compute(selection, counted, m_user->currentText());
    } catch (const data::DbError& e) {
        m_messages.error(this, e.message());
        return;
    }

    // betweenCopies shows a message between printed copies. afterOutput, set only in per-shift
    // mode, offers to close the shift once output is done.
    PrintSteps steps;
    steps.betweenCopies = [this] {
        m_messages.info(this, NextCopyMessage);
    };
    // The figures go on screen before printing, so they stay visible even when printing fails.
    showFigures(report.totals, counted);
    if (selection.perShift)
        steps.afterOutput = [this, &selection] {
            askToClose(selection.usuario);
        };
    int outputs = 0;
    try {
        // printDocument returns how many outputs it made; the print mode comes from the settings
        // for the Corte document.
        outputs =
            printDocument(m_output, m_workstation.settings().print(data::PrintedDocument::Corte),
                          CashCut::TemplateBase, report.datasets, report.variables, steps);
    } catch (const data::DbError& e) {
        m_messages.error(this, e.message());
        return;
    }
    // Nothing printed: the figures on screen are the cut, and the shift must
    // still be closable.
    if (outputs == 0 && selection.perShift)
        askToClose(selection.usuario);
}

// The user's shift is closed only after a yes. A refusal is shown as a warning and a database
// error as an error.
void TFrmCorteDeCaja::askToClose(int usuario)
{
    if (!m_messages.question(this, CashCut::CloseQuestion))
        return;
    try {
        if (const QString refusal = m_cut.close(usuario).refusal; !refusal.isEmpty())
            m_messages.warning(this, refusal);
    } catch (const data::DbError& e) {
        m_messages.error(this, e.message());
    }
}

// The grid is rebuilt from scratch each time, with every old label deleted along with its layout
// item. Resulting rows: 0 for the heading, 1 to 4 for the movements, 5 blank, 6 for the column
// titles, and 7 to 9 for cash, cards and cheques with expected, counted and difference. A negative
// difference is painted dark red and bold.
void TFrmCorteDeCaja::showFigures(const CutTotals& t, const CutAmounts& counted)
{
    while (QLayoutItem* item = m_figures->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QLocale& loc = m_workstation.locale();
    const auto money = [&loc](core::Money m) {
        return m.format(loc);
    };
    int row = 0;
    const auto heading = [&](const QString& text) {
        auto* l = new QLabel(QStringLiteral("<b>%1</b>").arg(text), m_figuresBox);
        m_figures->addWidget(l, row, 0, 1, 4);
        ++row;
    };
    const auto line = [&](const QString& caption, core::Money expected, core::Money have,
                          core::Money difference) {
        m_figures->addWidget(new QLabel(caption, m_figuresBox), row, 0);
        int col = 1;
        for (core::Money m : {expected, have, difference}) {
            auto* l = new QLabel(money(m), m_figuresBox);
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (col == 3 && m.isNegative())
                l->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
            m_figures->addWidget(l, row, col++);
        }
        ++row;
    };
    const auto single = [&](const QString& caption, core::Money amount) {
        m_figures->addWidget(new QLabel(caption, m_figuresBox), row, 0);
        auto* l = new QLabel(money(amount), m_figuresBox);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_figures->addWidget(l, row, 1);
        ++row;
    };
    heading(QStringLiteral("Movimientos"));
    single(QStringLiteral("Ventas:"), t.total1);
    single(QStringLiteral("Retiros:"), t.cantidadretirada);
    single(QStringLiteral("Créditos otorgados:"), t.totalcreditos);
    // Credit payments are shown as the sum of their cash, card and cheque parts.
    single(QStringLiteral("Pagos de crédito:"), t.totefectivo + t.tottarjeta + t.totcheque);
    m_figures->addWidget(new QLabel(QString(), m_figuresBox), row, 0);
    ++row;
    const QStringList titles{QString(), QStringLiteral("Esperado"), QStringLiteral("Contado"),
                             QStringLiteral("Diferencia")};
    for (int c = 0; c < titles.size(); ++c) {
        auto* l = new QLabel(QStringLiteral("<b>%1</b>").arg(titles[c]), m_figuresBox);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_figures->addWidget(l, row, c);
    }
    ++row;
    line(QStringLiteral("Efectivo:"), t.totalefectivo, counted.efectivo, t.difefectivo);
    line(QStringLiteral("Tarjetas:"), t.totaltarjetas, counted.tarjeta, t.diftarjetas);
    line(QStringLiteral("Cheques:"), t.totalcheques, counted.cheques, t.difcheques);
    m_figuresBox->show();
    // The window grows to show them and stays whole inside the main window.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && sub->mdiArea()) {
        const QRect area = sub->mdiArea()->viewport()->rect();
        // The frame keeps at least its current size, grows to the size hint, is clipped to the
        // viewport and is then centred in it.
        QRect frame(QPoint(), sub->sizeHint().expandedTo(sub->size()).boundedTo(area.size()));
        frame.moveCenter(area.center());
        sub->setGeometry(frame);
    }
}

// Returns one string per grid row, with the non-empty cells joined by spaces and the bold tags
// stripped; for example, the title row gives "Esperado Contado Diferencia". The list is empty
// while the box has not been shown.
QStringList TFrmCorteDeCaja::figuresShown() const
{
    QStringList rows;
    if (!m_figuresBox->isVisibleTo(this))
        return rows;
    for (int r = 0; r < m_figures->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m_figures->columnCount(); ++c)
            if (QLayoutItem* item = m_figures->itemAtPosition(r, c))
                if (auto* l = qobject_cast<QLabel*>(item->widget()); l && !l->text().isEmpty())
                    cells << l->text().remove(QStringLiteral("<b>")).remove(QStringLiteral("</b>"));
        if (!cells.isEmpty())
            rows << cells.join(u' ');
    }
    return rows;
}

// Rereads the captured cut each time the window is shown, so the boxes follow what is stored at
// that moment.
void TFrmCorteDeCaja::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refreshCaptured();
}

// The flag is set before the base close, so openIn ignores this window from then on.
void TFrmCorteDeCaja::closeEvent(QCloseEvent* event)
{
    m_closing = true;
    QWidget::closeEvent(event);
}

// Enter in an amount box moves focus to the next box in m_amounts if that box is enabled,
// otherwise to Procesar; Enter in the Cheques box always goes to Procesar. Since a captured cut
// locks all four boxes, Enter then lands on Procesar.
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
