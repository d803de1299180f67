#pragma once

#include "purchasing/Payables.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

namespace nopalia::data {
class Workstation;
}
namespace nopalia::reports {
class ReportOutput;
}
namespace nopalia::ui {
class Messages;
class NumberEdit;
class RowsModel;
} // namespace nopalia::ui

namespace nopalia::purchasing {

// "Cuentas por Pagar": the unpaid payables of a supplier or of all, their
// debt, partial and total payments with the printed receipt, and the
// statement. Overdue payables are painted orange.
class TFrmCuentasxPagar : public QWidget
{
    Q_OBJECT
public:
    static const QString NotAnAmount;

    TFrmCuentasxPagar(data::Workstation& ws, ui::Messages& messages, reports::ReportOutput& output,
                      QWidget* parent = nullptr);

    // Rights of the buttons, each time the screen becomes active.
    void FormActivate();
    // The list and debt again, by the supplier and "Todos" in force.
    void reload();

    QTableView* list() const { return m_list; }
    QLabel* adeudo() const { return m_adeudo; }
    ui::NumberEdit* amountBox() const { return m_cantidad; }
    void payPartially();
    void payTotal();

signals:
    void cancellationRequested();

private:
    PayableFilter filter() const;
    int selectedRow() const;
    void afterPayment(const PaymentOutcome& out);

    data::Workstation& m_ws;
    ui::Messages& m_messages;
    reports::ReportOutput& m_output;
    ui::RowsModel* m_model;
    QTableView* m_list;
    QComboBox* m_proveedor;
    QCheckBox* m_todos;
    QLabel* m_adeudo;
    QLabel* m_cantidadLabel;
    ui::NumberEdit* m_cantidad;
    QPushButton* m_parcial;
    QPushButton* m_total;
    QPushButton* m_estado;
    QPushButton* m_cancelacion;
};

} // namespace nopalia::purchasing
