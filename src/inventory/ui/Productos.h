#pragma once

#include "inventory/ProductRecord.h"
#include "inventory/ProductStore.h"

#include <QWidget>

#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace nopalia::data {
class Workstation;
}
namespace nopalia::ui {
class FileDialogs;
class Messages;
class NumberEdit;
} // namespace nopalia::ui

namespace nopalia::inventory {

// "Catálogo de Productos": one product at a time, with navigation, search,
// new, modify, delete, the components of kits and the picture.
//
// The product search lives above this subsystem, so the screen asks for it
// with searchRequested(mode) and takes the answer through productChosen()
// (or the slot of that mode). A kit's components are edited together with
// the product and saved with it by "&Aceptar".
class TFrmProductos : public QWidget
{
    Q_OBJECT
public:
    // The product search's modes this screen asks for.
    enum SearchMode
    {
        ShowProduct = 3,     // "&Buscar": show the product chosen
        ChooseComponent = 6, // components panel: the code of a component
        CopySimilar = 8      // "Producto Similar": copy into the new product
    };
    enum class Mode
    {
        Browsing,
        Adding,
        Modifying
    };

    TFrmProductos(data::Workstation& workstation, ui::Messages& messages,
                  ui::FileDialogs& fileDialogs, QWidget* parent = nullptr);

    Mode mode() const { return m_mode; }
    // The product shown; 0 when the catalogue is empty or a new one is typed.
    qint64 currentId() const;
    const QList<Component>& components() const { return m_components; }

public slots:
    // The search's answer, by the mode it was opened in.
    void productChosen(int mode, qint64 id);
    // Mode 3: the list becomes this one product, and it is shown.
    void loadProduct(qint64 id);
    // Mode 6: the Id goes into the component code box and is looked up.
    void setComponentCode(qint64 id);
    // Mode 8, while adding: copies the similar product's data into the boxes.
    void copyFromProduct(qint64 id);
    // Enables "&Nuevo", "B&orrar" and "&Modificar" under rights 46, 47, 48.
    void applyRights();

signals:
    // Open the product search in `mode` (SearchMode); CopySimilar is modal.
    void searchRequested(int mode);
    // Open the stock per warehouse of the product.
    void warehouseStockRequested(qint64 productId);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildScreen();
    QWidget* buildProductPanel();
    QGroupBox* buildComponentsPanel();
    void fillLists();
    // Shows the product one step from the one shown; a product deleted at
    // another register meanwhile is passed over in the same direction.
    void step(ProductStore::Step direction);
    // Shows `id`, or when it is gone the next product, else the previous.
    void showNear(qint64 id);
    void showRecord(const ProductRecord& record);
    void showEmpty();
    void writeForm(const ProductForm& form);
    ProductForm readForm() const;
    void setMode(Mode mode);
    void showComponents();
    void setComponentsPanelOpen(bool open);
    void updateComponentsButton();
    void selectById(QComboBox* list, const std::optional<qint64>& id);

    void onNuevo();
    void onModificar();
    void onBorrar();
    void onAceptar();
    void onCancelar();
    void onComponentCodeEntered(bool byEnter);
    void onAddComponent();
    void onDeleteComponent();
    void onVerFotografia();
    void onCambiarFotografia();

    data::Workstation& m_ws;
    ui::Messages& m_messages;
    ui::FileDialogs& m_fileDialogs;
    ProductStore m_store;

    Mode m_mode = Mode::Browsing;
    // Set after a product was chosen in the search: navigation stays on it.
    std::optional<qint64> m_only;
    std::optional<ProductRecord> m_shown;
    QList<Component> m_components; // as edited, newest first
    std::optional<Component> m_foundComponent;
    bool m_fraccional = false; // kept from the stored product; no box shows it

    QLabel* m_title;
    QLabel* m_code;
    QLineEdit* m_nombre;
    QLineEdit* m_descripcion;
    QLineEdit* m_codigoDeBarras;
    QLineEdit* m_codigoProveedor;
    QComboBox* m_familia;
    QComboBox* m_proveedor;
    QComboBox* m_unidad;
    ui::NumberEdit* m_costo;
    std::array<ui::NumberEdit*, 5> m_precios;
    QLineEdit* m_existencia;
    ui::NumberEdit* m_minimo;
    ui::NumberEdit* m_maximo;
    ui::NumberEdit* m_ventaMinima;
    QCheckBox* m_grabable;
    QGroupBox* m_kindBox;
    QButtonGroup* m_kind;
    QGroupBox* m_commissionBox;
    QButtonGroup* m_commissionKind;
    ui::NumberEdit* m_comision;
    QList<QWidget*> m_fields;

    QPushButton* m_inicio;
    QPushButton* m_anterior;
    QPushButton* m_siguiente;
    QPushButton* m_final;
    QPushButton* m_buscar;
    QPushButton* m_nuevo;
    QPushButton* m_borrar;
    QPushButton* m_modificar;
    QPushButton* m_aceptar;
    QPushButton* m_cancelar;
    QPushButton* m_similar;
    QPushButton* m_componentes;
    QPushButton* m_almacenes;
    QPushButton* m_verFoto;
    QPushButton* m_cambiarFoto;

    QGroupBox* m_componentsPanel;
    QLineEdit* m_componentCode;
    QLabel* m_componentName;
    QLabel* m_componentUnit;
    ui::NumberEdit* m_componentQty;
    QPushButton* m_addComponent;
    QPushButton* m_deleteComponent;
    QTableView* m_componentGrid;
    QStandardItemModel* m_componentModel;
};

} // namespace nopalia::inventory
