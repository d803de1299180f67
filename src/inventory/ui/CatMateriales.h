#pragma once

#include "inventory/Materials.h"

#include <QDialog>
#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTableWidget;

namespace nopalia::data {
class Workstation;
}
namespace nopalia::ui {
class Messages;
class NumberEdit;
class RowsModel;
} // namespace nopalia::ui

namespace nopalia::inventory {

class CatalogueGrid;

// "Buscar Materiales": materials by name and category, or by code; the one
// chosen goes to the handler and the dialog closes. Arrow keys move between
// the filters and Down into the list.
class TFrmBuscaMateriales : public QDialog
{
    Q_OBJECT
public:
    TFrmBuscaMateriales(data::Workstation& workstation, ui::Messages& messages,
                        std::function<void(qint64)> onChosen, QWidget* parent = nullptr);

    QLineEdit* nameBox() const { return m_nombre; }
    QLineEdit* codeBox() const { return m_codigo; }
    QComboBox* categoryList() const { return m_categoria; }
    QTableView* list() const { return m_list; }
    ui::RowsModel* results() const { return m_model; }
    void choose();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void searchByName();
    void searchByCode();

    data::Workstation& m_ws;
    ui::Messages& m_messages;
    std::function<void(qint64)> m_onChosen;
    QLineEdit* m_nombre;
    QComboBox* m_categoria;
    QLineEdit* m_codigo;
    ui::RowsModel* m_model;
    QTableView* m_list;
};

// "Catálogo de Materiales": one material at a time, edited in place while
// adding or modifying, walked in Id order while browsing.
class TFrmCatMateriales : public QWidget
{
    Q_OBJECT
public:
    enum class Mode
    {
        Browsing,
        Adding,
        Modifying
    };

    TFrmCatMateriales(data::Workstation& workstation, ui::Messages& messages,
                      QWidget* parent = nullptr);

    Mode mode() const { return m_mode; }
    void nuevo();
    void modificar();
    void aceptar();
    void cancelar();
    void borrar();
    void go(Materials::Step step);
    void showMaterial(qint64 id);
    QLineEdit* nameBox() const { return m_nombre; }
    qint64 currentId() const { return m_current; }

private:
    void setMode(Mode mode);
    void showRecord(const std::optional<MaterialRecord>& m);

    data::Workstation& m_ws;
    ui::Messages& m_messages;
    Mode m_mode = Mode::Browsing;
    qint64 m_current = 0;
    QLabel* m_modeLabel;
    QLineEdit* m_nombre;
    QLabel* m_id;
    QComboBox* m_categoria;
    ui::NumberEdit* m_costo;
    QLineEdit* m_barras;
    QLineEdit* m_interno;
    QLineEdit* m_extra1;
    QLineEdit* m_extra2;
    QLineEdit* m_extra3;
    QList<QPushButton*> m_browseButtons;
    QList<QPushButton*> m_editButtons;
};

// "Categorías Materiales": the material categories in a grid.
class TFrmCategMateriales : public QWidget
{
    Q_OBJECT
public:
    TFrmCategMateriales(data::Workstation& workstation, ui::Messages& messages,
                        QWidget* parent = nullptr);
    CatalogueGrid* grid() const { return m_grid; }

private:
    CatalogueGrid* m_grid;
};

// "Asignación de Materiales": a product's bill of materials. The product
// comes from the product search, asked for with searchRequested().
class TFrmAsignacionMateriales : public QWidget
{
    Q_OBJECT
public:
    static constexpr int SearchMode = 9;

    TFrmAsignacionMateriales(data::Workstation& workstation, ui::Messages& messages,
                             QWidget* parent = nullptr);

    void productChosen(int mode, qint64 id);
    void addMaterial(qint64 materialId);
    void removeCurrent();
    qint64 product() const { return m_product; }
    QTableWidget* grid() const { return m_grid; }

signals:
    void searchRequested(int mode);

private:
    void reload();

    data::Workstation& m_ws;
    ui::Messages& m_messages;
    qint64 m_product = 0;
    QLabel* m_info;
    QTableWidget* m_grid;
    QPushButton* m_borrar;
};

} // namespace nopalia::inventory
