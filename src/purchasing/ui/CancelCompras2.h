#pragma once

#include <QDialog>

class QTableView;

namespace nopalia::data {
class Workstation;
}
namespace nopalia::ui {
class Messages;
class RowsModel;
} // namespace nopalia::ui

namespace nopalia::purchasing {

// "Cancelar Compras": the purchases, newest first; "Cancelar Compra" takes
// the selected one back after asking.
class TFrmCancelCompras2 : public QDialog
{
    Q_OBJECT
public:
    TFrmCancelCompras2(data::Workstation& ws, ui::Messages& messages, QWidget* parent = nullptr);

    QTableView* list() const { return m_list; }
    void cancelSelected();

private:
    void reload();

    data::Workstation& m_ws;
    ui::Messages& m_messages;
    ui::RowsModel* m_model;
    QTableView* m_list;
};

} // namespace nopalia::purchasing
