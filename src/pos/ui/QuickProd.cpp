/*
 * An editable product grid over QuickCatalogue. A code in the code box searches by code and
 * disables the name box; otherwise a name searches by name; with both empty, the whole list is
 * shown in the order of the last clicked header. refresh replaces m_rows, and fill copies m_rows
 * into the grid. saveRow compares an edited row with m_rows and writes only the fields that
 * changed, then refreshes, or refills from m_rows when nothing was saved. Closing the window calls
 * RegistraMercancias.
 */
#include "pos/ui/QuickProd.h"

#include "data/DbError.h"

#include <QAbstractItemDelegate>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace nopalia::pos {

namespace {
// Grid columns, in the order of QuickCatalogue's result.
enum Column
{
    ColId,
    ColNombre,
    ColExistencia,
    ColPrecio,
    ColFamilia,
    ColProveedor,
    ColCosto,
    ColBarras,
    ColProveedorCodigo,
    ColumnCount
};
// One entry per Column, in the same order. Id, Familia and Proveedor cannot be edited.
const bool Editable[] = {false, true, true, true, false, false, true, true, true};
} // namespace

TFrmQuickPRod::TFrmQuickPRod(data::Workstation& ws, ui::Messages& messages, QWidget* parent)
    : QWidget(parent), m_ws(ws), m_messages(messages), m_catalogue(ws.cnn()), m_code(new QLineEdit),
      m_name(new QLineEdit), m_grid(new QTableWidget)
{
    setWindowTitle(QStringLiteral("Catálogo Rápido de Productos"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_code->setObjectName(QStringLiteral("Codigo"));
    m_name->setObjectName(QStringLiteral("Producto"));
    m_grid->setObjectName(QStringLiteral("grid"));
    auto* stock = new QPushButton(QStringLiteral("&Existencia en Almacenes"));
    stock->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Código:")));
    top->addWidget(m_code);
    top->addWidget(new QLabel(QStringLiteral("Producto:")));
    top->addWidget(m_name, 1);
    top->addWidget(stock);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);

    m_grid->setColumnCount(ColumnCount);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Producto"),
                                       QStringLiteral("Existencia"), QStringLiteral("Precio"),
                                       QStringLiteral("Familia"), QStringLiteral("Proveedor"),
                                       QStringLiteral("Costo"), QStringLiteral("Codigo De Barras"),
                                       QStringLiteral("Codigo de Proveedor")});
    m_grid->verticalHeader()->hide();
    m_grid->setColumnWidth(ColNombre, 320);
    m_grid->installEventFilter(this);
    // AnyKeyPressed lets typing over a cell start editing it.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);

    connect(m_code, &QLineEdit::textChanged, this, [this] {
        // refresh prefers the code, so the name box is disabled while a code is typed.
        m_name->setEnabled(m_code->text().isEmpty());
        refresh();
    });
    connect(m_name, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        using O = QuickCatalogue::Order;
        // Only the first six columns have an order. Clicking any header clears both boxes and
        // lists again; for example, clicking Costo keeps the previous order.
        const O orders[] = {O::Codigo, O::Producto, O::Existencia,
                            O::Precio, O::Familia,  O::Proveedor};
        if (column < int(std::size(orders)))
            m_order = orders[column];
        m_code->clear();
        m_name->clear();
        refresh();
    });
    // Enter in a cell editor commits the cell; the row is saved then.
    connect(m_grid->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget*, QAbstractItemDelegate::EndEditHint hint) {
                // Only a commit with Enter saves here; other hints, such as Tab or Escape, do not.
                if (hint != QAbstractItemDelegate::SubmitModelCache)
                    return;
                const int row = m_grid->currentRow();
                saveRow(row);
                if (row + 1 < m_grid->rowCount())
                    m_grid->setCurrentCell(row + 1, m_grid->currentColumn());
            });
    connect(stock, &QPushButton::clicked, this, [this] {
        const int row = m_grid->currentRow();
        // The Id is taken from m_rows, which matches the grid row for row.
        if (row >= 0 && row < m_rows.size())
            emit existenciaAlmacenesRequested(m_rows[row].integer("Id"));
    });
    refresh();
}

void TFrmQuickPRod::refresh()
{
    try {
        // The code is trimmed only for the empty test; listByCode gets the text as typed.
        if (!m_code->text().trimmed().isEmpty())
            fill(m_catalogue.listByCode(m_code->text()));
        else if (!m_name->text().isEmpty())
            fill(m_catalogue.listByName(m_name->text()));
        else
            fill(m_catalogue.list(m_order));
    } catch (const data::DbError& e) {
        m_messages.error(this, e.message());
    }
}

