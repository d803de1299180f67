#pragma once

#include <QDialog>

class QLabel;
class QTableView;

namespace nopalia::data {
class Workstation;
}
namespace nopalia::ui {
class RowsModel;
}

namespace nopalia::customers {

// "Historial Clientes": a customer's sales, the total bought and the lines
// of the sale selected. Read-only.
class TFrmHistorialClientes : public QDialog
{
    Q_OBJECT
public:
    TFrmHistorialClientes(data::Workstation& ws, int cliente, QWidget* parent = nullptr);

    QLabel* totalLabel() const { return m_total; }
    ui::RowsModel* salesModel() const { return m_sales; }
    ui::RowsModel* linesModel() const { return m_lines; }

private:
    void showLines();

    data::Workstation& m_ws;
    int m_cliente;
    QLabel* m_total = nullptr;
    QTableView* m_salesView = nullptr;
    ui::RowsModel* m_sales = nullptr;
    ui::RowsModel* m_lines = nullptr;
};

} // namespace nopalia::customers
