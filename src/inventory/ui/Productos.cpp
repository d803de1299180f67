/*
 * Edits the product catalogue one record at a time through ProductStore, in three modes. Browsing
 * steps between products; Adding and Modifying enable the boxes until Aceptar saves or Cancelar
 * restores. m_shown holds the record on screen, and writeForm and readForm move a ProductForm
 * between it and the controls, including the working component list m_components. Searches go out
 * through searchRequested with a mode, and the answer comes back through productChosen, which
 * routes on that mode. Buttons follow the mode and the workstation's rights, and the rights are
 * re-read whenever the window is shown or activated while browsing.
 */
#include "inventory/ui/Productos.h"

#include "data/DbError.h"
#include "data/Workstation.h"
#include "inventory/CatalogueTexts.h"
#include "inventory/ProductPicture.h"
#include "inventory/ui/Fotografia.h"
#include "ui/FileDialogs.h"
#include "ui/Messages.h"
#include "ui/NumberEdit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace nopalia::inventory {

namespace {

// Named for lookup by objectName, and not auto-default, so Enter is left to the boxes' own
// returnPressed handling.
QPushButton* button(const QString& caption, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// Sets the object name and returns the widget, so creating and naming fit in one expression.
template <class W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

// The lists are filled and the first product shown inside one guarded call, so a failed read still
// leaves an empty, usable screen. Browsing mode is set last, which applies the rights.
TFrmProductos::TFrmProductos(data::Workstation& workstation, ui::Messages& messages,
                             ui::FileDialogs& fileDialogs, QWidget* parent)
    : QWidget(parent), m_ws(workstation), m_messages(messages), m_fileDialogs(fileDialogs),
      m_store(workstation)
{
    setWindowTitle(QStringLiteral("Catálogo de Productos"));
    setAttribute(Qt::WA_DeleteOnClose);
    buildScreen();
    ui::guarded(m_messages, this, [&] {
        fillLists();
        step(ProductStore::Step::First);
    });
    setMode(Mode::Browsing);
}

void TFrmProductos::buildScreen()
{
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(buildProductPanel(), 0, Qt::AlignTop);
    layout->addWidget(buildComponentsPanel(), 1);
    // The components panel starts hidden; Componentes opens it only for a composite product.
    m_componentsPanel->hide();
}

QWidget* TFrmProductos::buildProductPanel()
{
    auto* panel = new QWidget(this);
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(0, 0, 0, 0);
    // While browsing the boxes are disabled, but the product must stay
    // readable from a step away.
    panel->setStyleSheet(QStringLiteral("QLineEdit:disabled, QComboBox:disabled, "
                                        "QCheckBox:disabled, QRadioButton:disabled "
                                        "{ color: #202020; }"));

    m_title = named(new QLabel(texts::TitleBrowsing, panel), "title");
    QFont big = m_title->font();
    big.setPointSize(big.pointSize() + 5);
    big.setBold(true);
    m_title->setFont(big);
    v->addWidget(m_title);

    auto* nav = new QHBoxLayout;
    m_inicio = button(QStringLiteral("&Inicio"), "inicio", panel);
    m_anterior = button(QStringLiteral("An&terior"), "anterior", panel);
    m_siguiente = button(QStringLiteral("&Siguiente"), "siguiente", panel);
    m_final = button(QStringLiteral("&Final"), "final", panel);
    m_buscar = button(QStringLiteral("&Buscar"), "buscar", panel);
    for (QPushButton* b : {m_inicio, m_anterior, m_siguiente, m_final})
        nav->addWidget(b);
    nav->addStretch();
    nav->addWidget(m_buscar);
    v->addLayout(nav);

    const QLocale& loc = m_ws.locale();
    auto* left = new QFormLayout;
    m_code = named(new QLabel(panel), "codigo");
    m_code->setMinimumWidth(80);
    m_nombre = named(new QLineEdit(panel), "nombre");
    m_nombre->setMaxLength(250);
    m_nombre->setMinimumWidth(320);
    m_descripcion = named(new QLineEdit(panel), "descripcion");
    m_descripcion->setMaxLength(255);
    m_codigoDeBarras = named(new QLineEdit(panel), "codigoDeBarras");
    m_codigoDeBarras->setMaxLength(255);
    m_codigoProveedor = named(new QLineEdit(panel), "codigoProveedor");
    m_codigoProveedor->setMaxLength(255);
    m_familia = named(new QComboBox(panel), "familia");
    m_proveedor = named(new QComboBox(panel), "proveedor");
    m_unidad = named(new QComboBox(panel), "unidad");
    m_grabable = named(new QCheckBox(QStringLiteral("Gravable (Causa IVA)"), panel), "grabable");
    left->addRow(QStringLiteral("Código:"), m_code);
    left->addRow(QStringLiteral("Nombre:"), m_nombre);
    left->addRow(QStringLiteral("Descripción:"), m_descripcion);
    left->addRow(QStringLiteral("Código de Barras:"), m_codigoDeBarras);
    left->addRow(QStringLiteral("Código de Proveedor:"), m_codigoProveedor);
    left->addRow(QStringLiteral("Familia:"), m_familia);
    left->addRow(QStringLiteral("Proveedor:"), m_proveedor);
    left->addRow(QStringLiteral("Unidad:"), m_unidad);
    left->addRow(QString(), m_grabable);

    auto* right = new QFormLayout;
    m_costo = named(new ui::NumberEdit(panel, loc), "costo");
    right->addRow(QStringLiteral("Costo:"), m_costo);
    // m_precios[i] holds Precio i+1 and is named precio1 to precio5.
    for (int i = 0; i < 5; ++i) {
        m_precios[size_t(i)] = new ui::NumberEdit(panel, loc);
        m_precios[size_t(i)]->setObjectName(QStringLiteral("precio%1").arg(i + 1));
        right->addRow(QStringLiteral("Precio %1:").arg(i + 1), m_precios[size_t(i)]);
    }
    m_existencia = named(new QLineEdit(panel), "existencia");
    // Stock is display only: read-only, skipped by focus and painted with the window background.
    // showRecord fills it and readForm never reads it.
    m_existencia->setReadOnly(true);
    m_existencia->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_existencia->setToolTip(texts::StockHint);
    m_existencia->setFocusPolicy(Qt::NoFocus);
    m_existencia->setStyleSheet(QStringLiteral("QLineEdit { background: palette(window); }"));
    m_minimo = named(new ui::NumberEdit(panel, loc), "minimo");
    m_maximo = named(new ui::NumberEdit(panel, loc), "maximo");
    m_ventaMinima = named(new ui::NumberEdit(panel, loc), "ventaMinima");
    right->addRow(QStringLiteral("Existencia:"), m_existencia);
    right->addRow(QStringLiteral("Mínimo:"), m_minimo);
    right->addRow(QStringLiteral("Máximo:"), m_maximo);
    right->addRow(QStringLiteral("Venta Mínima:"), m_ventaMinima);

    auto* fields = new QHBoxLayout;
    fields->addLayout(left, 3);
    fields->addSpacing(16);
    fields->addLayout(right, 2);
    v->addLayout(fields);

    m_kindBox = named(new QGroupBox(QStringLiteral("Tipo de Producto"), panel), "tipoProducto");
    m_kind = new QButtonGroup(this);
    auto* kinds = new QGridLayout(m_kindBox);
    // Button ids run 1 to 4 in kindNames order, and checkedId() is read as a ProductKind value.
    // Two buttons go on each row; for example, i = 2 puts Compuesto at row 1, column 0 with id 3.
    const char* kindNames[] = {"Unitario", "Fraccional", "Compuesto", "Insumo"};
    for (int i = 0; i < 4; ++i) {
        auto* r = new QRadioButton(QString::fromLatin1(kindNames[i]), m_kindBox);
        r->setObjectName(QStringLiteral("tipo%1").arg(i + 1));
        m_kind->addButton(r, i + 1);
        kinds->addWidget(r, i / 2, i % 2);
    }
    // A fresh screen starts as Unitario, which showEmpty and onNuevo then carry forward.
    m_kind->button(int(ProductKind::Unitario))->setChecked(true);

    m_commissionBox = named(new QGroupBox(QStringLiteral("Comisión"), panel), "comisionTipo");
    m_commissionKind = new QButtonGroup(this);
    auto* commission = new QGridLayout(m_commissionBox);
    auto* percent =
        named(new QRadioButton(QStringLiteral("Por Porcentaje"), m_commissionBox), "porPorcentaje");
    auto* amount =
        named(new QRadioButton(QStringLiteral("Por Cantidad"), m_commissionBox), "porCantidad");
    // The commission buttons take their ids from CommissionKind, and readForm stores the checked
    // one as comisionTipo.
    m_commissionKind->addButton(percent, int(CommissionKind::Percentage));
    m_commissionKind->addButton(amount, int(CommissionKind::Amount));
    percent->setChecked(true);
    m_comision = named(new ui::NumberEdit(m_commissionBox, loc), "comision");
    m_comision->setFixedWidth(110);
    commission->addWidget(percent, 0, 0);
    commission->addWidget(amount, 1, 0);
    // The amount box spans both rows beside the two options.
    commission->addWidget(m_comision, 0, 1, 2, 1, Qt::AlignVCenter | Qt::AlignLeft);
    commission->setColumnStretch(2, 1);

    auto* options = new QHBoxLayout;
    options->addWidget(m_kindBox);
    options->addWidget(m_commissionBox);
    v->addLayout(options);

    m_nuevo = button(QStringLiteral("&Nuevo"), "nuevo", panel);
    m_borrar = button(QStringLiteral("B&orrar"), "borrar", panel);
    m_modificar = button(QStringLiteral("&Modificar"), "modificar", panel);
    m_aceptar = button(QStringLiteral("&Aceptar"), "aceptar", panel);
    m_cancelar = button(QStringLiteral("&Cancelar"), "cancelar", panel);
    m_similar = button(QStringLiteral("Producto Similar"), "similar", panel);
    m_componentes = button(QStringLiteral("Com&ponentes"), "componentes", panel);
    m_almacenes = button(QStringLiteral("&Existencia en Almacenes"), "almacenes", panel);
    m_verFoto = button(QStringLiteral("Ver Fotografía"), "verFoto", panel);
    m_cambiarFoto = button(QStringLiteral("Cambiar Fotografía..."), "cambiarFoto", panel);
    auto* actions = new QHBoxLayout;
    for (QPushButton* b : {m_nuevo, m_borrar, m_modificar, m_aceptar, m_cancelar, m_similar})
        actions->addWidget(b);
    actions->addStretch();
    v->addLayout(actions);
    auto* more = new QHBoxLayout;
    for (QPushButton* b : {m_componentes, m_almacenes, m_verFoto, m_cambiarFoto})
        more->addWidget(b);
    more->addStretch();
    v->addLayout(more);
    v->addStretch();

    // setMode switches these together; the commission amount and the component entry controls are
    // switched there separately.
    m_fields = {m_nombre,     m_descripcion, m_codigoDeBarras, m_codigoProveedor, m_familia,
                m_proveedor,  m_unidad,      m_grabable,       m_costo,           m_precios[0],
                m_precios[1], m_precios[2],  m_precios[3],     m_precios[4],      m_minimo,
                m_maximo,     m_ventaMinima, m_kindBox,        m_commissionBox};

    // Enter moves on through the boxes; in the last one it saves.
    const QList<QLineEdit*> chain = {
        m_nombre,     m_descripcion, m_codigoDeBarras, m_codigoProveedor, m_costo,
        m_precios[0], m_precios[1],  m_precios[2],     m_precios[3],      m_precios[4],
        m_minimo,     m_maximo,      m_ventaMinima};
    for (QLineEdit* box : chain)
        connect(box, &QLineEdit::returnPressed, this, [this] { focusNextPrevChild(true); });
    connect(m_comision, &QLineEdit::returnPressed, this, &TFrmProductos::onAceptar);

    connect(m_inicio, &QPushButton::clicked, this, [this] { step(ProductStore::Step::First); });
    connect(m_anterior, &QPushButton::clicked, this,
            [this] { step(ProductStore::Step::Previous); });
    connect(m_siguiente, &QPushButton::clicked, this, [this] { step(ProductStore::Step::Next); });
    connect(m_final, &QPushButton::clicked, this, [this] { step(ProductStore::Step::Last); });
    // Buscar asks the outside search in ShowProduct mode; the pick returns through productChosen.
    connect(m_buscar, &QPushButton::clicked, this, [this] { emit searchRequested(ShowProduct); });
    connect(m_nuevo, &QPushButton::clicked, this, &TFrmProductos::onNuevo);
    connect(m_modificar, &QPushButton::clicked, this, &TFrmProductos::onModificar);
    connect(m_borrar, &QPushButton::clicked, this, &TFrmProductos::onBorrar);
    connect(m_aceptar, &QPushButton::clicked, this, &TFrmProductos::onAceptar);
    connect(m_cancelar, &QPushButton::clicked, this, &TFrmProductos::onCancelar);
    connect(m_similar, &QPushButton::clicked, this, [this] { emit searchRequested(CopySimilar); });
    // Componentes toggles the panel open and shut.
    connect(m_componentes, &QPushButton::clicked, this,
            [this] { setComponentsPanelOpen(!m_componentsPanel->isVisible()); });
    // Warehouse stock is requested by product id; with nothing shown the click does nothing.
    connect(m_almacenes, &QPushButton::clicked, this, [this] {
        if (m_shown)
            emit warehouseStockRequested(m_shown->id);
    });
    connect(m_verFoto, &QPushButton::clicked, this, &TFrmProductos::onVerFotografia);
    connect(m_cambiarFoto, &QPushButton::clicked, this, &TFrmProductos::onCambiarFotografia);
    // Changing the kind shows or hides Componentes, and closes the panel when the product stops
    // being composite.
    connect(m_kind, &QButtonGroup::idToggled, this, [this] { updateComponentsButton(); });
    return panel;
}

// Row 0 takes the component code with the found name beside it, row 1 the quantity with its unit
// and the Agregar and Quitar buttons, and row 2 the list. Event filters on the code box and the
// list add their key handling.
QGroupBox* TFrmProductos::buildComponentsPanel()
{
    m_componentsPanel =
        named(new QGroupBox(QStringLiteral("Componentes"), this), "panelComponentes");
    auto* g = new QGridLayout(m_componentsPanel);
    m_componentCode = named(new QLineEdit(m_componentsPanel), "componenteCodigo");
    m_componentName = named(new QLabel(m_componentsPanel), "componenteNombre");
    m_componentUnit = named(new QLabel(m_componentsPanel), "componenteUnidad");
    m_componentQty =
        named(new ui::NumberEdit(m_componentsPanel, m_ws.locale()), "componenteCantidad");
    m_addComponent = button(QStringLiteral("Agregar"), "agregarComponente", m_componentsPanel);
    m_deleteComponent = button(QStringLiteral("Quitar"), "quitarComponente", m_componentsPanel);
    g->addWidget(new QLabel(QStringLiteral("Código:"), m_componentsPanel), 0, 0);
    g->addWidget(m_componentCode, 0, 1);
    g->addWidget(m_componentName, 0, 2, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Cantidad:"), m_componentsPanel), 1, 0);
    g->addWidget(m_componentQty, 1, 1);
    g->addWidget(m_componentUnit, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_addComponent);
    buttons->addWidget(m_deleteComponent);
    g->addLayout(buttons, 1, 3);

    // Columns Código, Producto, Cantidad and Unidad mirror each Component as showComponents writes
    // it.
    m_componentModel = new QStandardItemModel(0, 4, this);
    m_componentModel->setHorizontalHeaderLabels(
        {QStringLiteral("Código"), QStringLiteral("Producto"), QStringLiteral("Cantidad"),
         QStringLiteral("Unidad")});
    m_componentGrid = named(new QTableView(m_componentsPanel), "componentes");
    m_componentGrid->setModel(m_componentModel);
    m_componentGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_componentGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_componentGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_componentGrid->verticalHeader()->setVisible(false);
    m_componentGrid->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    m_componentGrid->setWordWrap(false);
    m_componentGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_componentGrid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    g->addWidget(m_componentGrid, 2, 0, 1, 4);
    g->setColumnStretch(2, 1);

    m_componentCode->installEventFilter(this);
    m_componentGrid->installEventFilter(this);
    connect(m_componentCode, &QLineEdit::returnPressed, this,
            [this] { onComponentCodeEntered(true); });
    // Enter in the quantity box adds only when something was typed.
    connect(m_componentQty, &QLineEdit::returnPressed, this, [this] {
        if (!m_componentQty->text().trimmed().isEmpty())
            onAddComponent();
    });
    connect(m_addComponent, &QPushButton::clicked, this, &TFrmProductos::onAddComponent);
    connect(m_deleteComponent, &QPushButton::clicked, this, &TFrmProductos::onDeleteComponent);
    return m_componentsPanel;
}

// Rights are re-evaluated each time the window is shown or activated while browsing; during an
// edit the mode alone decides the buttons.
bool TFrmProductos::event(QEvent* event)
{
    if ((event->type() == QEvent::WindowActivate || event->type() == QEvent::Show) &&
        m_mode == Mode::Browsing)
        applyRights();
    return QWidget::event(event);
}

bool TFrmProductos::eventFilter(QObject* watched, QEvent* event)
{
    // Down in the code box jumps into the component list and consumes the key.
    if (watched == m_componentCode) {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down) {
            m_componentGrid->setFocus();
            return true;
        }
        if (event->type() == QEvent::FocusOut) {
            // Only the user moving away counts; a message box taking the
            // focus must not look the code up a second time.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                 reason == Qt::MouseFocusReason) &&
                m_mode != Mode::Browsing && !m_componentCode->text().trimmed().isEmpty())
                onComponentCodeEntered(false);
        }
    } else if (watched == m_componentGrid && event->type() == QEvent::KeyPress) {
        // Delete or Backspace in the list removes the current component, after confirmation, and
        // is consumed.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
            onDeleteComponent();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Fills suppliers, families and units with their ids as item data and leaves each at index -1,
// which readForm reads as no choice.
void TFrmProductos::fillLists()
{
    const struct
    {
        QComboBox* list;
        QList<ListEntry> entries;
    } lists[] = {{m_proveedor, m_store.suppliers()},
                 {m_familia, m_store.families()},
                 {m_unidad, m_store.units()}};
    for (const auto& l : lists) {
        l.list->clear();
        for (const ListEntry& e : l.entries)
            l.list->addItem(e.text, e.id);
        l.list->setCurrentIndex(-1);
    }
}

// Returns 0 while adding or when nothing is shown, because a product being added has no id yet.
qint64 TFrmProductos::currentId() const
{
    return m_mode != Mode::Adding && m_shown ? m_shown->id : 0;
}

// Moves from the shown product in the given direction. While m_only is set, the screen stays on
// that one product and every step just reloads it. If a loaded id has vanished, the walk carries
// on inward: First continues with Next, Last with Previous, and the others keep their own
// direction.
void TFrmProductos::step(ProductStore::Step direction)
{
    using Step = ProductStore::Step;
    ui::guarded(m_messages, this, [&] {
        if (m_only) {
            showNear(*m_only);
            return;
        }
        // With nothing shown, the step starts from id 0.
        const qint64 from = m_shown ? m_shown->id : 0;
        std::optional<qint64> id = m_store.stepFrom(direction, from);
        while (id) {
            if (const auto record = m_store.load(*id)) {
                showRecord(*record);
                return;
            }
            // Deleted at another register between the two reads.
            const Step onward = direction == Step::First  ? Step::Next
                                : direction == Step::Last ? Step::Previous
                                                          : direction;
            id = m_store.stepFrom(onward, *id);
        }
        if (!m_shown)
            showEmpty(); // an empty catalogue; at either end the product stays
    });
}

// Shows id if it still exists. Otherwise it leaves single-product mode and shows the next product,
// else the previous one, else an empty screen. For example, after deleting 15 it shows the first
// product after 15, or the last one before it.
void TFrmProductos::showNear(qint64 id)
{
    ui::guarded(m_messages, this, [&] {
        if (const auto record = m_store.load(id)) {
            showRecord(*record);
            return;
        }
        m_only.reset();
        m_shown.reset();
        for (const auto direction : {ProductStore::Step::Next, ProductStore::Step::Previous})
            if (const auto near = m_store.stepFrom(direction, id))
                if (const auto record = m_store.load(*near)) {
                    showRecord(*record);
                    return;
                }
        showEmpty();
    });
}

// m_fraccional is taken from the record because no box shows it, so readForm can write it back
// unchanged. Showing a record always closes the components panel.
void TFrmProductos::showRecord(const ProductRecord& record)
{
    m_shown = record;
    m_fraccional = record.fraccional;
    writeForm(ProductForm::fromRecord(record, m_ws.locale()));
    m_code->setText(QString::number(record.id));
    // Stock shows in the workstation locale with up to 12 significant digits.
    m_existencia->setText(m_ws.locale().toString(record.existencia, 'g', 12));
    setComponentsPanelOpen(false);
    updateComponentsButton();
    if (m_mode == Mode::Browsing)
        applyRights();
}

// Blanks the form but keeps the kind and commission options, because the blank ProductForm takes
// them from the checked buttons.
void TFrmProductos::showEmpty()
{
    m_shown.reset();
    m_fraccional = false;
    ProductForm blank;
    blank.tipoProducto = m_kind->checkedId();
    blank.comisionTipo = m_commissionKind->checkedId();
    writeForm(blank);
    m_code->clear();
    m_existencia->clear();
    setComponentsPanelOpen(false);
    updateComponentsButton();
}

// findData gives -1 for an id missing from the list, which leaves no selection, the same as having
// no id.
void TFrmProductos::selectById(QComboBox* list, const std::optional<qint64>& id)
{
    list->setCurrentIndex(id ? list->findData(*id) : -1);
}

void TFrmProductos::writeForm(const ProductForm& f)
{
    m_nombre->setText(f.nombre);
    m_descripcion->setText(f.descripcion);
    m_codigoDeBarras->setText(f.codigoDeBarras);
    m_codigoProveedor->setText(f.codigoProveedor);
    m_costo->setText(f.costo);
    for (size_t i = 0; i < m_precios.size(); ++i)
        m_precios[i]->setText(f.precios[i]);
    m_minimo->setText(f.minimo);
    m_maximo->setText(f.maximo);
    m_ventaMinima->setText(f.ventaMinima);
    m_comision->setText(f.comisionCant);
    selectById(m_proveedor, f.proveedor);
    selectById(m_familia, f.familia);
    selectById(m_unidad, f.unidad);
    // An id with no matching button leaves the kind as it was.
    if (QAbstractButton* kind = m_kind->button(f.tipoProducto))
        kind->setChecked(true);
    // Any comisionTipo other than Percentage is shown as Amount.
    m_commissionKind
        ->button(f.comisionTipo == int(CommissionKind::Percentage) ? int(CommissionKind::Percentage)
                                                                   : int(CommissionKind::Amount))
        ->setChecked(true);
    m_grabable->setChecked(f.grabable);
    // Long texts show from their start, not their end.
    for (QLineEdit* box : findChildren<QLineEdit*>())
        box->setCursorPosition(0);
    // The form's components replace the working list, which onAddComponent and onDeleteComponent
    // then edit until the next save or redraw.
    m_components = f.components;
    showComponents();
}

ProductForm TFrmProductos::readForm() const
{
    // Index -1 means no choice and becomes nullopt; any other index gives the item's id.
    const auto chosen = [](const QComboBox* list) -> std::optional<qint64> {
        if (list->currentIndex() < 0)
            return std::nullopt;
        return list->currentData().toLongLong();
    };
    ProductForm f;
    f.nombre = m_nombre->text();
    f.descripcion = m_descripcion->text();
    f.codigoDeBarras = m_codigoDeBarras->text();
    f.codigoProveedor = m_codigoProveedor->text();
    f.costo = m_costo->text();
    for (size_t i = 0; i < m_precios.size(); ++i)
        f.precios[i] = m_precios[i]->text();
    f.minimo = m_minimo->text();
    f.maximo = m_maximo->text();
    f.ventaMinima = m_ventaMinima->text();
    f.comisionCant = m_comision->text();
    f.proveedor = chosen(m_proveedor);
    f.familia = chosen(m_familia);
    f.unidad = chosen(m_unidad);
    f.tipoProducto = m_kind->checkedId();
    f.comisionTipo = m_commissionKind->checkedId();
    f.fraccional = m_fraccional;
    f.grabable = m_grabable->isChecked();
    f.components = m_components;
    return f;
}

// Rebuilds the grid from m_components, so grid row n is m_components[n]; onDeleteComponent relies
// on that.
void TFrmProductos::showComponents()
{
    m_componentModel->removeRows(0, m_componentModel->rowCount());
    for (const Component& c : m_components) {
        // Quantities use the workstation locale; for example, 0.25 appears as 0,25 where the
        // separator is a comma.
        auto* quantity = new QStandardItem(m_ws.locale().toString(c.cantidad, 'g', 12));
        quantity->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_componentModel->appendRow({new QStandardItem(QString::number(c.componente)),
                                     new QStandardItem(c.nombre), quantity,
                                     new QStandardItem(c.unidad)});
    }
}

void TFrmProductos::setComponentsPanelOpen(bool open)
{
    m_componentsPanel->setVisible(open);
    if (open && m_mode != Mode::Browsing)
        m_componentCode->setFocus();
}

// Componentes shows only for a composite product that is either being edited or on screen, so a
// blank browsing screen hides it even when Compuesto is checked.
void TFrmProductos::updateComponentsButton()
{
    const bool kit = m_kind->checkedId() == int(ProductKind::Compuesto) &&
                     (m_mode != Mode::Browsing || m_shown.has_value());
    m_componentes->setVisible(kit);
    if (!kit)
        setComponentsPanelOpen(false);
}

// Navigation works only while browsing. The boxes, Aceptar and Cancelar work only while editing,
// and Producto Similar is visible only while adding. Leaving edit mode hands the record buttons
// back to applyRights.
void TFrmProductos::setMode(Mode mode)
{
    m_mode = mode;
    const bool editing = mode != Mode::Browsing;
    m_title->setText(mode == Mode::Adding      ? texts::TitleAdding
                     : mode == Mode::Modifying ? texts::TitleModifying
                                               : texts::TitleBrowsing);
    for (QWidget* w : m_fields)
        w->setEnabled(editing);
    m_comision->setEnabled(editing);
    for (QPushButton* b : {m_inicio, m_anterior, m_siguiente, m_final, m_buscar})
        b->setEnabled(!editing);
    m_aceptar->setEnabled(editing);
    m_cancelar->setEnabled(editing);
    m_similar->setVisible(mode == Mode::Adding);
    for (QWidget* w :
         {static_cast<QWidget*>(m_componentCode), static_cast<QWidget*>(m_componentQty),
          static_cast<QWidget*>(m_addComponent), static_cast<QWidget*>(m_deleteComponent)})
        w->setEnabled(editing);
    if (editing) {
        for (QPushButton* b :
             {m_nuevo, m_borrar, m_modificar, m_almacenes, m_verFoto, m_cambiarFoto})
            b->setEnabled(false);
    } else {
        applyRights();
    }
    updateComponentsButton();
}

// Does nothing while editing, since setMode keeps those buttons off. Nuevo needs only
// NuevoProducto; Borrar also needs a shown product; Modificar and Cambiar Fotografía need
// ModificarProducto and a shown product.
void TFrmProductos::applyRights()
{
    if (m_mode != Mode::Browsing)
        return;
    const bool shown = m_shown.has_value();
    m_almacenes->setEnabled(shown);
    m_verFoto->setEnabled(shown);
    ui::guarded(m_messages, this, [&] {
        m_nuevo->setEnabled(m_ws.TienePermiso(data::Right::NuevoProducto));
        m_borrar->setEnabled(shown && m_ws.TienePermiso(data::Right::BorrarProducto));
        const bool modify = m_ws.TienePermiso(data::Right::ModificarProducto);
        m_modificar->setEnabled(shown && modify);
        m_cambiarFoto->setEnabled(shown && modify);
    });
}

void TFrmProductos::onNuevo()
{
    if (m_mode != Mode::Browsing)
        return;
    // Family, unit, kind and commission option stay as the product shown had
    // them: products are usually added in runs of one kind.
    ProductForm f;
    f.familia = readForm().familia;
    f.unidad = readForm().unidad;
    f.tipoProducto = m_kind->checkedId();
    f.comisionTipo = m_commissionKind->checkedId();
    // A new product starts with fraccional false; no box exposes this flag.
    m_fraccional = false;
    setMode(Mode::Adding);
    writeForm(f);
    m_code->clear();
    // Stock shows 0 for a product not yet saved.
    m_existencia->setText(m_ws.locale().toString(0));
    setComponentsPanelOpen(false);
    updateComponentsButton();
    m_nombre->setFocus();
}

void TFrmProductos::onModificar()
{
    if (m_mode != Mode::Browsing || !m_shown)
        return;
    setMode(Mode::Modifying);
    m_nombre->setFocus();
}

// Saves through add or modify. On a refusal a warning is shown and the screen stays in edit mode
// with what was typed. On success it returns to browsing and shows the saved product, or a
// neighbour if that product has gone.
void TFrmProductos::onAceptar()
{
    if (m_mode == Mode::Browsing)
        return;
    ui::guarded(m_messages, this, [&] {
        const ProductForm form = readForm();
        const SaveOutcome outcome =
            m_mode == Mode::Adding ? m_store.add(form) : m_store.modify(m_shown->id, form);
        if (!outcome.ok()) {
            m_messages.warning(this, outcome.refusal);
            return;
        }
        const qint64 saved = m_mode == Mode::Adding ? outcome.id : m_shown->id;
        // An added product is not the one searched for, so single-product mode ends and stepping
        // covers the whole catalogue again.
        if (m_mode == Mode::Adding)
            m_only.reset();
        setMode(Mode::Browsing);
        showNear(saved);
    });
}

// Drops the edits by redrawing m_shown, or a blank screen when nothing was shown; either way the
// components are restored too.
void TFrmProductos::onCancelar()
{
    if (m_mode == Mode::Browsing)
        return;
    setMode(Mode::Browsing);
    if (m_shown)
        showRecord(*m_shown);
    else
        showEmpty();
}

// After confirmation it removes the shown product. showNear then shows it again if the delete was
// refused or failed, or a neighbour if it really went.
void TFrmProductos::onBorrar()
{
    if (m_mode != Mode::Browsing || !m_shown)
        return;
    if (!m_messages.destructiveQuestion(this, texts::ConfirmDeleteProduct))
        return;
    const qint64 removed = m_shown->id;
    ui::guarded(m_messages, this, [&] {
        if (const QString refusal = m_store.remove(removed); !refusal.isEmpty()) {
            m_messages.warning(this, refusal);
            return;
        }
        m_componentes->hide();
    });
    showNear(removed);
}

// Routes a search answer by the mode that asked for it; any other mode is ignored.
void TFrmProductos::productChosen(int mode, qint64 id)
{
    switch (mode) {
    case ShowProduct:
        loadProduct(id);
        break;
    case ChooseComponent:
        setComponentCode(id);
        break;
    case CopySimilar:
        copyFromProduct(id);
        break;
    default:
        break;
    }
}

// Works only while browsing. A found product puts the screen in single-product mode on it, so the
// step buttons keep reloading it until an add ends that mode or showNear finds it gone.
void TFrmProductos::loadProduct(qint64 id)
{
    if (m_mode != Mode::Browsing)
        return;
    ui::guarded(m_messages, this, [&] {
        if (const auto record = m_store.load(id)) {
            m_only = id;
            showRecord(*record);
        }
    });
}

// Used when the search picks a component: opens the panel if needed and looks the code up as if
// Enter had been pressed.
void TFrmProductos::setComponentCode(qint64 id)
{
    if (m_mode == Mode::Browsing)
        return;
    if (!m_componentsPanel->isVisible())
        setComponentsPanelOpen(true);
    m_componentCode->setText(QString::number(id));
    onComponentCodeEntered(true);
}

// Works only while adding: copySimilar fills the current form from another product, and whatever
// it does not replace is kept.
void TFrmProductos::copyFromProduct(qint64 id)
{
    if (m_mode != Mode::Adding)
        return;
    ui::guarded(m_messages, this, [&] {
        if (const auto source = m_store.load(id)) {
            ProductForm f = readForm();
            f.copySimilar(*source, m_ws.locale());
            writeForm(f);
        }
    });
}

// Keeps the match in m_foundComponent for onAddComponent. An empty code opens the component
// search, but only when reached by Enter. A miss clears the name and unit, warns with the Enter or
// the leave wording, and selects the code.
void TFrmProductos::onComponentCodeEntered(bool byEnter)
{
    if (m_mode == Mode::Browsing)
        return;
    const QString code = m_componentCode->text().trimmed();
    if (code.isEmpty()) {
        if (byEnter)
            emit searchRequested(ChooseComponent);
        return;
    }
    if (!ui::guarded(m_messages, this, [&] { m_foundComponent = m_store.findComponent(code); }))
        return;
    if (!m_foundComponent) {
        m_componentName->clear();
        m_componentUnit->clear();
        m_messages.warning(this, byEnter ? texts::ComponentNotFoundOnEnter
                                         : texts::ComponentNotFoundOnLeave);
        m_componentCode->setFocus();
        m_componentCode->selectAll();
        return;
    }
    m_componentName->setText(m_foundComponent->nombre);
    m_componentUnit->setText(m_foundComponent->unidad);
    m_componentQty->setFocus();
}

// Looks the code up again when the last match was for a different code; for example, 12 typed
// after 7 was found. A failed or missing match stops here, and the new component goes to the top
// of the list.
void TFrmProductos::onAddComponent()
{
    if (m_mode == Mode::Browsing)
        return;
    const QString code = m_componentCode->text().trimmed();
    if (!m_foundComponent || QString::number(m_foundComponent->componente) != code) {
        onComponentCodeEntered(true);
        if (!m_foundComponent || code.isEmpty())
            return;
    }
    // quantity() gives nothing for text that does not parse, so empty, non-numeric, zero and
    // negative amounts are all refused.
    const auto quantity = m_componentQty->quantity();
    if (!quantity || *quantity <= core::Quantity()) {
        m_messages.warning(this, texts::ComponentQuantity);
        m_componentQty->setFocus();
        return;
    }
    Component c = *m_foundComponent;
    c.cantidad = quantity->toDouble();
    m_components.prepend(c);
    showComponents();
    m_foundComponent.reset();
    m_componentCode->clear();
    m_componentQty->clear();
    m_componentName->clear();
    m_componentUnit->clear();
    m_componentCode->setFocus();
}

void TFrmProductos::onDeleteComponent()
{
    if (m_mode == Mode::Browsing)
        return;
    const int row = m_componentGrid->currentIndex().row();
    // The row must index m_components, which showComponents keeps in grid order.
    if (row < 0 || row >= m_components.size())
        return;
    if (!m_messages.destructiveQuestion(this, texts::ConfirmDeleteComponent))
        return;
    m_components.removeAt(row);
    showComponents();
}

// Opens a modeless picture window for the shown product's file under the system folder; the window
// frees itself when closed.
void TFrmProductos::onVerFotografia()
{
    if (!m_shown)
        return;
    auto* picture =
        new TFrmFotografia(ProductPicture::pathFor(m_ws.CarpetaSistema(), m_shown->id), this);
    picture->show();
}

// Works only while browsing a shown product. A cancelled file dialog changes nothing, and a
// refusal from store is shown as a warning.
void TFrmProductos::onCambiarFotografia()
{
    if (m_mode != Mode::Browsing || !m_shown)
        return;
    const QString chosen =
        m_fileDialogs.openFile(this, QStringLiteral("Fotografía del Producto"),
                               QStringLiteral("Imágenes (*.jpg *.jpeg *.png *.bmp)"));
    if (chosen.isEmpty())
        return;
    const QString refusal = ProductPicture::store(chosen, m_ws.CarpetaSistema(), m_shown->id);
    if (!refusal.isEmpty())
        m_messages.warning(this, refusal);
}

} // namespace nopalia::inventory
