/*
 * An editable QTableWidget over a ListTable. Column 0 holds each row's id read-only, and column c
 * shows table.columns()[c-1]. reload fills the grid from m_table.rows(), and addRow appends a
 * blank row with an empty id. saveCurrentRow sends the id (0 for a new row) and the cell texts to
 * m_table.save, then writes the returned id back, so saving the same row again updates it. RowGrid
 * triggers saving when Enter is pressed or an editor is committed.
 */
#include "inventory/ui/CatalogueGrid.h"

#include "data/DbError.h"
#include "ui/Messages.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace nopalia::inventory {

namespace {

// Enter saves the row, whether a cell editor is open or not.
class RowGrid : public QTableWidget
{
public:
    // onSubmit is called from both key handling and editor closing.
    explicit RowGrid(QWidget* parent) : QTableWidget(parent) {}
    std::function<void()> onSubmit;

protected:
    // Enter with no editor open is consumed and saves the row. While an editor is open, the key
    // goes to the editor instead.
    void keyPressEvent(QKeyEvent* event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
            state() != EditingState) {
            if (onSubmit)
                onSubmit();
            return;
        }
        QTableWidget::keyPressEvent(event);
    }
    // The base class runs first so the edited text is in the item before saving. SubmitModelCache
    // is the hint the delegate sends when Enter closes an editor, so Tab or Escape does not save.
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override
    {
        QTableWidget::closeEditor(editor, hint);
        if (hint == QAbstractItemDelegate::SubmitModelCache && onSubmit)
            onSubmit();
    }
};

} // namespace

// Editing starts on a double click or any key press. The header is Id followed by the table's
// column captions.
CatalogueGrid::CatalogueGrid(ListTable table, ui::Messages& messages, Captions captions,
                             QWidget* parent)
    : QWidget(parent), m_table(std::move(table)), m_messages(messages),
      m_captions(std::move(captions))
{
    auto* grid = new RowGrid(this);
    grid->onSubmit = [this] {
        saveCurrentRow();
    };
    m_grid = grid;
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed |
                            QAbstractItemView::EditKeyPressed);
    m_grid->verticalHeader()->setVisible(false);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    QStringList headers{QStringLiteral("Id")};
    for (const ListTable::Column& c : m_table.columns())
        headers << c.caption;
    m_grid->setColumnCount(int(headers.size()));
    m_grid->setHorizontalHeaderLabels(headers);
    connect(m_grid, &QWidget::customContextMenuRequested, this, &CatalogueGrid::showMenu);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    reload();
}

// Each stored row lists its id first, then one value per column. A column marked whole is
// right-aligned like the id.
void CatalogueGrid::reload()
{
    ui::guarded(m_messages, this, [&] {
        const data::Rows rows = m_table.rows();
        m_grid->setRowCount(rows.size());
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c) {
                auto* item = new QTableWidgetItem(rows[r].at(c).toString());
                if (c == 0)
                    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
                if (c == 0 || m_table.columns()[size_t(c - 1)].whole)
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                m_grid->setItem(r, c, item);
            }
        m_grid->resizeColumnsToContents();
        // Empty columns still leave room to type in them.
        for (int c = 1; c < m_grid->columnCount(); ++c)
            m_grid->setColumnWidth(c, std::max(m_grid->columnWidth(c), c == 1 ? 220 : 100));
    });
}

// The new row's id cell is empty and locked. The editor opens on the first data column, and the
// row is not stored until it is saved.
void CatalogueGrid::addRow()
{
    const int row = m_grid->rowCount();
    m_grid->insertRow(row);
    auto* id = new QTableWidgetItem();
    id->setFlags(id->flags() & ~Qt::ItemIsEditable);
    m_grid->setItem(row, 0, id);
    for (int c = 1; c < m_grid->columnCount(); ++c)
        m_grid->setItem(row, c, new QTableWidgetItem());
    m_grid->setCurrentCell(row, 1);
    m_grid->setFocus();
    m_grid->editItem(m_grid->item(row, 1));
}

// With no current row there is nothing to save, which counts as success. A missing cell sends an
// empty string. An empty id cell converts to 0, which marks a new row. On a refusal the typed row
// stays as it is. For example, a new row saved as 17 shows 17, and the next Enter updates 17.
bool CatalogueGrid::saveCurrentRow()
{
    const int row = m_grid->currentRow();
    if (row < 0)
        return true;
    QStringList cells;
    for (int c = 1; c < m_grid->columnCount(); ++c)
        cells << (m_grid->item(row, c) ? m_grid->item(row, c)->text() : QString());
    const qint64 id = m_grid->item(row, 0) ? m_grid->item(row, 0)->text().toLongLong() : 0;
    ListTable::Outcome outcome;
    if (!ui::guarded(m_messages, this, [&] { outcome = m_table.save(id, cells); }))
        return false;
    if (!outcome.ok()) {
        m_messages.warning(this, outcome.refusal);
        return false;
    }
    m_grid->item(row, 0)->setText(QString::number(outcome.id));
    return true;
}

// An unsaved row has id 0 and is removed from the grid only. The grid row goes only after
// m_table.remove has returned.
void CatalogueGrid::removeCurrentRow()
{
    const int row = m_grid->currentRow();
    if (row < 0)
        return;
    const qint64 id = m_grid->item(row, 0) ? m_grid->item(row, 0)->text().toLongLong() : 0;
    if (!m_messages.destructiveQuestion(this, m_captions.confirmRemove))
        return;
    ui::guarded(m_messages, this, [&] {
        if (id != 0)
            m_table.remove(id);
        m_grid->removeRow(row);
    });
}

// The position is in viewport coordinates. Both actions work on the current row, not the row under
// the cursor.
void CatalogueGrid::showMenu(const QPoint& at)
{
    QMenu menu(this);
    menu.addAction(m_captions.add, this, &CatalogueGrid::addRow);
    menu.addAction(m_captions.remove, this, &CatalogueGrid::removeCurrentRow);
    menu.exec(m_grid->viewport()->mapToGlobal(at));
}

} // namespace nopalia::inventory
