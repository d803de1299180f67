/*
 * Purchase capture screen. The user picks a product by code, or through a search window asked for
 * with searchRequested and answered in productChosen, types quantity and cost, and addLine appends
 * a PurchaseLine to m_lines. Each change to the lines or the charge boxes runs recalculate, which
 * stores PurchaseCosting's figures, and redraw, which rebuilds the grid from m_lines plus one
 * blank row. Sale prices are edited in place by a NumberEdit laid over the Precio Venta cell.
 * accept gathers a PurchaseDraft, runs PurchasePosting's checks and questions, posts it, then
 * clears the capture, shows the voucher and emits purchaseSaved.
 */
#include "purchasing/ui/Compras.h"

#include "data/FixedRows.h"
#include "data/Workstation.h"
#include "inventory/PickLists.h"
#include "purchasing/PurchaseDocuments.h"
#include "purchasing/PurchasePosting.h"
#include "purchasing/ui/ScreenParts.h"
#include "ui/Messages.h"
#include "ui/NumberEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace nopalia::purchasing {

using core::Money;
using core::Quantity;
using core::Rate;

const QString TFrmCompras::CancelQuestion =
    QStringLiteral("¿Estas seguro de querer cancelar la compra?");
const QString TFrmCompras::SaveQuestion =
    QStringLiteral("Estas seguro de querer guardar la compra?");
const QString TFrmCompras::FreightQuestion =
    QStringLiteral("Deseas guardar el total de la factura incluyendo el flete?");
const QString TFrmCompras::QuantityRefused =
    QStringLiteral("La cantidad debe de ser mayor a cero, gracias.");

// The product's name is placed in the middle of the question, one question per low-priced line.
QString TFrmCompras::lowPriceQuestion(const QString& nombre)
{
    return QStringLiteral("El precio de: ") + nombre +
           QStringLiteral(", es mas bajo que el sugerido, aun asi quieres guardar la compra?");
}

namespace {

// Charge boxes start at "0"; entry boxes such as Cantidad and Costo pass false and start empty.
ui::NumberEdit* amountBox(QWidget* parent, const QLocale& locale, bool zero = true)
{
    auto* box = new ui::NumberEdit(parent, locale);
    if (zero)
        box->setText(QStringLiteral("0"));
    return box;
}

// A percentage box read as an exact rate; empty counts as zero.
Rate rateOf(const ui::NumberEdit* box)
{
    const std::optional<Money> m = box->money();
    // The box is read as money and its raw count is rescaled from Money's scale to Rate's
    // millionths, so the number typed stays the same number with no floating-point step; no money
    // value gives a zero rate.
    return m ? Rate::fromMillionths(m->raw() * (Rate::Scale / Money::Scale)) : Rate();
}

Money amountOf(const ui::NumberEdit* box)
{
    // A box that yields no money value counts as zero.
    return box->money().value_or(Money());
}

} // namespace

