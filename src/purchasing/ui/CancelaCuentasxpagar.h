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

// "Cancelación Pagos": every payment to suppliers, newest first;
// "Cancelar Pago" takes the selected one back and closes.
class TFrmCancelaCuentasxpagar : public QDialog
{
    Q_OBJECT
public:
    static const QString Question;

    TFrmCancelaCuentasxpagar(data::Workstation& ws, ui::Messages& messages,
                             QWidget* parent = nullptr);

    QTableView* list() const { return m_list; }
    // Read again each time the window is shown.
    void reload();
    void cancelSelected();

signals:
    void paymentCancelled();

protected:
    void showEvent(QShowEvent* event) override;

private:
    data::Workstation& m_ws;
    ui::Messages& m_messages;
    ui::RowsModel* m_model;
    QTableView* m_list;
};

} // namespace nopalia::purchasing
