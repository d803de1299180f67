#pragma once

#include "purchasing/PurchaseCosting.h"
#include "purchasing/PurchaseProducts.h"

#include <QDateTime>
#include <QWidget>

#include <optional>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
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

// "Compras": captures a supplier's invoice line by line, works out each
// line's landed cost and suggested price as the charges change, and saves
// the purchase through PurchasePosting; the voucher is shown afterwards.
class TFrmCompras : public QWidget
{
    Q_OBJECT
public:
    // The product search's purchase mode.
    static constexpr int BuscaCompras = 5;
    enum Column
    {
        Margin,
        Codigo,
        Producto,
        Cantidad,
        CostoFactura,
        TotalFactura,
        CostoReal,
        PrecioVenta,
        PrecioSugerido,
        ColumnCount
    };
    static const QString CancelQuestion;
    static const QString SaveQuestion;
    static const QString FreightQuestion;
    static const QString QuantityRefused;
    static QString lowPriceQuestion(const QString& nombre);

    TFrmCompras(data::Workstation& ws, ui::Messages& messages, reports::ReportOutput& output,
                QWidget* parent = nullptr);

    // Each activation: the warehouse list again and the rights of the two
    // companion buttons.
    void FormActivate();
    // The product search's choice goes into "Clave" and is looked up.
    void productChosen(int mode, qint64 id);

    const QList<PurchaseLine>& lines() const { return m_lines; }
    QTableWidget* grid() const { return m_grid; }
    ui::NumberEdit* priceEditor() const { return m_priceEditor; }
    // The voucher of a purchase, as after saving (the reprint window's).
    void showVoucher(int compra);

signals:
    void searchRequested(int mode);
    void reprintRequested();
    void cancellationsRequested();
    void purchaseSaved(int compra);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void lookUp();
    void addLine();
    void removeLine();
    void recalculate();
    void redraw();
    void accept();
    void cancelCapture();
    void resetCapture();
    PurchaseCharges charges() const;
    void openPriceEditor(int row);
    void closePriceEditor();
    void priceEdited();
    void loadSuppliers();
    void loadWarehouses();

    data::Workstation& m_ws;
    ui::Messages& m_messages;
    reports::ReportOutput& m_output;
    QList<PurchaseLine> m_lines;
    PurchaseFigures m_figures;
    std::optional<PurchaseProduct> m_found;
    QDateTime m_opened;
    bool m_saving = false;
    int m_editorRow = -1;

    QLineEdit* m_clave;
    QLabel* m_nombre;
    ui::NumberEdit* m_cantidad;
    ui::NumberEdit* m_costo;
    ui::NumberEdit* m_flete;
    ui::NumberEdit* m_otros;
    ui::NumberEdit* m_descuento;
    ui::NumberEdit* m_iva;
    QComboBox* m_proveedor;
    ui::NumberEdit* m_documento;
    QCheckBox* m_credito;
    QDateTimeEdit* m_fecha;
    QRadioButton* m_principal;
    QRadioButton* m_almacen;
    QComboBox* m_almacenes;
    QTableWidget* m_grid;
    ui::NumberEdit* m_priceEditor;
    QLabel* m_numeroProductos;
    QLabel* m_ivaLabel;
    QLabel* m_total;
    QLabel* m_descuentoLabel;
    QPushButton* m_aceptar;
    QPushButton* m_reimpresion;
    QPushButton* m_cancelaciones;
};

} // namespace nopalia::purchasing