TFrmCompras::TFrmCompras(data::Workstation& ws, ui::Messages& messages,
                         reports::ReportOutput& output, QWidget* parent)
    : QWidget(parent), m_ws(ws), m_messages(messages), m_output(output),
      m_opened(QDateTime::currentDateTime())
{
    setWindowTitle(QStringLiteral("Compras"));
    const QLocale& locale = ws.locale();

    m_clave = new QLineEdit(this);
    m_clave->setObjectName(QStringLiteral("Clave"));
    auto* buscar = new QPushButton(QStringLiteral("&Buscar"), this);
    m_nombre = new QLabel(this);
    m_cantidad = amountBox(this, locale, false);
    m_cantidad->setObjectName(QStringLiteral("Cantidad"));
    m_costo = amountBox(this, locale, false);
    m_costo->setObjectName(QStringLiteral("Costo"));
    auto* agregar = new QPushButton(QStringLiteral("Agregar"), this);
    m_flete = amountBox(this, locale);
    m_flete->setObjectName(QStringLiteral("Flete"));
    m_otros = amountBox(this, locale);
    m_otros->setObjectName(QStringLiteral("OtrosGastos"));
    m_descuento = amountBox(this, locale);
    m_descuento->setObjectName(QStringLiteral("Descuento"));
    m_iva = amountBox(this, locale);
    m_iva->setObjectName(QStringLiteral("IVA"));
    m_proveedor = new QComboBox(this);
    m_proveedor->setObjectName(QStringLiteral("Proveedor"));
    m_documento = amountBox(this, locale, false);
    m_documento->setObjectName(QStringLiteral("Documento"));
    m_credito = new QCheckBox(QStringLiteral("Crédito"), this);
    m_fecha = new QDateTimeEdit(m_opened, this);
    m_fecha->setCalendarPopup(true);
    m_fecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
    // Hidden until "Crédito" is checked, through the toggled connection below.
    m_fecha->setVisible(false);
    m_principal = new QRadioButton(QStringLiteral("Principal"), this);
    m_principal->setChecked(true);
    m_almacen = new QRadioButton(QStringLiteral("Almacén"), this);
    m_almacenes = new QComboBox(this);
    // Usable only while "Almacén" is checked, through the toggled connection below.
    m_almacenes->setEnabled(false);

    // The single starting row is the blank row that redraw always keeps below the lines.
    m_grid = new QTableWidget(1, ColumnCount, this);
    m_grid->setHorizontalHeaderLabels(
        {QString(), QStringLiteral("Codigo"), QStringLiteral("Producto"),
         QStringLiteral("Cantidad"), QStringLiteral("Costo Factura"),
         QStringLiteral("Total Factura"), QStringLiteral("Costo Real"),
         QStringLiteral("Precio Venta"), QStringLiteral("Precio Sugerido")});
    // Nothing is edited through the table itself; only the sale price is, through m_priceEditor.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setColumnWidth(Margin, 12);
    m_grid->horizontalHeader()->setSectionResizeMode(Producto, QHeaderView::Stretch);
    m_grid->verticalHeader()->hide();
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // A child of the viewport so the cell rectangles from visualRect can be used as its geometry
    // directly.
    m_priceEditor = new ui::NumberEdit(m_grid->viewport(), locale);
    m_priceEditor->setObjectName(QStringLiteral("PrecioVentaEditor"));
    m_priceEditor->hide();

    m_numeroProductos = new QLabel(QStringLiteral("0"), this);
    m_numeroProductos->setObjectName(QStringLiteral("NumeroProductos"));
    m_ivaLabel = new QLabel(this);
    m_ivaLabel->setObjectName(QStringLiteral("IvaTotal"));
    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("TotalFactura"));
    for (QLabel* figure : {m_ivaLabel, m_total}) {
        figure->setMinimumWidth(120);
        figure->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    m_descuentoLabel = new QLabel(this);
    m_descuentoLabel->hide();
    m_aceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    auto* cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    m_reimpresion = new QPushButton(QStringLiteral("&Reimpresión"), this);
    m_cancelaciones = new QPushButton(QStringLiteral("Ca&ncelaciones"), this);

    auto* header = new QGridLayout;
    header->addWidget(new QLabel(QStringLiteral("Proveedor"), this), 0, 0);
    header->addWidget(m_proveedor, 0, 1);
    header->addWidget(new QLabel(QStringLiteral("Documento"), this), 0, 2);
    header->addWidget(m_documento, 0, 3);
    header->addWidget(m_credito, 0, 4);
    header->addWidget(m_fecha, 0, 5);
    header->addWidget(new QLabel(QStringLiteral("Flete"), this), 1, 0);
    header->addWidget(m_flete, 1, 1);
    header->addWidget(new QLabel(QStringLiteral("Otros Gastos"), this), 1, 2);
    header->addWidget(m_otros, 1, 3);
    header->addWidget(new QLabel(QStringLiteral("Descuento"), this), 1, 4);
    header->addWidget(m_descuento, 1, 5);
    header->addWidget(new QLabel(QStringLiteral("IVA"), this), 1, 6);
    header->addWidget(m_iva, 1, 7);
    auto* destino = new QHBoxLayout;
    destino->addWidget(new QLabel(QStringLiteral("Enviar Compra A:"), this));
    destino->addWidget(m_principal);
    destino->addWidget(m_almacen);
    destino->addWidget(m_almacenes, 1);
    header->addLayout(destino, 2, 0, 1, 8);

    auto* entry = new QHBoxLayout;
    entry->addWidget(new QLabel(QStringLiteral("Clave"), this));
    entry->addWidget(m_clave);
    entry->addWidget(buscar);
    entry->addWidget(m_nombre, 1);
    entry->addWidget(new QLabel(QStringLiteral("Cantidad"), this));
    entry->addWidget(m_cantidad);
    entry->addWidget(new QLabel(QStringLiteral("Costo"), this));
    entry->addWidget(m_costo);
    entry->addWidget(agregar);

    auto* footer = new QHBoxLayout;
    footer->addWidget(new QLabel(QStringLiteral("Número Productos"), this));
    footer->addWidget(m_numeroProductos);
    footer->addStretch();
    footer->addWidget(m_descuentoLabel);
    footer->addWidget(new QLabel(QStringLiteral("IVA"), this));
    footer->addWidget(m_ivaLabel);
    footer->addWidget(new QLabel(QStringLiteral("Total Factura"), this));
    footer->addWidget(m_total);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_reimpresion);
    buttons->addWidget(m_cancelaciones);
    buttons->addStretch();
    buttons->addWidget(m_aceptar);
    buttons->addWidget(cancelar);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addLayout(entry);
    layout->addWidget(m_grid, 1);
    layout->addLayout(footer);
    layout->addLayout(buttons);

    connect(buscar, &QPushButton::clicked, this, [this] { emit searchRequested(BuscaCompras); });
    connect(agregar, &QPushButton::clicked, this, &TFrmCompras::addLine);
    // Leaving the box looks the code up only when there is text and no product has been found for
    // it yet.
    connect(m_clave, &QLineEdit::editingFinished, this, [this] {
        // The focus going to the refusal of that very look-up is not the
        // user leaving the box: one Enter, one message.
        if (!m_clave->text().isEmpty() && !m_found && !QApplication::activeModalWidget())
            lookUp();
    });
    // Any typing drops the found product, so addLine has to look the new code up.
    connect(m_clave, &QLineEdit::textEdited, this, [this] { m_found.reset(); });
    // Enter in Cantidad moves to Costo; Enter in Costo adds the line.
    connect(m_cantidad, &QLineEdit::returnPressed, m_costo, [this] {
        m_costo->setFocus();
        m_costo->selectAll();
    });
    connect(m_costo, &QLineEdit::returnPressed, this, &TFrmCompras::addLine);
    // Every text change, including the setText calls in addLine and resetCapture, recomputes the
    // figures.
    for (ui::NumberEdit* box : {m_flete, m_otros, m_descuento, m_iva})
        connect(box, &QLineEdit::textChanged, this, &TFrmCompras::recalculate);
    connect(m_credito, &QCheckBox::toggled, m_fecha, &QWidget::setVisible);
    connect(m_almacen, &QRadioButton::toggled, m_almacenes, &QWidget::setEnabled);
    connect(m_aceptar, &QPushButton::clicked, this, &TFrmCompras::accept);
    connect(cancelar, &QPushButton::clicked, this, &TFrmCompras::cancelCapture);
    connect(m_reimpresion, &QPushButton::clicked, this, &TFrmCompras::reprintRequested);
    connect(m_cancelaciones, &QPushButton::clicked, this, &TFrmCompras::cancellationsRequested);
    // The first argument is the new current row; moving to a line opens the price editor on it,
    // and moving to the blank row closes it.
    connect(m_grid, &QTableWidget::currentCellChanged, this,
            [this](int row) { openPriceEditor(row); });
    connect(m_grid, &QTableWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        QAction* borrar = menu.addAction(QStringLiteral("Borrar Linea"));
        if (menu.exec(m_grid->viewport()->mapToGlobal(at)) == borrar)
            removeLine();
    });
    // Scrolling moves the cell away from the editor's fixed geometry, so the editor is closed
    // instead.
    connect(m_grid->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &TFrmCompras::closePriceEditor);
    connect(m_grid->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &TFrmCompras::closePriceEditor);
    // textEdited fires only for user edits, so the setText in openPriceEditor does not write a
    // price back.
    connect(m_priceEditor, &QLineEdit::textEdited, this, &TFrmCompras::priceEdited);
    // Key presses in these two boxes are handled in eventFilter.
    m_clave->installEventFilter(this);
    m_priceEditor->installEventFilter(this);

    // Suppliers are read only here; warehouses are read again on each FormActivate.
    ui::guarded(m_messages, this, [this] {
        loadSuppliers();
        loadWarehouses();
    });
    // The first redraw shows the blank row and a product count of zero.
    redraw();
}

