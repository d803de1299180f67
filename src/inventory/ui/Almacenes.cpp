/*
 * Two Qt windows. TFrmAlmacenes edits the warehouse list in a one-column grid, and
 * TFrmExistenciasAlmacenes shows one product's per-warehouse stock rows for editing. Each keeps
 * the database Id of a row in the first cell's Qt::UserRole data, and 0 there marks a warehouse
 * not yet saved. Both save the current row when Enter is caught by the event filter and when an
 * item of the current row changes. Every database call goes through ui::guarded. Signal blockers
 * keep rows that are filled or changed from code from starting a save.
 */
#include "inventory/ui/Almacenes.h"

#include "core/Quantity.h"
#include "data/Workstation.h"
#include "inventory/Warehouses.h"
#include "ui/Messages.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace nopalia::inventory {

namespace {

bool isEnter(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    // Both the main Return key and the keypad Enter count.
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

TFrmAlmacenes::TFrmAlmacenes(data::Workstation& workstation, ui::Messages& messages,
                             QWidget* parent)
    : QWidget(parent), m_ws(workstation), m_messages(messages)
{
    setWindowTitle(QStringLiteral("Almacenes"));
    // The window is freed when closed.
    setAttribute(Qt::WA_DeleteOnClose);
    m_grid = new QTableWidget(0, 1, this);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Almacen")});
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // Lets eventFilter catch Enter on the grid.
    m_grid->installEventFilter(this);
    auto* agregar = new QPushButton(QStringLiteral("Agregar"), this);
    auto* guardar = new QPushButton(QStringLiteral("Guardar"), this);
    auto* borrar = new QPushButton(QStringLiteral("Borrar"), this);
    connect(agregar, &QPushButton::clicked, this, &TFrmAlmacenes::addRow);
    connect(guardar, &QPushButton::clicked, this, &TFrmAlmacenes::saveCurrentRow);
    connect(borrar, &QPushButton::clicked, this, &TFrmAlmacenes::removeCurrentRow);
    connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // Saves only when the edited item is on the current row.
        if (item->row() == m_grid->currentRow())
            saveCurrentRow();
    });
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {agregar, guardar, borrar})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_grid);
    resize(380, 420);
    reload();
}

void TFrmAlmacenes::reload()
{
    // Blocks itemChanged so filling the grid does not save each row.
    const QSignalBlocker block(m_grid);
    m_grid->setRowCount(0);
    ui::guarded(m_messages, this, [this] {
        for (const data::Row& r : Warehouses(m_ws.cnn()).list()) {
            const int row = m_grid->rowCount();
            m_grid->insertRow(row);
            auto* item = new QTableWidgetItem(r.text("Almacen"));
            // The warehouse Id travels with the cell and is read back when saving or deleting.
            item->setData(Qt::UserRole, r.integer("Id"));
            m_grid->setItem(row, 0, item);
        }
    });
}

void TFrmAlmacenes::addRow()
{
    // The new item has no Id, so its first save adds a warehouse; the blocker keeps the empty item
    // from saving at once.
    const QSignalBlocker block(m_grid);
    const int row = m_grid->rowCount();
    m_grid->insertRow(row);
    m_grid->setItem(row, 0, new QTableWidgetItem);
    m_grid->setCurrentCell(row, 0);
    m_grid->setFocus();
    m_grid->editItem(m_grid->item(row, 0));
}

void TFrmAlmacenes::saveCurrentRow()
{
    QTableWidgetItem* item = m_grid->item(m_grid->currentRow(), 0);
    if (!item)
        return;
    // An item with no Id data reads as 0, a warehouse not yet added.
    const qint64 id = item->data(Qt::UserRole).toLongLong();
    const QString name = item->text().trimmed();
    if (name.isEmpty())
        return; // a warehouse needs a name: the row stays in edit
    ui::guarded(m_messages, this, [&] {
        Warehouses w(m_ws.cnn());
        if (id == 0) {
            // Setting the new Id would emit itemChanged and start another save; the blocker
            // prevents it.
            const QSignalBlocker block(m_grid);
            item->setData(Qt::UserRole, w.add(name));
        } else {
            w.rename(id, name);
        }
    });
}

