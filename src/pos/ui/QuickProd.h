#pragma once

#include "data/Workstation.h"
#include "pos/QuickCatalogue.h"
#include "ui/Messages.h"

#include <QWidget>

class QLineEdit;
class QTableWidget;

namespace nopalia::pos {

// "Catálogo Rápido de Productos" (command "Ajustes"): an editable grid of
// products for quick corrections. Enter saves the changed columns of the
// row and moves down; closing records the merchandise value. The stock per
// warehouse window belongs to inventory: existenciaAlmacenesRequested()
// asks the main window for it.
class TFrmQuickPRod : public QWidget
{
    Q_OBJECT
public:
    TFrmQuickPRod(data::Workstation& ws, ui::Messages& messages, QWidget* parent = nullptr);

    // Saves the grid row (only what differs from the database's values);
    // a row that cannot be saved goes back to what it was.
    void saveRow(int row);

signals:
    void existenciaAlmacenesRequested(qint64 productId);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void fill(const data::Rows& rows);

    data::Workstation& m_ws;
    ui::Messages& m_messages;
    QuickCatalogue m_catalogue;
    QuickCatalogue::Order m_order = QuickCatalogue::Order::Familia;
    data::Rows m_rows;
    QLineEdit* m_code;
    QLineEdit* m_name;
    QTableWidget* m_grid;
};

} // namespace nopalia::pos
