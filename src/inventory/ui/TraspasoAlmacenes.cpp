/*
 * Runs the transfer-between-warehouses screen. The user picks an origin and a destination, each
 * either a warehouse from its list or the principal place through its check box. The user then
 * types or searches a product code, gives a quantity and appends lines to a read-only grid. Enter
 * in the code box looks the code up, or asks for a search when the box is empty, and Enter in the
 * quantity box adds the line. The found product waits in m_found until it is added or the entry is
 * cleared. Realizar Traspaso collects every grid row, hands them and both places to
 * WarehouseTransfer, reports a refusal or per-line errors, and empties the grid once a run is not
 * refused.
 */
#include "inventory/ui/TraspasoAlmacenes.h"

#include "data/Workstation.h"
#include "inventory/ProductStore.h"
#include "inventory/Warehouses.h"
#include "ui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace nopalia::inventory {

namespace {

const QString NotFound = QStringLiteral("No existe el producto");
const QString ClearQuestion = QStringLiteral("Estas seguro de querer borrar todo lo capturado?");

bool isEnter(const QKeyEvent* k)
{
    return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
}

} // namespace

TFrmTraspasoAlmacenes::TFrmTraspasoAlmacenes(data::Workstation& workstation, ui::Messages& messages,
                                             QWidget* parent)
    : QWidget(parent), m_ws(workstation), m_messages(messages)
{
    setWindowTitle(QStringLiteral("Traspaso entre Almacenes"));
    setAttribute(Qt::WA_DeleteOnClose);

    m_origen = new QComboBox(this);
    m_destino = new QComboBox(this);
    m_origenPrincipal = new QCheckBox(QStringLiteral("Principal"), this);
    m_destinoPrincipal = new QCheckBox(QStringLiteral("Principal"), this);
    // Both lists get the same warehouses, with the warehouse Id as item data so that place() can
    // read it back through currentData().
    ui::guarded(m_messages, this, [this] {
        for (const data::Row& r : Warehouses(m_ws.cnn()).list()) {
            m_origen->addItem(r.text("Almacen"), r.integer("Id"));
            m_destino->addItem(r.text("Almacen"), r.integer("Id"));
        }
    });
    // No warehouse is preselected, so place() gives nothing for a side until the user picks a
    // warehouse or checks its Principal box.
    m_origen->setCurrentIndex(-1);
    m_destino->setCurrentIndex(-1);
    // Checking Principal disables that side's list, because place() then ignores the list's
    // choice.
    connect(m_origenPrincipal, &QCheckBox::toggled, m_origen, &QWidget::setDisabled);
    connect(m_destinoPrincipal, &QCheckBox::toggled, m_destino, &QWidget::setDisabled);

    m_codigo = new QLineEdit(this);
    m_codigo->setObjectName(QStringLiteral("codigo"));
    m_nombre = new QLabel(this);
    m_cantidad = new QLineEdit(this);
    m_cantidad->setObjectName(QStringLiteral("cantidad"));
    auto* agregar = new QPushButton(QStringLiteral("Agregar"), this);
    // Key presses in both boxes go through eventFilter, which handles Enter and the Down arrow
    // before the line edits see them.
    m_codigo->installEventFilter(this);
    m_cantidad->installEventFilter(this);
    // Leaving the code box looks it up only when it holds text that differs from the last text
    // looked up. Moving focus to the quantity box after a successful lookup therefore does not
    // look the code up and warn a second time.
    connect(m_codigo, &QLineEdit::editingFinished, this, [this] {
        if (!m_codigo->text().trimmed().isEmpty() && m_codigo->text() != m_lookedUp)
            lookUpCode();
    });
    connect(agregar, &QPushButton::clicked, this, &TFrmTraspasoAlmacenes::addLine);

    // Three columns: code, name and quantity. The code cell also keeps the product id under
    // UserRole, and the quantity cell keeps the core::Quantity. realizarTraspaso reads those
    // values, not the shown text.
    m_lines = new QStandardItemModel(0, 3, this);
    m_lines->setHorizontalHeaderLabels(
        {QStringLiteral("Codigo"), QStringLiteral("Nombre"), QStringLiteral("Cantidad")});
    m_grid = new QTableView(this);
    m_grid->setModel(m_lines);
    // Rows are only appended or removed, never edited in place.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);

    auto* limpiarButton = new QPushButton(QStringLiteral("Limpiar"), this);
    auto* realizar = new QPushButton(QStringLiteral("Realizar Traspaso"), this);
    // Clearing asks first, because it drops every captured line together with the entry fields.
    connect(limpiarButton, &QPushButton::clicked, this, [this] {
        if (m_messages.question(this, ClearQuestion))
            limpiar();
    });
    connect(realizar, &QPushButton::clicked, this, &TFrmTraspasoAlmacenes::realizarTraspaso);

    auto* places = new QGridLayout;
    places->addWidget(new QLabel(QStringLiteral("Almacén Origen:"), this), 0, 0);
    places->addWidget(m_origen, 0, 1);
    places->addWidget(m_origenPrincipal, 0, 2);
    places->addWidget(new QLabel(QStringLiteral("Almacén Destino:"), this), 1, 0);
    places->addWidget(m_destino, 1, 1);
    places->addWidget(m_destinoPrincipal, 1, 2);
    places->setColumnStretch(1, 1);
    auto* entry = new QHBoxLayout;
    entry->addWidget(new QLabel(QStringLiteral("Código:"), this));
    entry->addWidget(m_codigo);
    entry->addWidget(m_nombre, 1);
    entry->addWidget(new QLabel(QStringLiteral("Cantidad:"), this));
    entry->addWidget(m_cantidad);
    entry->addWidget(agregar);
    auto* actions = new QHBoxLayout;
    actions->addStretch();
    actions->addWidget(limpiarButton);
    actions->addWidget(realizar);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(places);
    layout->addLayout(entry);
    layout->addWidget(m_grid, 1);
    layout->addLayout(actions);
    resize(720, 520);
    m_codigo->setFocus();
}

