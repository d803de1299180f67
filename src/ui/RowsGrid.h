#pragma once

class QTableView;
class QWidget;

namespace nopalia::ui {

class RowsModel;

// A read-only grid over a query result: whole rows selected one at a time,
// columns sized to their contents, the last one stretched.
QTableView* makeRowsGrid(RowsModel* model, QWidget* parent);

} // namespace nopalia::ui
