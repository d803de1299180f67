/*
 * Builds a purchase order. A product is looked up by its key into m_found, then added with a
 * quantity and cost through PurchaseOrders, and the grid is rebuilt from PurchaseOrders' lines
 * after every change; m_lines holds the lines of the last successful read. Quantity, cost,
 * supplier code and name can be edited in the grid and go back through updateLine, while the other
 * columns are read-only. m_filling keeps reload's own cell writes from being handled as edits.
 * "Aceptar" stores the capture as an order for the chosen supplier and shows the stored order.
 */
#include "purchasing/ui/OrdenDeCompra.h"

#include "data/Workstation.h"
#include "inventory/PickLists.h"
#include "purchasing/PurchaseDocuments.h"
#include "purchasing/ui/ScreenParts.h"
#include "ui/Messages.h"
#include "ui/NumberEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace nopalia::purchasing {

using core::Money;
using core::Quantity;

const QString TFrmOrdenDeCompra::CancelQuestion =
    QStringLiteral("Estas seguro de querer cancelar toda la compra?");
const QString TFrmOrdenDeCompra::StoreQuestion =
    QStringLiteral("Estas seguro de procesar la orden de compra?");

TFrmOrdenDeCompra::TFrmOrdenDeCompra(data::Workstation& ws, ui::Messages& messages,
                                     reports::ReportOutput& output, QWidget* parent)
    : QWidget(parent), m_ws(ws), m_messages(messages), m_output(output)
{
    setWindowTitle(QStringLiteral("Ordenes de Compra"));
    m_clave = new QLineEdit(this);
    m_nombre = new QLabel(this);
    m_cantidad = new ui::NumberEdit(this, ws.locale());
    m_costo = new ui::NumberEdit(this, ws.locale());
    auto* agregar = new QPushButton(QStringLiteral("Agregar"), this);
    m_proveedor = new QComboBox(this);
    // Columns follow the Column enumeration, and the header labels must match it in order.
    m_grid = new QTableWidget(0, ColumnCount, this);
    m_grid->setHorizontalHeaderLabels(
        {QStringLiteral("Cantidad"), QStringLiteral("Codigo De Proveedor"),
         QStringLiteral("Producto"), QStringLiteral("Codigo Interno"),
         QStringLiteral("Codigo De Barras"), QStringLiteral("Costo"), QStringLiteral("Importe")});
    m_grid->horizontalHeader()->setSectionResizeMode(Producto, QHeaderView::Stretch);
    m_grid->verticalHeader()->hide();
    // Any key starts editing a cell, so typing over a quantity or cost needs no double click.
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    m_numero = new QLabel(this);
    m_numero->setObjectName(QStringLiteral("NumeroProductos"));
    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("TotalFactura"));
    auto* borrar = new QPushButton(QStringLiteral("&Borrar Prod."), this);
    auto* historial = new QPushButton(QStringLiteral("Historial"), this);
    auto* aceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    auto* cancelar = new QPushButton(QStringLiteral("&Cancelar"), this);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Proveedor"), this));
    top->addWidget(m_proveedor, 1);
    auto* entry = new QHBoxLayout;
    entry->addWidget(new QLabel(QStringLiteral("Clave"), this));
    entry->addWidget(m_clave);
    entry->addWidget(m_nombre, 1);
    entry->addWidget(new QLabel(QStringLiteral("Cantidad"), this));
    entry->addWidget(m_cantidad);
    entry->addWidget(new QLabel(QStringLiteral("Costo"), this));
    entry->addWidget(m_costo);
    entry->addWidget(agregar);
    auto* footer = new QHBoxLayout;
    footer->addWidget(new QLabel(QStringLiteral("Número Productos"), this));
    footer->addWidget(m_numero);
    footer->addStretch();
    footer->addWidget(new QLabel(QStringLiteral("Total Factura"), this));
    footer->addWidget(m_total);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(borrar);
    buttons->addWidget(historial);
    buttons->addStretch();
    buttons->addWidget(aceptar);
    buttons->addWidget(cancelar);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(entry);
    layout->addWidget(m_grid, 1);
    layout->addLayout(footer);
    layout->addLayout(buttons);

    connect(agregar, &QPushButton::clicked, this, &TFrmOrdenDeCompra::addLine);
    // Enter in the quantity moves to the cost with its text selected, so the next keys replace it.
    connect(m_cantidad, &QLineEdit::returnPressed, m_costo, [this] {
        m_costo->setFocus();
        m_costo->selectAll();
    });
    connect(m_costo, &QLineEdit::returnPressed, this, &TFrmOrdenDeCompra::addLine);
    // textEdited comes only from typing, not from setText. A key the user changes must therefore
    // be looked up again, while a key set by productChosen keeps its result.
    connect(m_clave, &QLineEdit::textEdited, this, [this] { m_found.reset(); });
    connect(m_clave, &QLineEdit::editingFinished, this, [this] {
        // The focus going to the refusal of that very look-up is not the
        // user leaving the box: one Enter, one message.
        if (!m_clave->text().isEmpty() && !m_found && !QApplication::activeModalWidget())
            lookUp();
    });
    connect(m_grid, &QTableWidget::cellChanged, this, &TFrmOrdenDeCompra::lineEdited);
    connect(borrar, &QPushButton::clicked, this, &TFrmOrdenDeCompra::removeLine);
    connect(historial, &QPushButton::clicked, this, &TFrmOrdenDeCompra::historyRequested);
    connect(aceptar, &QPushButton::clicked, this, &TFrmOrdenDeCompra::store);
    connect(cancelar, &QPushButton::clicked, this, &TFrmOrdenDeCompra::cancelCapture);
    // The filter handles Enter and Down in the key box before the line edit sees them.
    m_clave->installEventFilter(this);

    ui::guarded(m_messages, this, [this] {
        for (const inventory::Choice& c : inventory::PickLists(m_ws.cnn()).suppliers())
            m_proveedor->addItem(c.name, int(c.id));
    });
    // Adding the first supplier makes it current; clearing it means no order can be stored until
    // one is picked.
    m_proveedor->setCurrentIndex(-1);
    // The grid starts from whatever lines PurchaseOrders already holds.
    reload();
}

