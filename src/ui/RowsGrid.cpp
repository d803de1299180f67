#include "ui/RowsGrid.h"

#include "ui/RowsModel.h"

#include <QHeaderView>
#include <QTableView>

namespace nopalia::ui {

QTableView* makeRowsGrid(RowsModel* model, QWidget* parent)
{
    auto* grid = new QTableView(parent);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->setWordWrap(false);
    // Tab leaves the grid for the buttons instead of walking its cells and
    // moving the current row unnoticed.
    grid->setTabKeyNavigation(false);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

} // namespace nopalia::ui
