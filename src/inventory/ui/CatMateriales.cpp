/*
 * Four windows over materials. TFrmBuscaMateriales lists materials filtered by name plus category,
 * or by code alone, and passes the chosen id to a callback. TFrmCatMateriales shows one material
 * at a time and switches between browsing, adding and modifying; m_current holds the shown id and
 * m_mode gates every action. TFrmCategMateriales puts the categories in a CatalogueGrid, and
 * TFrmAsignacionMateriales edits one product's bill of materials, getting the product through
 * searchRequested and productChosen. Every database call runs inside ui::guarded, and most callers
 * return early when it reports failure. Reads build Materials from the connection, while writes
 * build it from the whole workstation.
 */
#include "inventory/ui/CatMateriales.h"

#include "data/Workstation.h"
#include "inventory/ui/CatalogueGrid.h"
#include "ui/Messages.h"
#include "ui/NumberEdit.h"
#include "ui/RowsGrid.h"
#include "ui/RowsModel.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace nopalia::inventory {

namespace {

// True for both the main Return key and the keypad Enter key.
bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Each item carries its category Id as data, so findData and currentData map between items and
// ids. With withAny, a first entry carrying 0 is added so a search can ask for no category filter.
void fillCategories(QComboBox* list, Materials& materials, bool withAny)
{
    list->clear();
    if (withAny)
        list->addItem(Materials::AnyCategory, qint64(0));
    for (const data::Row& r : materials.categories())
        list->addItem(r.text("Categoria"), r.integer("Id"));
}

} // namespace

// Typing a name or changing the category reruns the name search at once. The code search runs only
// on Enter in the code box.
TFrmBuscaMateriales::TFrmBuscaMateriales(data::Workstation& workstation, ui::Messages& messages,
                                         std::function<void(qint64)> onChosen, QWidget* parent)
    : QDialog(parent), m_ws(workstation), m_messages(messages), m_onChosen(std::move(onChosen))
{
    setWindowTitle(QStringLiteral("Buscar Materiales"));
    m_nombre = new QLineEdit(this);
    m_categoria = new QComboBox(this);
    m_codigo = new QLineEdit(this);
    // If loading fails the combo stays empty, its currentData is an invalid QVariant, and
    // toLongLong gives 0.
    ui::guarded(m_messages, this, [this] {
        Materials materials(m_ws.cnn());
        fillCategories(m_categoria, materials, true);
    });
    m_model = new ui::RowsModel(m_ws.locale(), this);
    m_model->setColumn(QStringLiteral("Id"), QStringLiteral("Código"));
    m_model->setColumn(QStringLiteral("Nombre"), QStringLiteral("Nombre"));
    m_model->setColumn(QStringLiteral("NomCategoria"), QStringLiteral("Categoría"));
    m_model->setColumn(QStringLiteral("Costo"), QStringLiteral("Costo"),
                       ui::RowsModel::Form::Money);
    m_list = ui::makeRowsGrid(m_model, this);
    // One filter on all four widgets lets eventFilter move focus between them with the arrow keys.
    for (QWidget* w : {static_cast<QWidget*>(m_nombre), static_cast<QWidget*>(m_categoria),
                       static_cast<QWidget*>(m_codigo), static_cast<QWidget*>(m_list)})
        w->installEventFilter(this);
    // Connected only after the combo is filled and the model exists, so filling the combo cannot
    // fire a search against a null model.
    connect(m_nombre, &QLineEdit::textEdited, this, &TFrmBuscaMateriales::searchByName);
    connect(m_categoria, &QComboBox::currentIndexChanged, this, &TFrmBuscaMateriales::searchByName);
    connect(m_list, &QTableView::doubleClicked, this, &TFrmBuscaMateriales::choose);

    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("Nombre"), this));
    filters->addWidget(m_nombre, 2);
    filters->addWidget(new QLabel(QStringLiteral("Código"), this));
    filters->addWidget(m_codigo, 1);
    filters->addWidget(new QLabel(QStringLiteral("Categoría"), this));
    filters->addWidget(m_categoria, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(m_list);
    resize(700, 460);
    // Fills the list on opening with every name in the "any" category.
    searchByName();
    m_nombre->setFocus();
}

