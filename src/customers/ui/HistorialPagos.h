#pragma once

#include <QDialog>

class QDateEdit;

namespace nopalia::data {
class Workstation;
}
namespace nopalia::reports {
class ReportOutput;
}
namespace nopalia::ui {
class Messages;
}

namespace nopalia::customers {

// "Historial de Pagos": the payments of the customer loaded on the credit
// screen between two days, previewed.
class TFrmHistorialPagos : public QDialog
{
    Q_OBJECT
public:
    TFrmHistorialPagos(data::Workstation& ws, ui::Messages& messages, reports::ReportOutput& output,
                       int cliente, QWidget* parent = nullptr);

    QDateEdit* de() const { return m_de; }
    QDateEdit* a() const { return m_a; }
    void generarReporteClick();

private:
    data::Workstation& m_ws;
    ui::Messages& m_messages;
    reports::ReportOutput& m_output;
    int m_cliente;
    QDateEdit* m_de;
    QDateEdit* m_a;
};

} // namespace nopalia::customers
