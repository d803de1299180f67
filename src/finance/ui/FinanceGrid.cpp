/*
 * List helpers shared by the finance tabs. `TintedRowsModel` changes only the background role and
 * colours each row by its `tipo` value. `ListKeys` is an event filter installed on a table view;
 * it turns Enter, Delete and Backspace, plus a double click, into the two callbacks it holds.
 * `hideColumns` hides model columns by name and must be called again whenever a reload rebuilds
 * the columns.
 */
#include "finance/ui/FinanceGrid.h"

#include <QColor>
#include <QKeyEvent>
#include <QTableView>

namespace nopalia::finance {

const QColor TintedRowsModel::Retiro = QColor(255, 210, 210);
const QColor TintedRowsModel::Deposito = QColor(210, 255, 210);

QVariant TintedRowsModel::data(const QModelIndex& index, int role) const
{
    // Every role other than the background, and any invalid index, goes to the base model
    // unchanged.
    if (role != Qt::BackgroundRole || !index.isValid())
        return ui::RowsModel::data(index, role);
    const data::Row& r = row(index.row());
    // A row with no `tipo` column, or any value other than 1, gets the deposit green.
    return r.has("tipo") && r.integer("tipo") == 1 ? Retiro : Deposito;
}

// The list is the QObject parent, so this filter is deleted along with the list.
ListKeys::ListKeys(QTableView* list, std::function<void()> modify, std::function<void()> remove)
    : QObject(list), m_modify(std::move(modify)), m_remove(std::move(remove))
{
    list->installEventFilter(this);
    QObject::connect(list, &QTableView::doubleClicked, this, [this] { m_modify(); });
}

bool ListKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            m_modify();
            // Returning true consumes the key, so the view itself never receives it.
            return true;
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
            m_remove();
            return true;
        default:
            break;
        }
    }
    // Any other event goes on to the view as usual.
    return QObject::eventFilter(watched, event);
}

void hideColumns(QTableView* list, const ui::RowsModel& model, const QStringList& names)
{
    const data::Columns& columns = model.rows().columns();
    // A name that is not among the model's columns is skipped. The index is looked up on every
    // call because each reload can change the column layout.
    for (const QString& name : names)
        if (const int c = columns.indexOf(name); c >= 0)
            list->setColumnHidden(c, true);
}

} // namespace nopalia::finance
