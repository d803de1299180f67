#pragma once

#include "data/Workstation.h"
#include "ui/Messages.h"
#include "ui/RowsModel.h"

#include <QDialog>

#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QTableView;

namespace nopalia::pos {

// Who opened the product search; the opener decides what the choice does.
enum ProductSearchMode
{
    BuscaVentas = 1,              // sales screen: code box, then add or ask the quantity
    BuscaCatalogo = 3,            // product catalogue: show the product
    BuscaEtiquetasReportes = 4,   // labels and report screens: their product box
    BuscaCompras = 5,             // purchases: the purchase's code box
    BuscaComponentes = 6,         // kit components: the component code box
    BuscaCambios = 7,             // exchanges: the returned or taken product's box
    BuscaProductoSimilar = 8,     // catalogue "Producto Similar": copy its data
    BuscaMateriales = 9,          // product materials: show its materials
    BuscaOrdenesCompra = 10,      // purchase orders: the entry line with its cost
    BuscaOrdenesProduccion = 11,  // production orders: a line with quantity 1
    BuscaTraspasosAlmacenes = 12, // warehouse transfers: the product box
};

// "Buscar Productos": find a product by name, family or code and hand its
// Id back to the opener, through the choice handler and productChosen().
// Lists are read with bound parameters and limited in size.
class TFrmBuscaProductos : public QDialog
{
    Q_OBJECT
public:
    // Returns false to keep the search open.
    using ChoiceHandler = std::function<bool(qint64 id)>;

    TFrmBuscaProductos(data::Workstation& ws, ui::Messages& messages, int mode,
                       QWidget* parent = nullptr);

    int mode() const { return m_mode; }
    void setChoiceHandler(ChoiceHandler handler) { m_handler = std::move(handler); }
    std::optional<qint64> chosenId() const { return m_chosen; }

    // Chooses the product of the grid's current row.
    void choose();

signals:
    void productChosen(qint64 id, int mode);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void listByName();
    void listByCode();
    void showRows(const data::Rows& rows);

    data::Workstation& m_ws;
    ui::Messages& m_messages;
    int m_mode;
    ChoiceHandler m_handler;
    std::optional<qint64> m_chosen;
    QLineEdit* m_name;
    QComboBox* m_family;
    QLineEdit* m_code;
    QTableView* m_grid;
    ui::RowsModel* m_model;
};

} // namespace nopalia::pos
