#pragma once

#include <QDialog>

class QDateEdit;
class QLabel;
class QLineEdit;

namespace nopalia::data {
class Workstation;
}
namespace nopalia::ui {
class Messages;
class NumberEdit;
} // namespace nopalia::ui

namespace nopalia::customers {

// "Agregar Saldos": an opening balance for the customer shown on the
// customers screen. Its due date follows the customer's credit days, so it
// is shown rather than chosen.
class TFrmAgregarSaldos : public QDialog
{
    Q_OBJECT
public:
    TFrmAgregarSaldos(data::Workstation& ws, ui::Messages& messages, int cliente,
                      QWidget* parent = nullptr);

    QLineEdit* documento() const { return m_documento; }
    ui::NumberEdit* cantidad() const { return m_cantidad; }
    QDateEdit* fecha() const { return m_fecha; }
    void guardarClick();

private:
    data::Workstation& m_ws;
    ui::Messages& m_messages;
    int m_cliente;
    QLineEdit* m_documento;
    ui::NumberEdit* m_cantidad;
    QDateEdit* m_fecha;
    QLabel* m_vencimiento;
};

} // namespace nopalia::customers
