#pragma once

#include "inventory/ListTable.h"

#include <QWidget>

class QTableWidget;

namespace nopalia::ui {
class Messages;
}

namespace nopalia::inventory {

// An editable grid over a small catalogue table (families, suppliers): the
// context menu adds and deletes rows, Enter saves the row being edited.
class CatalogueGrid : public QWidget
{
    Q_OBJECT
public:
    struct Captions
    {
        QString add;           // "Agregar Familia"
        QString remove;        // "Borrar Familia"
        QString confirmRemove; // the question asked before deleting
    };

    CatalogueGrid(ListTable table, ui::Messages& messages, Captions captions,
                  QWidget* parent = nullptr);

    QTableWidget* grid() const { return m_grid; }
    void reload();
    void addRow();
    void removeCurrentRow();
    // Saves the current row; false when it was refused (it stays in edit).
    bool saveCurrentRow();

private:
    void showMenu(const QPoint& at);

    ListTable m_table;
    ui::Messages& m_messages;
    Captions m_captions;
    QTableWidget* m_grid;
};

} // namespace nopalia::inventory