// Clears the code box so the list never seems to match both a code and a name.
void TFrmBuscaMateriales::searchByName()
{
    m_codigo->clear();
    ui::guarded(m_messages, this, [this] {
        m_model->setRows(Materials(m_ws.cnn())
                             .search(m_nombre->text(), m_categoria->currentData().toLongLong()));
    });
}

// Ignores the name and category filters entirely.
void TFrmBuscaMateriales::searchByCode()
{
    ui::guarded(m_messages, this,
                [this] { m_model->setRows(Materials(m_ws.cnn()).searchByCode(m_codigo->text())); });
}

// With no current row nothing happens and the dialog stays open. The handler runs before accept(),
// so it acts while exec() is still running.
void TFrmBuscaMateriales::choose()
{
    const QModelIndex i = m_list->currentIndex();
    if (!i.isValid())
        return;
    const qint64 id = m_model->row(i.row()).integer("Id");
    if (m_onChosen)
        m_onChosen(id);
    accept();
}

// Keys are consumed, so the cursor does not move inside the boxes. From the name box, Right goes
// to the code box and Down goes to the list. In the code box, Enter runs the code search, Left
// goes back, Right goes to the category and Down goes to the list. In the category, Left goes to
// the code box. In the list, Enter chooses. Every other key goes to QDialog.
bool TFrmBuscaMateriales::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Selects the first row only when there are rows and none is current, so an earlier selection
    // is kept.
    const auto toList = [this] {
        m_list->setFocus();
        if (m_model->rowCount() > 0 && !m_list->currentIndex().isValid())
            m_list->setCurrentIndex(m_model->index(0, 0));
        return true;
    };
    if (watched == m_nombre) {
        if (key == Qt::Key_Right) {
            m_codigo->setFocus();
            return true;
        }
        if (key == Qt::Key_Down)
            return toList();
    } else if (watched == m_codigo) {
        if (isEnter(key)) {
            searchByCode();
            return true;
        }
        if (key == Qt::Key_Right) {
            m_categoria->setFocus();
            return true;
        }
        if (key == Qt::Key_Left) {
            m_nombre->setFocus();
            return true;
        }
        if (key == Qt::Key_Down)
            return toList();
    } else if (watched == m_categoria) {
        if (key == Qt::Key_Left) {
            m_codigo->setFocus();
            return true;
        }
    } else if (watched == m_list && isEnter(key)) {
        choose();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Deleted on close. Categories are loaded without the "any" entry. The window opens in Browsing
// mode showing the first material.
TFrmCatMateriales::TFrmCatMateriales(data::Workstation& workstation, ui::Messages& messages,
                                     QWidget* parent)
    : QWidget(parent), m_ws(workstation), m_messages(messages)
{
    setWindowTitle(QStringLiteral("Catálogo de Materiales"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_modeLabel = new QLabel(this);
    m_modeLabel->setObjectName(QStringLiteral("mode"));
    m_nombre = new QLineEdit(this);
    m_id = new QLabel(this);
    m_categoria = new QComboBox(this);
    m_costo = new ui::NumberEdit(this, m_ws.locale());
    m_barras = new QLineEdit(this);
    m_interno = new QLineEdit(this);
    m_extra1 = new QLineEdit(this);
    m_extra2 = new QLineEdit(this);
    m_extra3 = new QLineEdit(this);
    ui::guarded(m_messages, this, [this] {
        Materials materials(m_ws.cnn());
        fillCategories(m_categoria, materials, false);
    });
    // QComboBox selects the first item added, so this clears that choice until a record sets the
    // category.
    m_categoria->setCurrentIndex(-1);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Nombre"), m_nombre);
    form->addRow(QStringLiteral("Id"), m_id);
    form->addRow(QStringLiteral("Categoría"), m_categoria);
    form->addRow(QStringLiteral("Costo"), m_costo);
    form->addRow(QStringLiteral("Código de Barras"), m_barras);
    form->addRow(QStringLiteral("Código Interno"), m_interno);
    form->addRow(QStringLiteral("Campo Extra 1"), m_extra1);
    form->addRow(QStringLiteral("Campo Extra 2"), m_extra2);
    form->addRow(QStringLiteral("Campo Extra 3"), m_extra3);

    // The caption is UTF-8 and its & marks the Alt shortcut letter.
    const auto button = [this](const char* caption, auto slot) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    QPushButton* nuevoB = button("&Nuevo", [this] { nuevo(); });
    QPushButton* modificarB = button("&Modificar", [this] { modificar(); });
    QPushButton* borrarB = button("B&orrar", [this] { borrar(); });
    QPushButton* inicio = button("&Inicio", [this] { go(Materials::Step::First); });
    QPushButton* anterior = button("An&terior", [this] { go(Materials::Step::Previous); });
    QPushButton* siguiente = button("&Siguiente", [this] { go(Materials::Step::Next); });
    QPushButton* finalB = button("&Final", [this] { go(Materials::Step::Last); });
    // The dialog lives on the stack and exec() blocks. Because Buscar is a browse button, setMode
    // disables it while editing, so a chosen material never overwrites unsaved fields.
    QPushButton* buscarB = button("&Buscar", [this] {
        TFrmBuscaMateriales search(
            m_ws, m_messages, [this](qint64 id) { showMaterial(id); }, this);
        search.exec();
    });
    QPushButton* aceptarB = button("&Aceptar", [this] { aceptar(); });
    QPushButton* cancelarB = button("&Cancelar", [this] { cancelar(); });
    // setMode enables these two groups in opposite states.
    m_browseButtons = {nuevoB, modificarB, borrarB, inicio, anterior, siguiente, finalB, buscarB};
    m_editButtons = {aceptarB, cancelarB};

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : m_browseButtons + m_editButtons)
        buttons->addWidget(b);
    auto* top = new QHBoxLayout;
    top->addLayout(form, 1);
    top->addWidget(m_modeLabel, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    resize(760, 380);
    // setMode sets the enabled state of the fields and buttons, and go then loads the first
    // material, since it acts only while Browsing.
    setMode(Mode::Browsing);
    go(Materials::Step::First);
}

// The fields are editable only while adding or modifying. The browse buttons work only while
// browsing, and the edit buttons the other way round. The Id label is left out because it is never
// typed into.
void TFrmCatMateriales::setMode(Mode mode)
{
    m_mode = mode;
    const bool editing = mode != Mode::Browsing;
    for (QWidget* w : {static_cast<QWidget*>(m_nombre), static_cast<QWidget*>(m_categoria),
                       static_cast<QWidget*>(m_costo), static_cast<QWidget*>(m_barras),
                       static_cast<QWidget*>(m_interno), static_cast<QWidget*>(m_extra1),
                       static_cast<QWidget*>(m_extra2), static_cast<QWidget*>(m_extra3)})
        w->setEnabled(editing);
    for (QPushButton* b : m_browseButtons)
        b->setEnabled(!editing);
    for (QPushButton* b : m_editButtons)
        b->setEnabled(editing);
    m_modeLabel->setText(mode == Mode::Adding      ? QStringLiteral("Agregando")
                         : mode == Mode::Modifying ? QStringLiteral("Modificando")
                                                   : QStringLiteral("Consultando"));
}

// An empty optional shows a default MaterialRecord, which replaces m_current too. If the record's
// category is missing from the combo, findData gives -1 and no category is selected. The cost is
// set only for a real record, so a blank form shows an empty cost box rather than a formatted
// default amount.
void TFrmCatMateriales::showRecord(const std::optional<MaterialRecord>& m)
{
    const MaterialRecord r = m.value_or(MaterialRecord{});
    m_current = r.id;
    m_nombre->setText(r.nombre);
    m_id->setText(r.id ? QString::number(r.id) : QString());
    m_categoria->setCurrentIndex(m_categoria->findData(r.categoria));
    if (m)
        m_costo->setMoney(r.costo);
    else
        m_costo->clear();
    m_barras->setText(r.codigoDeBarras);
    m_interno->setText(r.codigoInterno);
    m_extra1->setText(r.campoExtra1);
    m_extra2->setText(r.campoExtra2);
    m_extra3->setText(r.campoExtra3);
}

// Ignored while editing. A failed query leaves the display as it is.
void TFrmCatMateriales::go(Materials::Step step)
{
    if (m_mode != Mode::Browsing)
        return;
    std::optional<MaterialRecord> m;
    if (!ui::guarded(m_messages, this, [&] { m = Materials(m_ws.cnn()).step(step, m_current); }))
        return;
    // Past either end the current material stays.
    if (m || m_current == 0)
        showRecord(m);
}

// Replaces the display only when the id loads. An id that is not found, or a failed query, leaves
// the form unchanged. Unlike go, it does not check the mode.
void TFrmCatMateriales::showMaterial(qint64 id)
{
    std::optional<MaterialRecord> m;
    if (ui::guarded(m_messages, this, [&] { m = Materials(m_ws.cnn()).load(id); }) && m)
        showRecord(m);
}

// Blanking the form also replaces m_current, so cancelar then goes by the default record's id, not
// by the material shown before.
void TFrmCatMateriales::nuevo()
{
    if (m_mode != Mode::Browsing)
        return;
    showRecord(std::nullopt);
    setMode(Mode::Adding);
    m_nombre->setFocus();
}

// Needs a shown material.
void TFrmCatMateriales::modificar()
{
    if (m_mode != Mode::Browsing || m_current == 0)
        return;
    setMode(Mode::Modifying);
    m_nombre->setFocus();
}

// Adding sends id 0 and modifying sends m_current. An empty cost box saves a default Money, and no
// category selected gives currentData 0. A failed save or an id of 0 keeps the window in edit mode
// with the typed values. On success the stored record is reloaded by its returned id.
void TFrmCatMateriales::aceptar()
{
    if (m_mode == Mode::Browsing)
        return;
    MaterialRecord r;
    r.id = m_mode == Mode::Adding ? 0 : m_current;
    r.nombre = m_nombre->text();
    r.categoria = m_categoria->currentData().toLongLong();
    r.costo = m_costo->money().value_or(core::Money());
    r.codigoDeBarras = m_barras->text();
    r.codigoInterno = m_interno->text();
    r.campoExtra1 = m_extra1->text();
    r.campoExtra2 = m_extra2->text();
    r.campoExtra3 = m_extra3->text();
    qint64 id = 0;
    if (!ui::guarded(m_messages, this, [&] { id = Materials(m_ws).save(r); }))
        return;
    if (id == 0) {
        m_messages.warning(this, data::Workstation::SinPermiso);
        return;
    }
    setMode(Mode::Browsing);
    showMaterial(id);
}

// Drops the edits by reloading the stored record, or the first material when no id was kept, as
// after nuevo.
void TFrmCatMateriales::cancelar()
{
    if (m_mode == Mode::Browsing)
        return;
    const qint64 back = m_current;
    setMode(Mode::Browsing);
    if (back != 0)
        showMaterial(back);
    else
        go(Materials::Step::First);
}

// Needs Browsing, a shown material and a confirmed question. A non-empty refusal means nothing was
// deleted, so a warning appears and the material stays shown. After deleting, the next material by
// id is shown, else the previous one, else a blank form. A failed neighbour lookup also blanks the
// form.
void TFrmCatMateriales::borrar()
{
    if (m_mode != Mode::Browsing || m_current == 0 ||
        !m_messages.destructiveQuestion(this, Materials::DeleteQuestion))
        return;
    const qint64 gone = m_current;
    QString refusal;
    if (!ui::guarded(m_messages, this, [&] { refusal = Materials(m_ws).remove(gone); }))
        return;
    if (!refusal.isEmpty()) {
        m_messages.warning(this, refusal);
        return;
    }
    std::optional<MaterialRecord> near;
    ui::guarded(m_messages, this, [&] {
        Materials materials(m_ws.cnn());
        near = materials.step(Materials::Step::Next, gone);
        if (!near)
            near = materials.step(Materials::Step::Previous, gone);
    });
    showRecord(near);
}

TFrmCategMateriales::TFrmCategMateriales(data::Workstation& workstation, ui::Messages& messages,
                                         QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Categorías Materiales"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The Agregar and Borrar captions label the grid's context menu. The buttons below call the
    // same addRow and removeCurrentRow.
    m_grid = new CatalogueGrid(
        ListTable(workstation.cnn(), QStringLiteral("Tbl_App_CategoriasMateriales"),
                  {{QStringLiteral("Categoria"), QStringLiteral("Categoría"), false, 255, false}}),
        messages,
        {QStringLiteral("Agregar"), QStringLiteral("Borrar"), Materials::DeleteCategoryQuestion},
        this);
    auto* agregar = new QPushButton(QStringLiteral("Agregar"), this);
    auto* borrar = new QPushButton(QStringLiteral("Borrar"), this);
    connect(agregar, &QPushButton::clicked, m_grid, &CatalogueGrid::addRow);
    connect(borrar, &QPushButton::clicked, m_grid, &CatalogueGrid::removeCurrentRow);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(agregar);
    buttons->addWidget(borrar);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_grid);
    resize(420, 460);
}

// Deleted on close. Only the quantity column is editable, because reload locks the first two.
// Seleccionar asks for a product through searchRequested, and the answer comes back through
// productChosen with the same mode.
TFrmAsignacionMateriales::TFrmAsignacionMateriales(data::Workstation& workstation,
                                                   ui::Messages& messages, QWidget* parent)
    : QWidget(parent), m_ws(workstation), m_messages(messages)
{
    setWindowTitle(QStringLiteral("Asignación de Materiales"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* seleccionar = new QPushButton(QStringLiteral("Seleccionar Producto"), this);
    auto* agregar = new QPushButton(QStringLiteral("Agregar"), this);
    m_borrar = new QPushButton(QStringLiteral("Borrar"), this);
    m_info = new QLabel(this);
    m_info->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_grid = new QTableWidget(0, 3, this);
    m_grid->setHorizontalHeaderLabels(
        {QStringLiteral("Material"), QStringLiteral("Nombre"), QStringLiteral("Cantidad")});
    m_grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    connect(seleccionar, &QPushButton::clicked, this, [this] { emit searchRequested(SearchMode); });
    // Without a chosen product, Agregar does nothing. The chosen material is added through
    // addMaterial.
    connect(agregar, &QPushButton::clicked, this, [this] {
        if (m_product == 0)
            return;
        TFrmBuscaMateriales search(
            m_ws, m_messages, [this](qint64 id) { addMaterial(id); }, this);
        search.exec();
    });
    connect(m_borrar, &QPushButton::clicked, this, &TFrmAsignacionMateriales::removeCurrent);
    // Fires for every cell edit the user makes. reload blocks the grid's signals, so filling the
    // grid never reaches this handler.
    connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        const auto typed = core::Quantity::fromText(item->text().trimmed());
        // After the warning, the grid is refilled on the next event-loop pass instead of inside
        // this signal, because reload's setRowCount(0) deletes the item being reported.
        if (!typed) {
            m_messages.warning(this, QStringLiteral("La cantidad debe ser un número. El cambio "
                                                    "no se guardó."));
            // The stored quantity again, not the refused text.
            QTimer::singleShot(0, this, [this] { reload(); });
            return;
        }
        // Column 0 keeps the bill row's id in UserRole. A refused or failed save leaves the typed
        // text in the cell; nothing reloads here.
        const qint64 row = m_grid->item(item->row(), 0)->data(Qt::UserRole).toLongLong();
        QString refusal;
        ui::guarded(m_messages, this,
                    [&] { refusal = Materials(m_ws).setBillQuantity(row, *typed); });
        if (!refusal.isEmpty())
            m_messages.warning(this, refusal);
    });
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {seleccionar, agregar, m_borrar})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_info);
    layout->addWidget(m_grid, 1);
    resize(640, 460);
    reload();
}

