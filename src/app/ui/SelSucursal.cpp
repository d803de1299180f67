/*
 * Lists the branches in a read-only grid and records the one under the cursor as the transfer
 * destination. choose() clears the last pick, rereads the branches with reload(), runs the dialog
 * modally and returns whatever done() stored. done() reads the current row however the dialog
 * closes, so Escape or closing the window also yields a branch when a row is current. Double click
 * and Enter both end in accept(); Enter reaches accept() through the grid's event filter.
 */
#include "app/ui/SelSucursal.h"

#include "data/DbError.h"
#include "data/Workstation.h"
#include "ui/Messages.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace nopalia::app {

TFrmSelSucursal::TFrmSelSucursal(data::Workstation& workstation, ui::Messages& messages,
                                 QWidget* parent)
    : QDialog(parent), m_workstation(workstation), m_messages(messages)
{
    setWindowTitle(QStringLiteral("Seleccionar Sucursal"));
    auto* header = new QLabel(
        QStringLiteral("Da doble click sobre la sucursal a donde se irá el traspaso."), this);
    header->setStyleSheet(QStringLiteral("font-weight: bold;"));
    m_grid = new QTableWidget(0, 2, this);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Id"), QStringLiteral("Sucursal")});
    m_grid->verticalHeader()->hide();
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addWidget(m_grid, 1);
    resize(420, 300);

    // Double clicking a cell also makes its row current, so done() picks up the row that was
    // clicked.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { accept(); });
}

void TFrmSelSucursal::reload()
{
    // Clearing first means a failed read leaves an empty grid and an empty list, never rows from
    // the previous call.
    m_grid->setRowCount(0);
    m_branches.clear();
    ui::guarded(m_messages, this, [&] { m_branches = Branches(m_workstation.cnn()).all(); });
    // Grid rows follow the order of m_branches, so done() can map currentRow() straight to a
    // branch.
    m_grid->setRowCount(int(m_branches.size()));
    for (int i = 0; i < m_branches.size(); ++i) {
        m_grid->setItem(i, 0, new QTableWidgetItem(QString::number(m_branches[i].id)));
        m_grid->setItem(i, 1, new QTableWidgetItem(m_branches[i].name));
    }
    // Preselecting the first row lets Enter pick a branch at once.
    if (!m_branches.isEmpty())
        m_grid->selectRow(0);
}

std::optional<Branch> TFrmSelSucursal::choose()
{
    m_chosen.reset();
    reload();
    exec();
    return m_chosen;
}

void TFrmSelSucursal::done(int result)
{
    // currentRow() is -1 when the list is empty; the bounds check turns that into no choice.
    const int row = m_grid->currentRow();
    if (row >= 0 && row < m_branches.size())
        m_chosen = m_branches[row];
    else
        m_chosen.reset();
    // The choice is stored before the base class closes the dialog, so it is already set when
    // exec() returns in choose().
    QDialog::done(result);
}

bool TFrmSelSucursal::eventFilter(QObject* watched, QEvent* event)
{
    // Enter on the grid is consumed here so the table does not act on it as well.
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace nopalia::app