void TFrmCompras::loadSuppliers()
{
    m_proveedor->clear();
    for (const inventory::Choice& c : inventory::PickLists(m_ws.cnn()).suppliers())
        m_proveedor->addItem(c.name, int(c.id));
    // No supplier is preselected, so draft.proveedor stays unset until the user picks one.
    m_proveedor->setCurrentIndex(-1);
}

void TFrmCompras::loadWarehouses()
{
    // The chosen warehouse is kept across the reload by its Id; if it is gone findData gives -1
    // and none is chosen.
    const QVariant chosen = m_almacenes->currentData();
    m_almacenes->clear();
    for (const inventory::Choice& c : inventory::PickLists(m_ws.cnn()).warehouses())
        m_almacenes->addItem(c.name, int(c.id));
    m_almacenes->setCurrentIndex(chosen.isValid() ? m_almacenes->findData(chosen) : -1);
}

void TFrmCompras::FormActivate()
{
    ui::guarded(m_messages, this, [this] {
        loadWarehouses();
        // Rights are checked on each activation, so a change shows the next time the screen is
        // activated.
        m_reimpresion->setEnabled(m_ws.TienePermiso(data::Right::ReimpresionesDeCompras));
        m_cancelaciones->setEnabled(m_ws.TienePermiso(data::Right::CancelacionesDeCompras));
    });
}