// Answers carrying any other mode are ignored.
void TFrmAsignacionMateriales::productChosen(int mode, qint64 id)
{
    if (mode != SearchMode)
        return;
    m_product = id;
    reload();
}

// addToBill returns the new bill row id, and 0 brings the SinPermiso warning. The grid reloads in
// both cases.
void TFrmAsignacionMateriales::addMaterial(qint64 materialId)
{
    if (m_product == 0)
        return;
    qint64 row = 0;
    if (!ui::guarded(m_messages, this,
                     [&] { row = Materials(m_ws).addToBill(m_product, materialId); }))
        return;
    if (row == 0)
        m_messages.warning(this, data::Workstation::SinPermiso);
    reload();
}

void TFrmAsignacionMateriales::removeCurrent()
{
    // With no current row, currentRow is -1 and item returns null, so nothing is asked.
    QTableWidgetItem* item = m_grid->item(m_grid->currentRow(), 0);
    if (!item || !m_messages.destructiveQuestion(this, Materials::RemoveFromProductQuestion))
        return;
    const qint64 row = item->data(Qt::UserRole).toLongLong();
    QString refusal;
    if (!ui::guarded(m_messages, this, [&] { refusal = Materials(m_ws).removeFromBill(row); }))
        return;
    if (!refusal.isEmpty())
        m_messages.warning(this, refusal);
    // Reloads even after a refusal, so the grid matches what is stored.
    reload();
}

