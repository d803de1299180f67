/*
 * Edits the branches in place in a three-column grid. reload() reads them through Branches on the
 * workstation connection, and setRow() keeps each branch's id in the Id cell's UserRole with a
 * cleared DirtyRole flag. User edits set that flag; program-made changes are wrapped in m_loading
 * so they leave it alone. saveRow() writes only rows that carry the flag: it updates branches that
 * already have an id, adds new ones and stores the id it gets back. Saving happens on Enter, when
 * the editor commits, when the cursor leaves a row and before a new row is added.
 */
#include "app/ui/Sucursales.h"

#include "app/Branches.h"
#include "data/DbError.h"
#include "data/Workstation.h"
#include "ui/Messages.h"

#include <QAbstractItemDelegate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace nopalia::app {

namespace {
// Marks a row edited since it was last saved.
constexpr int DirtyRole = Qt::UserRole + 1;
} // namespace

TFrmSucursales::TFrmSucursales(data::Workstation& workstation, ui::Messages& messages,
                               QWidget* parent)
    : QWidget(parent), m_workstation(workstation), m_messages(messages)
{
    setWindowTitle(QStringLiteral("Sucursales"));
    setAttribute(Qt::WA_DeleteOnClose);

    m_grid = new QTableWidget(0, 3, this);
    m_grid->setHorizontalHeaderLabels(
        {QStringLiteral("Id"), QStringLiteral("Sucursal"), QStringLiteral("Carpeta")});
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed lets the user start editing a cell just by typing in it.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    m_grid->horizontalHeader()->setSectionResizeMode(IdColumn, QHeaderView::ResizeToContents);
    m_grid->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    m_grid->horizontalHeader()->setSectionResizeMode(FolderColumn, QHeaderView::Stretch);
    // The filter sees Enter only while no cell editor is open.
    m_grid->installEventFilter(this);

    m_add = new QPushButton(QStringLiteral("Agregar Sucursal"), this);
    m_delete = new QPushButton(QStringLiteral("Borrar Sucursal"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_add);
    buttons->addWidget(m_delete);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_grid, 1);
    resize(560, 360);

    connect(m_add, &QPushButton::clicked, this, &TFrmSucursales::AgregarSucursalClick);
    connect(m_delete, &QPushButton::clicked, this, &TFrmSucursales::BorrarSucursalClick);
    connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // Setting DirtyRole on the Id item emits itemChanged again. The column check and m_loading
        // stop that from marking the row a second time.
        if (!m_loading && item->column() != IdColumn) {
            m_loading = true;
            if (QTableWidgetItem* id = m_grid->item(item->row(), IdColumn))
                id->setData(DirtyRole, true);
            m_loading = false;
        }
    });
    // Leaving an edited row saves it, as Enter does.
    connect(m_grid, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int previousRow, int) {
                // After a row is removed, previousRow can point past the last row, so it is
                // checked against rowCount() before saving.
                if (previousRow >= 0 && previousRow != row && previousRow < m_grid->rowCount())
                    saveRow(previousRow);
            });
    // Enter while editing a cell: the delegate commits it, then the row is saved.
    connect(m_grid->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                // SubmitModelCache is the hint for Enter. Other hints, such as the one for Tab,
                // leave saving to the row change.
                if (hint == QAbstractItemDelegate::SubmitModelCache)
                    saveRow(m_grid->currentRow());
            });
    // Filling runs under m_loading, so a freshly loaded grid has no rows marked as edited.
    reload();
}

void TFrmSucursales::setRow(int row, int id, const QString& name, const QString& folder)
{
    // An id of 0 marks a new branch that has not been saved yet, and its Id cell shows blank.
    auto* idItem = new QTableWidgetItem(id > 0 ? QString::number(id) : QString());
    // The Id column is read-only, so the only way it changes is through saveRow().
    idItem->setFlags(idItem->flags() & ~Qt::ItemIsEditable);
    // The numeric id is read back from UserRole rather than parsed from the cell text.
    idItem->setData(Qt::UserRole, id);
    idItem->setData(DirtyRole, false);
    m_grid->setItem(row, IdColumn, idItem);
    m_grid->setItem(row, NameColumn, new QTableWidgetItem(name));
    m_grid->setItem(row, FolderColumn, new QTableWidgetItem(folder));
}