void TFrmCompras::productChosen(int mode, qint64 id)
{
    // The search window serves several modes; only answers for BuscaCompras belong to this screen.
    if (mode != BuscaCompras)
        return;
    m_clave->setText(QString::number(id));
    lookUp();
}

void TFrmCompras::lookUp()
{
    ui::guarded(m_messages, this, [this] {
        // m_found keeps what the look-up returned; addLine requires it, and typing in Clave clears
        // it.
        m_found =
            lookUpProduct(m_ws.cnn(), m_messages, this, {m_clave, m_nombre, m_costo, m_cantidad});
    });
}

void TFrmCompras::addLine()
{
    // When neither Enter nor leaving the box looked the code up, "Agregar" does it now; an empty
    // code or a failed look-up stops here.
    if (!m_found) {
        if (!m_clave->text().isEmpty())
            lookUp();
        if (!m_found)
            return;
    }
    // An empty or unreadable quantity counts as zero, so it is refused like zero or a negative
    // one.
    const Quantity cantidad = m_cantidad->quantity().value_or(Quantity());
    if (cantidad <= Quantity()) {
        m_messages.warning(this, QuantityRefused);
        m_cantidad->setFocus();
        m_cantidad->selectAll();
        return;
    }
    // Filling blank charge boxes fires textChanged, so recalculate runs for each box changed
    // before the line is added.
    for (ui::NumberEdit* box : {m_flete, m_otros, m_iva, m_descuento})
        if (box->text().isEmpty())
            box->setText(QStringLiteral("0"));
    // The cost comes from the Costo box, zero when blank; the price and family percentage come
    // from the found product.
    m_lines << PurchaseLine::added(m_found->id, m_found->nombre, cantidad, amountOf(m_costo),
                                   m_found->precio1, m_found->porcentaje, m_found->tipoProducto);
    recalculate();
    // The current cell moves to the blank row after the new line, e.g. row 3 with three lines,
    // which is outside the lines and so leaves no price being edited.
    m_grid->setCurrentCell(int(m_lines.size()), Codigo);
    closePriceEditor();
    // The entry boxes are cleared and focus returns to Clave for the next product.
    m_found.reset();
    m_clave->clear();
    m_costo->clear();
    m_cantidad->clear();
    m_nombre->clear();
    m_clave->setFocus();
}

void TFrmCompras::removeLine()
{
    const int row = m_grid->currentRow();
    // No selection or the blank row is ignored.
    if (row < 0 || row >= m_lines.size())
        return;
    // Closed first so m_editorRow never points at a line that the removal shifts.
    closePriceEditor();
    m_lines.removeAt(row);
    recalculate();
}

PurchaseCharges TFrmCompras::charges() const
{
    return {amountOf(m_flete), amountOf(m_otros), rateOf(m_descuento), rateOf(m_iva)};
}