void TFrmAlmacenes::removeCurrentRow()
{
    QTableWidgetItem* item = m_grid->item(m_grid->currentRow(), 0);
    // Blank rows are ignored, saved or not.
    if (!item || item->text().trimmed().isEmpty())
        return;
    const qint64 id = item->data(Qt::UserRole).toLongLong();
    // A row never saved exists only in the grid, so it is just removed.
    if (id == 0) {
        m_grid->removeRow(item->row());
        return;
    }
    QString refusal;
    // Stops when the guarded call does not complete.
    if (!ui::guarded(m_messages, this,
                     [&] { refusal = Warehouses(m_ws.cnn()).removalRefusal(id); }))
        return;
    if (!refusal.isEmpty()) {
        m_messages.warning(this, refusal);
        return;
    }
    // The refusal is checked before asking, so a warehouse holding goods is never offered for
    // deletion.
    if (!m_messages.destructiveQuestion(this, Warehouses::deleteQuestion(item->text())))
        return;
    // remove checks again, because goods may arrive between the first check and the answer.
    if (!ui::guarded(m_messages, this, [&] { refusal = Warehouses(m_ws.cnn()).remove(id); }))
        return;
    if (!refusal.isEmpty())
        m_messages.warning(this, refusal);
    // Reloads whether the warehouse was deleted or refused.
    reload();
}

bool TFrmAlmacenes::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid && isEnter(event)) {
        saveCurrentRow();
        // Returning true consumes Enter, so the grid does not also handle it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

TFrmExistenciasAlmacenes::TFrmExistenciasAlmacenes(data::Workstation& workstation,
                                                   ui::Messages& messages, qint64 productId,
                                                   QWidget* parent)
    : QWidget(parent), m_ws(workstation), m_messages(messages), m_product(productId)
{
    setWindowTitle(QStringLiteral("Existencia en Almacenes"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_grid = new QTableWidget(0, 2, this);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Almacén"), QStringLiteral("Existencia")});
    m_grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_grid->installEventFilter(this);
    auto* guardar = new QPushButton(QStringLiteral("Guardar"), this);
    connect(guardar, &QPushButton::clicked, this, &TFrmExistenciasAlmacenes::saveCurrentRow);
    // A typed cell is saved when its editor closes (Enter).
    connect(m_grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (item->row() == m_grid->currentRow())
            saveCurrentRow();
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    layout->addWidget(guardar, 0, Qt::AlignRight);
    resize(380, 320);

    ui::guarded(m_messages, this, [this] {
        const QSignalBlocker block(m_grid);
        for (const data::Row& r : Warehouses(m_ws.cnn()).stockOf(m_product)) {
            const int row = m_grid->rowCount();
            m_grid->insertRow(row);
            auto* place = new QTableWidgetItem(r.text("NomAlmacen"));
            // The warehouse name cannot be edited; the Id kept is that of the stock row, not the
            // warehouse.
            place->setFlags(place->flags() & ~Qt::ItemIsEditable);
            place->setData(Qt::UserRole, r.integer("Id"));
            m_grid->setItem(row, 0, place);
            m_grid->setItem(
                row, 1,
                new QTableWidgetItem(core::Quantity::fromDouble(r.real("Existencia")).toText()));
        }
    });
    // Starts on the stock cell of the first row.
    if (m_grid->rowCount() > 0)
        m_grid->setCurrentCell(0, 1);
}

void TFrmExistenciasAlmacenes::saveCurrentRow()
{
    const int row = m_grid->currentRow();
    if (row < 0)
        return;
    // Reads the stock cell of the current row; a negative value parses here and is refused by
    // setStock.
    const auto typed = core::Quantity::fromText(m_grid->item(row, 1)->text().trimmed());
    if (!typed)
        return; // not a number: the row stays in edit
    const qint64 id = m_grid->item(row, 0)->data(Qt::UserRole).toLongLong();
    QString refusal;
    // The warning shows only when setStock returns a refusal.
    ui::guarded(m_messages, this, [&] { refusal = Warehouses(m_ws.cnn()).setStock(id, *typed); });
    if (!refusal.isEmpty())
        m_messages.warning(this, refusal);
}

bool TFrmExistenciasAlmacenes::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid && isEnter(event)) {
        saveCurrentRow();
        // Returning true consumes Enter, so the grid does not also handle it.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TFrmExistenciasAlmacenes::keyPressEvent(QKeyEvent* event)
{
    // Escape closes the window; any other key goes on to QWidget.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace nopalia::inventory