void TFrmQuickPRod::fill(const data::Rows& rows)
{
    m_rows = rows;
    // Signals are blocked while the grid is rebuilt.
    const QSignalBlocker block(m_grid);
    m_grid->setRowCount(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        const data::Row& row = rows[r];
        // Texts in Column order. Price and cost use two decimals.
        const QString texts[] = {row.text("Id"),
                                 row.text("Nombre"),
                                 core::Quantity::fromDouble(row.real("Existencia")).toText(),
                                 row.money("Precio1").toPlainString(2),
                                 row.text("Familia"),
                                 row.text("Proveedor"),
                                 row.money("Costo").toPlainString(2),
                                 row.text("CodigoDeBarras"),
                                 row.text("CodigoProveedor")};
        for (int c = 0; c < ColumnCount; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            if (!Editable[c])
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            if (c == ColExistencia || c == ColPrecio || c == ColCosto)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(r, c, item);
        }
    }
}

void TFrmQuickPRod::saveRow(int row)
{
    // Ignores a missing current row (-1) and any row past m_rows.
    if (row < 0 || row >= m_rows.size())
        return;
    const data::Row& stored = m_rows[row];
    const auto text = [&](int c) {
        // Cells are compared after trimming, so added spaces alone are no change.
        return m_grid->item(row, c)->text().trimmed();
    };
    QuickCatalogue::Changes c;
    bool valid = true;
    if (text(ColNombre) != stored.text("Nombre"))
        c.nombre = text(ColNombre);
    if (text(ColBarras) != stored.text("CodigoDeBarras"))
        c.codigoDeBarras = text(ColBarras);
    if (text(ColProveedorCodigo) != stored.text("CodigoProveedor"))
        c.codigoProveedor = text(ColProveedorCodigo);
    // Stock is compared as the exact quantity shown: a float column's
    // rounding noise is no change, and an unchanged stock is never written
    // over what another register sold meanwhile.
    QString typedStock = text(ColExistencia);
    // The group separator is removed first. With "," for groups, "1,250.5" becomes "1250.5". With
    // "." for groups and "," for decimals, "1.250,5" becomes "1250,5" and then "1250.5". Doing it
    // in the other order would give "12505".
    typedStock.remove(m_ws.locale().groupSeparator());
    typedStock.replace(m_ws.locale().decimalPoint(), QStringLiteral("."));
    const std::optional<core::Quantity> existencia = core::Quantity::fromText(typedStock);
    // Unreadable stock, price or cost blocks the whole row: nothing is saved and the row goes back
    // to its stored values.
    valid = valid && existencia;
    if (existencia && *existencia != core::Quantity::fromDouble(stored.real("Existencia")))
        c.existencia = *existencia;
    const auto precio = core::Money::fromText(text(ColPrecio), m_ws.locale());
    const auto costo = core::Money::fromText(text(ColCosto), m_ws.locale());
    valid = valid && precio && costo;
    if (precio && *precio != stored.money("Precio1"))
        c.precio1 = *precio;
    if (costo && *costo != stored.money("Costo"))
        c.costo = *costo;
    try {
        // After a successful save, refresh reads the rows again from the database. A false result
        // from save, no changes, or an invalid value falls through to the refill below.
        if (valid && !c.isEmpty() && m_catalogue.save(stored.integer("Id"), c)) {
            refresh();
            return;
        }
    } catch (const data::DbError& e) {
        m_messages.error(this, e.message());
    }
    // Not saved: the row shows what is stored.
    const int current = m_grid->currentRow();
    // Refilling from m_rows puts back the stored values.
    fill(m_rows);
    // The cursor returns to the same row; a missing column (-1) becomes 0.
    m_grid->setCurrentCell(current, qMax(0, m_grid->currentColumn()));
}

bool TFrmQuickPRod::eventFilter(QObject* watched, QEvent* event)
{
    // While a cell is edited its editor has the keys, not the grid.
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            const int row = m_grid->currentRow();
            const int column = m_grid->currentColumn();
            // Same save-and-move-down as a committed cell editor, for Enter pressed on the grid
            // itself.
            saveRow(row);
            if (row + 1 < m_grid->rowCount())
                m_grid->setCurrentCell(row + 1, column);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFrmQuickPRod::closeEvent(QCloseEvent* event)
{
    try {
        // Runs on every close, whether or not anything was saved. A failure is reported and the
        // close still goes ahead.
        m_ws.RegistraMercancias();
    } catch (const data::DbError& e) {
        m_messages.error(this, e.message());
    }
    event->accept();
}

} // namespace nopalia::pos