void TFrmCompras::recalculate()
{
    // PurchaseCosting receives the lines and the current charges; its figures are kept in
    // m_figures for redraw.
    m_figures = PurchaseCosting::recalculate(m_lines, charges());
    redraw();
}

void TFrmCompras::redraw()
{
    const QLocale& locale = m_ws.locale();
    // Blocking the grid's signals keeps the row count change and new items from firing
    // currentCellChanged and reopening the editor.
    const QSignalBlocker block(m_grid);
    m_grid->setRowCount(int(m_lines.size()) + 1);
    auto cell = [this](int row, int column, const QString& text) {
        auto* item = new QTableWidgetItem(text);
        // Columns from Cantidad onward in the enum are numbers and sit to the right.
        if (column >= Cantidad)
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_grid->setItem(row, column, item);
    };
    for (int row = 0; row < m_lines.size(); ++row) {
        const PurchaseLine& l = m_lines[row];
        cell(row, Margin, QString());
        cell(row, Codigo, QString::number(l.codigo));
        cell(row, Producto, l.nombre);
        cell(row, Cantidad, l.cantidad.toText());
        cell(row, CostoFactura, l.costoFactura.format(locale));
        cell(row, TotalFactura, l.totalFactura.format(locale));
        cell(row, CostoReal, l.costoReal.format(locale));
        cell(row, PrecioVenta, l.precioVenta.format(locale));
        cell(row, PrecioSugerido, l.precioSugerido.format(locale));
    }
    // The blank row under the lines, where the current cell goes after each addLine.
    for (int column = 0; column < ColumnCount; ++column)
        cell(int(m_lines.size()), column, QString());
    m_numeroProductos->setText(QString::number(m_lines.size()));
    // IVA and total show blank while there are no lines rather than zero.
    m_ivaLabel->setText(m_lines.isEmpty() ? QString() : m_figures.iva.format(locale));
    m_total->setText(m_lines.isEmpty() ? QString() : m_figures.total.format(locale));
    m_descuentoLabel->setText(m_figures.descuento.format(locale));
}

void TFrmCompras::openPriceEditor(int row)
{
    if (row < 0 || row >= m_lines.size()) {
        closePriceEditor();
        return;
    }
    m_editorRow = row;
    // The editor is laid exactly over the Precio Venta cell of that row.
    const QRect rect = m_grid->visualRect(m_grid->model()->index(row, PrecioVenta));
    m_priceEditor->setGeometry(rect);
    // Plain text with two decimals for editing, unlike the locale format the grid shows.
    m_priceEditor->setText(m_lines[row].precioVenta.toPlainString(2));
    m_priceEditor->show();
    m_priceEditor->setFocus();
    m_priceEditor->selectAll();
}

void TFrmCompras::closePriceEditor()
{
    if (m_priceEditor->isVisible())
        m_priceEditor->hide();
    // -1 means no line's price is being edited; priceEdited then does nothing.
    m_editorRow = -1;
}

void TFrmCompras::priceEdited()
{
    if (m_editorRow < 0 || m_editorRow >= m_lines.size())
        return;
    // Each keystroke stores the price as PurchaseCosting::shown gives it and updates only that
    // cell's text.
    m_lines[m_editorRow].precioVenta = PurchaseCosting::shown(amountOf(m_priceEditor));
    if (QTableWidgetItem* item = m_grid->item(m_editorRow, PrecioVenta))
        item->setText(m_lines[m_editorRow].precioVenta.format(m_ws.locale()));
}

bool TFrmCompras::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (watched == m_clave) {
        // Enter on an empty code opens the search window; Enter with a code looks it up.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_clave->text().isEmpty()) {
            emit searchRequested(BuscaCompras);
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            lookUp();
            return true;
        }
        // Down moves into the first line, which opens the price editor through currentCellChanged.
        if (key == Qt::Key_Down && !m_lines.isEmpty()) {
            m_grid->setFocus();
            m_grid->setCurrentCell(0, Codigo);
            return true;
        }
    } else if (watched == m_priceEditor) {
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            // Up and Down move the editor one row, e.g. from row 2 to 1 or 3; at the first or last
            // line the key is swallowed and nothing moves.
            const int next = m_editorRow + (key == Qt::Key_Up ? -1 : 1);
            if (next >= 0 && next < m_lines.size())
                m_grid->setCurrentCell(next, Codigo);
            return true;
        }
        // Enter ends the price edit and gives focus back to the grid.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_grid->setFocus();
            closePriceEditor();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFrmCompras::cancelCapture()
{
    // Only the lines and figures are cleared; supplier, document, charges and destination stay,
    // unlike resetCapture.
    if (!m_messages.question(this, CancelQuestion))
        return;
    closePriceEditor();
    m_lines.clear();
    m_figures = {};
    redraw();
}

