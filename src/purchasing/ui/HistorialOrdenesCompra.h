#pragma once

#include <QDialog>

class QTableView;

namespace nopalia::data {
class Workstation;
}
namespace nopalia::reports {
class ReportOutput;
}
namespace nopalia::ui {
class Messages;
class RowsModel;
} // namespace nopalia::ui

namespace nopalia::purchasing {

// "Historial Órdenes de Compra": the stored orders, newest first, with the
// lines of the one selected; "Reimprimir", "Cargar" (into the capture) and
// "Borrar".
class TFrmHistorialOrdenesCompra : public QDialog
{
    Q_OBJECT
public:
    static const QString LoadQuestion;

    TFrmHistorialOrdenesCompra(data::Workstation& ws, ui::Messages& messages,
                               reports::ReportOutput& output, QWidget* parent = nullptr);

    QTableView* list() const { return m_list; }
    void reload();
    void reprint();
    void loadSelected();
    void removeSelected();

signals:
    void captureLoaded();

protected:
    void showEvent(QShowEvent* event) override;

private:
    int selected() const;
    void showLines();

    data::Workstation& m_ws;
    ui::Messages& m_messages;
    reports::ReportOutput& m_output;
    ui::RowsModel* m_orders;
    ui::RowsModel* m_lines;
    QTableView* m_list;
};

} // namespace nopalia::purchasing