void TFrmSucursales::reload()
{
    m_loading = true;
    m_grid->setRowCount(0);
    ui::guarded(m_messages, this, [&] {
        const QList<Branch> list = Branches(m_workstation.cnn()).all();
        m_grid->setRowCount(int(list.size()));
        for (int i = 0; i < list.size(); ++i)
            setRow(i, list[i].id, list[i].name, list[i].folder);
    });
    m_loading = false;
}

bool TFrmSucursales::saveRow(int row)
{
    QTableWidgetItem* idItem = m_grid->item(row, IdColumn);
    // A row without changes counts as saved, so callers such as AgregarSucursalClick carry on.
    if (!idItem || !idItem->data(DirtyRole).toBool())
        return true;
    // Missing cells become empty strings, and surrounding spaces are dropped before saving.
    Branch branch{
        idItem->data(Qt::UserRole).toInt(),
        m_grid->item(row, NameColumn) ? m_grid->item(row, NameColumn)->text().trimmed() : QString(),
        m_grid->item(row, FolderColumn) ? m_grid->item(row, FolderColumn)->text().trimmed()
                                        : QString()};
    // The row keeps its dirty flag, so it is tried again on the next Enter or row change.
    // Returning false also stops a new row from being added.
    if (branch.name.isEmpty()) {
        m_messages.warning(this, Branches::EmptyName);
        return false;
    }
    if (!ui::guarded(m_messages, this, [&] {
            Branches branches(m_workstation.cnn());
            // Example: a new row has id 0, so add() is called and returns, say, 7. The Id cell
            // then shows "7", and later edits to that row update branch 7.
            if (branch.id > 0)
                branches.update(branch);
            else
                branch.id = branches.add(branch.name, branch.folder);
        }))
        return false;
    // Writing back the id and clearing the flag would otherwise fire itemChanged and mark the row
    // dirty again.
    m_loading = true;
    idItem->setText(QString::number(branch.id));
    idItem->setData(Qt::UserRole, branch.id);
    idItem->setData(DirtyRole, false);
    m_loading = false;
    return true;
}

void TFrmSucursales::AgregarSucursalClick()
{
    const int current = m_grid->currentRow();
    // A current row that cannot be saved, for example one with an empty name, blocks adding
    // another.
    if (current >= 0 && !saveRow(current))
        return;
    const int row = m_grid->rowCount();
    m_loading = true;
    m_grid->insertRow(row);
    setRow(row, 0, QString(), QString());
    m_loading = false;
    m_grid->setFocus();
    // Moving to the new row fires currentCellChanged for the previous row. That row has just been
    // saved, so the save it triggers does nothing.
    m_grid->setCurrentCell(row, NameColumn);
    // The editor opens on the name at once, because a branch with an empty name cannot be saved.
    m_grid->editItem(m_grid->item(row, NameColumn));
}

void TFrmSucursales::BorrarSucursalClick()
{
    const int row = m_grid->currentRow();
    if (row < 0)
        return;
    if (!m_messages.destructiveQuestion(
            this, QStringLiteral("Estas seguro de querer eliminar la sucursal?")))
        return;
    // Rows with id 0 were never stored, so they are only removed from the grid.
    const int id = m_grid->item(row, IdColumn)->data(Qt::UserRole).toInt();
    if (id > 0) {
        // If removal from the database fails, the row stays in the grid.
        if (!ui::guarded(m_messages, this, [&] { Branches(m_workstation.cnn()).remove(id); }))
            return;
    }
    m_loading = true;
    m_grid->removeRow(row);
    m_loading = false;
}

bool TFrmSucursales::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // While a cell is being edited its editor gets the keys, not the grid.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // The result is not checked because saveRow() has already shown any warning. Consuming
            // the key keeps the table from acting on Enter.
            saveRow(m_grid->currentRow());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace nopalia::app