void TFrmCompras::resetCapture()
{
    closePriceEditor();
    m_lines.clear();
    m_figures = {};
    m_proveedor->setCurrentIndex(-1);
    m_documento->clear();
    // A saved purchase's charges and terms never carry into the next one.
    for (ui::NumberEdit* box : {m_flete, m_otros, m_descuento, m_iva})
        box->setText(QStringLiteral("0"));
    m_credito->setChecked(false);
    redraw();
}

void TFrmCompras::accept()
{
    // A second press while saving never posts the purchase twice.
    if (m_saving)
        return;
    // Closed first so no editor stays open over a grid that may be reset.
    closePriceEditor();
    PurchaseDraft draft;
    // Index -1 leaves proveedor unset for draftRefusals to report.
    if (m_proveedor->currentIndex() >= 0)
        draft.proveedor = m_proveedor->currentData().toInt();
    draft.documento = m_documento->text();
    draft.credito = m_credito->isChecked();
    // The screen's date: the moment it was opened unless changed while
    // "Crédito" showed it; never reset after a save.
    draft.fecha = m_fecha->dateTime();
    draft.toWarehouse = m_almacen->isChecked();
    // A warehouse is sent only while "Almacén" is checked and one is chosen; otherwise almacen
    // stays unset for warehouseRefusal to judge.
    if (draft.toWarehouse && m_almacenes->currentIndex() >= 0)
        draft.almacen = m_almacenes->currentData().toInt();
    draft.charges = charges();
    draft.lines = m_lines;

    // The warehouse check comes before the save question; the other refusals come only after the
    // user says yes, all shown one after another.
    if (const QString refusal = PurchasePosting::warehouseRefusal(draft); !refusal.isEmpty()) {
        m_messages.warning(this, refusal);
        return;
    }
    if (!m_messages.question(this, SaveQuestion))
        return;
    if (const QStringList refusals = PurchasePosting::draftRefusals(draft); !refusals.isEmpty()) {
        for (const QString& r : refusals)
            m_messages.warning(this, r);
        return;
    }
    // The button stays disabled while the purchase is saved.
    m_saving = true;
    m_aceptar->setEnabled(false);
    int compra = 0;
    ui::guarded(m_messages, this, [&] {
        PurchasePosting posting(m_ws);
        // Declining any low-price question leaves the lambda with compra still 0, so nothing is
        // posted.
        for (const QString& nombre : posting.lowPricedLines(draft))
            if (!m_messages.question(this, lowPriceQuestion(nombre)))
                return;
        // The freight question is asked only when there is freight; otherwise the total is saved
        // without it.
        const bool withFreight =
            !draft.charges.flete.isZero() && m_messages.question(this, FreightQuestion);
        const PostingOutcome out = posting.post(draft, withFreight);
        if (!out.posted()) {
            m_messages.warning(this, out.refusal);
            return;
        }
        compra = out.compra;
    });
    // The button is enabled again whatever the outcome.
    m_saving = false;
    m_aceptar->setEnabled(true);
    // compra stays 0 when the purchase was refused or declined, or when the block did not finish,
    // and the capture is kept for correction.
    if (compra == 0)
        return;
    // The capture is cleared before the voucher so the screen is ready for the next purchase.
    resetCapture();
    showVoucher(compra);
    emit purchaseSaved(compra);
}

void TFrmCompras::showVoucher(int compra)
{
    const reports::PrintResult printed = PurchasePrinting(m_ws, m_output).showVoucher(compra);
    // A print failure is shown as an error; the purchase is already saved by then.
    if (!printed.ok())
        m_messages.error(this, printed.error);
}

} // namespace nopalia::purchasing
