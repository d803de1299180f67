#pragma once

#include "reports/Labels.h"

#include <QAbstractTableModel>
#include <QWidget>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace nopalia::data {
class Workstation;
}
namespace nopalia::ui {
class Messages;
}

namespace nopalia::reports {

class ReportOutput;

// The label working list as a grid: every row of tbl_Tmp_etiquetas, with
// "Cantidad" edited in place and stored at once.
class LabelListModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    LabelListModel(data::Connection& db, QObject* parent = nullptr);

    void reload();
    qint64 identificador(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    data::Connection& m_db;
    data::Rows m_rows;
};

// "Etiquetas de Códigos de Barras": the list of products and how many labels
// each wants, expanded into one row per label and previewed through the
// template of the chosen kind and sheet.
class TFrmRepEtiquetasCB final : public QWidget
{
    Q_OBJECT
public:
    TFrmRepEtiquetasCB(data::Workstation& workstation, ui::Messages& messages, ReportOutput& output,
                       QWidget* parent = nullptr);

    QLineEdit* codigo() const { return m_codigo; }
    QLineEdit* cantidad() const { return m_cantidad; }
    QLabel* nombre() const { return m_nombre; }
    QLabel* total() const { return m_total; }
    QPushButton* agregar() const { return m_agregar; }
    QComboBox* porFamilia() const { return m_familias; }
    QComboBox* porProveedor() const { return m_proveedores; }
    QTableView* grid() const { return m_grid; }
    QPushButton* eliminar() const { return m_eliminar; }
    QPushButton* limpiar() const { return m_limpiar; }
    QPushButton* viewButton() const { return m_ver; }
    QPushButton* designButton() const { return m_modificar; }
    QRadioButton* productos() const { return m_productos; }
    QRadioButton* cabezera() const { return m_cabezera; }
    QRadioButton* hoja30() const { return m_hoja30; }
    QRadioButton* hoja80() const { return m_hoja80; }
    QRadioButton* codeChoice(Labels::Code code) const;
    // 0 is "NINGUNO", 1 to 5 "Precio 1" to "Precio 5".
    QRadioButton* priceChoice(int price) const;
    QCheckBox* sinIva() const { return m_sinIva; }
    Labels::Options options() const;

public slots:
    // The product search of its label mode chose `id`.
    void productChosen(int mode, qint64 id);
    void agregarClick();
    void viewClick();
    void designClick();

signals:
    // Enter on an empty "Código": the product search in `mode`.
    void searchRequested(int mode);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void lookUp();
    void addCount(int labels);
    void kindChanged();
    void loadChoices();

    data::Workstation& m_workstation;
    ui::Messages& m_messages;
    ReportOutput& m_output;
    LabelListModel* m_model = nullptr;
    std::optional<Labels::Product> m_found;
    int m_count = 0;

    QLineEdit* m_codigo;
    QLineEdit* m_cantidad;
    QLabel* m_nombre;
    QLabel* m_total;
    QPushButton* m_agregar;
    QComboBox* m_familias;
    QComboBox* m_proveedores;
    QTableView* m_grid;
    QPushButton* m_eliminar;
    QPushButton* m_limpiar;
    QPushButton* m_ver;
    QPushButton* m_modificar;
    QRadioButton* m_productos;
    QRadioButton* m_cabezera;
    QRadioButton* m_hoja30;
    QRadioButton* m_hoja80;
    QRadioButton* m_codes[3];
    QRadioButton* m_prices[6];
    QCheckBox* m_sinIva;
};

} // namespace nopalia::reports
