#pragma once

#include <QWidget>

class QStandardItem;
class QStandardItemModel;
class QTableView;

namespace nopalia::data {
class Workstation;
}
namespace nopalia::ui {
class Messages;
}

namespace nopalia::customers {

// "Catálogo de Plazos": the instalment plans, edited in place; a row is
// stored when its edit is committed (Enter).
class TFrmPlazos : public QWidget
{
    Q_OBJECT
public:
    TFrmPlazos(data::Workstation& ws, ui::Messages& messages, QWidget* parent = nullptr);

    QTableView* grid() const { return m_grid; }
    QStandardItemModel* model() const { return m_model; }
    void reload();
    void agregarClick();
    void borrarClick();

private:
    void store(QStandardItem* item);

    data::Workstation& m_ws;
    ui::Messages& m_messages;
    QStandardItemModel* m_model;
    QTableView* m_grid;
    bool m_loading = false;
};

} // namespace nopalia::customers