void TFrmAsignacionMateriales::reload()
{
    // Held until the method returns, so inserting and setting items fires no itemChanged saves.
    const QSignalBlocker block(m_grid);
    m_grid->setRowCount(0);
    m_info->clear();
    // With no product the grid and header line stay empty.
    if (m_product != 0) {
        ui::guarded(m_messages, this, [&] {
            const data::Rows p = Materials(m_ws.cnn()).billProduct(m_product);
            // The header line comes from the first row of billProduct, and stays blank when that
            // returns nothing.
            if (!p.isEmpty())
                m_info->setText(
                    QStringLiteral("Id: %1   Nombre: %2   Familia: %3   Código de Barras: %4   "
                                   "Código de Proveedor: %5")
                        .arg(QString::number(p.first().integer("Id")), p.first().text("Nombre"),
                             p.first().text("Familia"), p.first().text("CodigoDeBarras"),
                             p.first().text("CodigoProveedor")));
            for (const data::Row& r : Materials(m_ws.cnn()).billOf(m_product)) {
                const int row = m_grid->rowCount();
                m_grid->insertRow(row);
                // Shows the material id, but stores the bill row's own Id, which every later save
                // and delete uses.
                auto* material = new QTableWidgetItem(QString::number(r.integer("Material")));
                material->setData(Qt::UserRole, r.integer("Id"));
                material->setFlags(material->flags() & ~Qt::ItemIsEditable);
                auto* name = new QTableWidgetItem(r.text("NomMaterial"));
                name->setFlags(name->flags() & ~Qt::ItemIsEditable);
                m_grid->setItem(row, 0, material);
                m_grid->setItem(row, 1, name);
                m_grid->setItem(
                    row, 2,
                    new QTableWidgetItem(core::Quantity::fromDouble(r.real("Cantidad")).toText()));
            }
        });
    }
    // Borrar works only when there is a row to remove.
    m_borrar->setEnabled(m_grid->rowCount() > 0);
}

} // namespace nopalia::inventory
