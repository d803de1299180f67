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

namespace nopalia::customers {

// "Cancelaciones": every credit payment of every customer, newest first;
// "Cancelar" undoes the selected one and closes the dialog.
class TFrmCancelacionesCredito : public QDialog
{
    Q_OBJECT
public:
    TFrmCancelacionesCredito(data::Workstation& ws, ui::Messages& messages,
                             QWidget* parent = nullptr);

    void reload();
    void cancelarClick();
    QTableView* grid() const { return m_grid; }

private:
    data::Workstation& m_ws;
    ui::Messages& m_messages;
    ui::RowsModel* m_model;
    QTableView* m_grid;
};

} // namespace nopalia::customers