void TFrmOrdenDeCompra::reload()
{
    // If reading fails, m_lines keeps the previous lines and the grid is redrawn from them.
    ui::guarded(m_messages, this, [this] { m_lines = PurchaseOrders(m_ws.cnn()).lines(); });
    const QLocale& locale = m_ws.locale();
    // Set while cells are written, so lineEdited ignores the cellChanged signals that filling
    // raises.
    m_filling = true;
    m_grid->setRowCount(int(m_lines.size()));
    for (int row = 0; row < m_lines.size(); ++row) {
        const OrderLine& l = m_lines[row];
        // Cost is written as plain text with two decimals and the amount in the locale's format.
        // The amount column is read-only, so only the cost text comes back to lineEdited.
        const QString texts[ColumnCount] = {l.cantidad.toText(),
                                            l.codigoDeProveedor,
                                            l.nombre,
                                            QString::number(l.codigoInterno),
                                            l.codigoDeBarras,
                                            l.costo.toPlainString(2),
                                            l.importe().format(locale)};
        for (int c = 0; c < ColumnCount; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            // Internal code, barcode and amount can't be edited, and lineEdited has no branch for
            // them.
            if (c == CodigoInterno || c == CodigoDeBarras || c == Importe)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            m_grid->setItem(row, c, item);
        }
    }
    m_filling = false;
    const OrderFooter f = PurchaseOrders::footer(m_lines);
    // An empty capture shows blank totals rather than zeros.
    m_numero->setText(m_lines.isEmpty() ? QString() : f.numeroProductos.toText());
    m_total->setText(m_lines.isEmpty() ? QString() : f.total.format(locale));
    if (!m_lines.isEmpty())
        m_grid->setCurrentCell(int(m_lines.size()) - 1, Cantidad);
}

void TFrmOrdenDeCompra::productChosen(int mode, qint64 id)
{
    // Choices the search made for another mode are ignored.
    if (mode != BuscaOrdenesCompra)
        return;
    m_clave->setText(QString::number(id));
    lookUp();
}

void TFrmOrdenDeCompra::lookUp()
{
    ui::guarded(m_messages, this, [this] {
        // lookUpProduct fills the name, cost and quantity boxes from the key; its result replaces
        // m_found, including an empty one when nothing is found.
        m_found =
            lookUpProduct(m_ws.cnn(), m_messages, this, {m_clave, m_nombre, m_costo, m_cantidad});
    });
}

void TFrmOrdenDeCompra::addLine()
{
    // A key that was typed but not yet looked up is looked up here first. With no key, or no
    // product found, no line is added.
    if (!m_found) {
        if (!m_clave->text().isEmpty())
            lookUp();
        if (!m_found)
            return;
    }
    // An unreadable quantity counts as zero, so "abc", "0" and negative amounts all get the same
    // warning, and the focus goes back to the box.
    const Quantity cantidad = m_cantidad->quantity().value_or(Quantity());
    if (cantidad <= Quantity()) {
        m_messages.warning(this, QStringLiteral("La cantidad debe de ser mayor a cero, gracias."));
        m_cantidad->setFocus();
        m_cantidad->selectAll();
        return;
    }
    // The typed cost is taken: the box shows the catalogue cost until the
    // user changes it.
    PurchaseProduct product = *m_found;
    // An empty or unreadable cost box falls back to the product's catalogue cost.
    product.costo = m_costo->money().value_or(product.costo);
    qint64 added = 0;
    if (!ui::guarded(m_messages, this,
                     [&] { added = PurchaseOrders(m_ws).addLine(product, cantidad); }))
        return;
    // A zero id from addLine is reported as a missing right.
    if (added == 0) {
        m_messages.warning(this, data::Workstation::SinPermiso);
        return;
    }
    // On success the entry boxes and m_found are cleared, the grid is reloaded and the key box is
    // focused for the next product.
    m_found.reset();
    m_clave->clear();
    m_cantidad->clear();
    m_costo->clear();
    m_nombre->clear();
    reload();
    m_clave->setFocus();
}

