#pragma once

#include "purchasing/PurchaseOrders.h"
#include "purchasing/PurchaseProducts.h"

#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace nopalia::data {
class Workstation;
}
namespace nopalia::reports {
class ReportOutput;
}
namespace nopalia::ui {
class Messages;
class NumberEdit;
} // namespace nopalia::ui

namespace nopalia::purchasing {

// "Ordenes de Compra": the capture shared by every workstation, edited in
// place, stored as an order of a supplier and printed.
class TFrmOrdenDeCompra : public QWidget
{
    Q_OBJECT
public:
    // The product search's order mode.
    static constexpr int BuscaOrdenesCompra = 10;
    enum Column
    {
        Cantidad,
        CodigoDeProveedor,
        Producto,
        CodigoInterno,
        CodigoDeBarras,
        Costo,
        Importe,
        ColumnCount
    };
    static const QString CancelQuestion;
    static const QString StoreQuestion;

    TFrmOrdenDeCompra(data::Workstation& ws, ui::Messages& messages, reports::ReportOutput& output,
                      QWidget* parent = nullptr);

    void productChosen(int mode, qint64 id);
    // The capture again (after "Cargar" in the history, or another
    // workstation's changes).
    void reload();

    QTableWidget* grid() const { return m_grid; }
    QLabel* numeroProductos() const { return m_numero; }
    QLabel* totalFactura() const { return m_total; }
    QComboBox* proveedor() const { return m_proveedor; }
    QLineEdit* clave() const { return m_clave; }
    ui::NumberEdit* cantidad() const { return m_cantidad; }
    void addLine();
    void store();

signals:
    void searchRequested(int mode);
    void historyRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void lookUp();
    void lineEdited(int row, int column);
    void removeLine();
    void cancelCapture();

    data::Workstation& m_ws;
    ui::Messages& m_messages;
    reports::ReportOutput& m_output;
    QList<OrderLine> m_lines;
    std::optional<PurchaseProduct> m_found;
    bool m_filling = false;

    QLineEdit* m_clave;
    QLabel* m_nombre;
    ui::NumberEdit* m_cantidad;
    ui::NumberEdit* m_costo;
    QComboBox* m_proveedor;
    QTableWidget* m_grid;
    QLabel* m_numero;
    QLabel* m_total;
};

} // namespace nopalia::purchasing