bool TFrmTraspasoAlmacenes::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses are handled; every other event goes to the base filter unchanged.
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* k = static_cast<QKeyEvent*>(event);
    if (watched == m_codigo) {
        // On an empty code box, Enter emits searchRequested so the outside search can answer
        // through productChosen. With text in the box, Enter looks the code up. The key is
        // consumed in both cases.
        if (isEnter(k)) {
            if (m_codigo->text().trimmed().isEmpty())
                emit searchRequested(SearchMode);
            else
                lookUpCode();
            return true;
        }
        // The Down arrow moves focus from the code box into the lines grid.
        if (k->key() == Qt::Key_Down) {
            m_grid->setFocus();
            return true;
        }
    } else if (watched == m_cantidad && isEnter(k)) {
        addLine();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Answers meant for other search modes are ignored. The chosen id is written into the code box as
// text, so it goes through findByCode exactly like a typed code.
void TFrmTraspasoAlmacenes::productChosen(int mode, qint64 id)
{
    if (mode != SearchMode)
        return;
    m_codigo->setText(QString::number(id));
    lookUpCode();
}

bool TFrmTraspasoAlmacenes::lookUpCode()
{
    // The text is recorded before the search, so it counts as tried even when the lookup fails.
    // editingFinished then does not retry the same text.
    m_lookedUp = m_codigo->text();
    std::optional<ProductRecord> product;
    // When the guarded query fails, the method returns false and leaves m_found and the name label
    // as they were.
    if (!ui::guarded(m_messages, this, [&] {
            product = ProductStore(m_ws.cnn()).findByCode(m_codigo->text().trimmed());
        }))
        return false;
    // An unknown code drops any earlier find, so addLine cannot append a stale product. The code
    // is left selected for retyping.
    if (!product) {
        m_found.reset();
        m_nombre->clear();
        m_messages.warning(this, NotFound);
        m_codigo->setFocus();
        m_codigo->selectAll();
        return false;
    }
    // The quantity is left empty here; addLine supplies it from the quantity box when the line is
    // appended.
    m_found = TransferLine{product->id, product->nombre, {}};
    m_nombre->setText(product->nombre);
    m_cantidad->setFocus();
    m_cantidad->selectAll();
    return true;
}

// Without a found product, this only sends focus back to the code box. The quantity text must pass
// WarehouseTransfer::lineQuantity; a rejected text warns and keeps the whole entry so it can be
// corrected.
bool TFrmTraspasoAlmacenes::addLine()
{
    if (!m_found) {
        m_codigo->setFocus();
        return false;
    }
    const auto quantity = WarehouseTransfer::lineQuantity(m_cantidad->text());
    if (!quantity) {
        m_messages.warning(this, WarehouseTransfer::NotANumber);
        m_cantidad->setFocus();
        m_cantidad->selectAll();
        return false;
    }
    // The product id is stored under UserRole as a number, so realizarTraspaso does not depend on
    // the shown text.
    auto* code = new QStandardItem(QString::number(m_found->productId));
    code->setData(m_found->productId, Qt::UserRole);
    auto* amount = new QStandardItem(quantity->toText());
    amount->setData(QVariant::fromValue(*quantity), Qt::UserRole);
    m_lines->appendRow({code, new QStandardItem(m_found->name), amount});
    // After appending, the entry is reset and focus returns to the code box for the next product.
    clearEntry();
    return true;
}

// m_lookedUp is cleared as well, so the same code can be typed again for another line and still
// trigger a lookup.
void TFrmTraspasoAlmacenes::clearEntry()
{
    m_found.reset();
    m_lookedUp.clear();
    m_codigo->clear();
    m_nombre->clear();
    m_cantidad->clear();
    m_codigo->setFocus();
}

void TFrmTraspasoAlmacenes::limpiar()
{
    // Removes every line, then resets the entry fields and the found product.
    m_lines->removeRows(0, m_lines->rowCount());
    clearEntry();
}

// Principal wins over the list. With no list choice the result is std::nullopt, which goes to
// WarehouseTransfer::run as it is.
std::optional<Place> TFrmTraspasoAlmacenes::place(QCheckBox* principal, QComboBox* list) const
{
    if (principal->isChecked())
        return Place::principal();
    if (list->currentIndex() < 0)
        return std::nullopt;
    return Place::warehouse(list->currentData().toLongLong(), list->currentText());
}

void TFrmTraspasoAlmacenes::realizarTraspaso()
{
    // Each line is rebuilt from its row: the qint64 id under UserRole in column 0, the shown name
    // in column 1, and the Quantity under UserRole in column 2.
    QList<TransferLine> lines;
    for (int r = 0; r < m_lines->rowCount(); ++r)
        lines << TransferLine{m_lines->item(r, 0)->data(Qt::UserRole).toLongLong(),
                              m_lines->item(r, 1)->text(),
                              m_lines->item(r, 2)->data(Qt::UserRole).value<core::Quantity>()};
    WarehouseTransfer::Outcome out;
    // When the guarded run fails, the method returns and the grid keeps its lines for another try.
    if (!ui::guarded(m_messages, this, [&] {
            out = WarehouseTransfer(m_ws).run(place(m_origenPrincipal, m_origen),
                                              place(m_destinoPrincipal, m_destino), lines);
        }))
        return;
    // A refusal is shown alone, and the lines stay in the grid.
    if (!out.refusal.isEmpty()) {
        m_messages.warning(this, out.refusal);
        return;
    }
    // Line errors are shown one after another, but they do not stop the Done message or the
    // clearing.
    for (const QString& e : out.lineErrors)
        m_messages.warning(this, e);
    m_messages.info(this, WarehouseTransfer::Done);
    // Moved lines left in the grid would move again on the next run.
    limpiar();
}

} // namespace nopalia::inventory