void TFrmOrdenDeCompra::lineEdited(int row, int column)
{
    // Ignores signals from reload's own filling and from rows that m_lines doesn't cover.
    if (m_filling || row < 0 || row >= m_lines.size())
        return;
    // The change is made on a copy of the stored line, so m_lines stays as it was read until
    // reload.
    OrderLine l = m_lines[row];
    const QString text = m_grid->item(row, column)->text();
    bool ok = true;
    if (column == Cantidad) {
        const std::optional<Quantity> q = Quantity::fromText(text);
        ok = q.has_value();
        if (q)
            l.cantidad = *q;
    } else if (column == Costo) {
        const std::optional<Money> m = Money::fromText(text, m_ws.locale());
        ok = m.has_value();
        if (m)
            l.costo = *m;
    } else if (column == CodigoDeProveedor) {
        l.codigoDeProveedor = text;
    } else if (column == Producto) {
        l.nombre = text;
    }
    // Unreadable quantity or cost text returns without saving or reloading, so the cell keeps the
    // typed text.
    if (!ok)
        return;
    QString refusal;
    ui::guarded(m_messages, this, [&] { refusal = PurchaseOrders(m_ws).updateLine(l); });
    if (!refusal.isEmpty())
        m_messages.warning(this, refusal);
    // Reload always follows, so a refused change puts back the stored values.
    reload();
    m_clave->setFocus();
}

void TFrmOrdenDeCompra::removeLine()
{
    const int row = m_grid->currentRow();
    // No current row, or one past m_lines, does nothing.
    if (row < 0 || row >= m_lines.size())
        return;
    if (!m_messages.destructiveQuestion(
            this, QStringLiteral("Estas seguro de querer eliminar el producto ") +
                      m_lines[row].nombre + u'?'))
        return;
    QString refusal;
    // The line is removed by its id, not by its row.
    ui::guarded(m_messages, this,
                [&] { refusal = PurchaseOrders(m_ws).removeLine(m_lines[row].id); });
    if (!refusal.isEmpty())
        m_messages.warning(this, refusal);
    reload();
}

void TFrmOrdenDeCompra::cancelCapture()
{
    if (!m_messages.destructiveQuestion(this, CancelQuestion))
        return;
    QString refusal;
    // The whole capture is cleared through PurchaseOrders, then the emptied grid is reloaded.
    ui::guarded(m_messages, this, [&] { refusal = PurchaseOrders(m_ws).clear(); });
    if (!refusal.isEmpty())
        m_messages.warning(this, refusal);
    reload();
}

void TFrmOrdenDeCompra::store()
{
    // A supplier must be picked before the question is asked.
    if (m_proveedor->currentIndex() < 0) {
        m_messages.warning(this, PurchaseOrders::ChooseSupplier);
        return;
    }
    if (!m_messages.question(this, StoreQuestion))
        return;
    PurchaseOrders::Stored stored;
    ui::guarded(m_messages, this,
                [&] { stored = PurchaseOrders(m_ws).store(m_proveedor->currentData().toInt()); });
    // The grid is reloaded whether or not storing worked, so it shows what remains of the capture.
    reload();
    if (!stored.refusal.isEmpty())
        m_messages.warning(this, stored.refusal);
    const int orden = stored.orden;
    // Order number 0 means nothing was stored, so nothing is shown.
    if (orden == 0)
        return;
    const reports::PrintResult printed = PurchasePrinting(m_ws, m_output).showOrder(orden);
    if (!printed.ok())
        m_messages.error(this, printed.error);
}

bool TFrmOrdenDeCompra::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_clave && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter with an empty key opens the product search in this screen's mode; with text, it
        // looks the key up. The key press is consumed, so the line edit never handles this Enter
        // itself and editingFinished doesn't run a second look-up.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (m_clave->text().isEmpty())
                emit searchRequested(BuscaOrdenesCompra);
            else
                lookUp();
            return true;
        }
        // Down leaves the key box for the first line's quantity cell, but only when there are
        // lines.
        if (key == Qt::Key_Down && !m_lines.isEmpty()) {
            m_grid->setFocus();
            m_grid->setCurrentCell(0, Cantidad);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace nopalia::purchasing
