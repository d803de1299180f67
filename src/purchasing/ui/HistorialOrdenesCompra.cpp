/*
 * Dialog listing stored purchase orders from PurchaseOrders::history, with a second grid holding
 * the lines of the current order. Each time it is shown, the list is reloaded and the first order
 * made current, and every change of current row refills the lines through showLines. The three
 * buttons act on the order that selected() returns; 0 means none, and each button then does
 * nothing. "Cargar" asks before replacing a capture that has lines and emits captureLoaded only on
 * success, and "Borrar" reloads after a successful removal.
 */
#include "purchasing/ui/HistorialOrdenesCompra.h"

#include "data/PagedQuery.h"
#include "data/Workstation.h"
#include "purchasing/PurchaseDocuments.h"
#include "purchasing/PurchaseOrders.h"
#include "ui/Messages.h"
#include "ui/RowsGrid.h"
#include "ui/RowsModel.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace nopalia::purchasing {

using Form = ui::RowsModel::Form;

const QString TFrmHistorialOrdenesCompra::LoadQuestion =
    QStringLiteral("Estas seguro de querer borrar la captura actual y cargar la seleccionada?");

TFrmHistorialOrdenesCompra::TFrmHistorialOrdenesCompra(data::Workstation& ws,
                                                       ui::Messages& messages,
                                                       reports::ReportOutput& output,
                                                       QWidget* parent)
    : QDialog(parent), m_ws(ws), m_messages(messages), m_output(output),
      m_orders(new ui::RowsModel(ws.locale(), this)), m_lines(new ui::RowsModel(ws.locale(), this))
{
    setWindowTitle(QStringLiteral("Historial Órdenes de Compra"));
    resize(760, 540);
    m_orders->setColumn(QStringLiteral("Total"), QStringLiteral("Total"), Form::Money);
    m_orders->setColumn(QStringLiteral("Fecha"), QStringLiteral("Fecha"), Form::DateTime);
    m_orders->setColumn(QStringLiteral("Tipo"), QStringLiteral("Proveedor"));
    m_lines->setColumn(QStringLiteral("Costo"), QStringLiteral("Costo"), Form::Money);
    m_list = ui::makeRowsGrid(m_orders, this);
    QTableView* lines = ui::makeRowsGrid(m_lines, this);
    auto* reimprimir = new QPushButton(QStringLiteral("Reimprimir"), this);
    auto* cargar = new QPushButton(QStringLiteral("Cargar"), this);
    auto* borrar = new QPushButton(QStringLiteral("Borrar"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 3);
    layout->addWidget(lines, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(reimprimir);
    buttons->addWidget(cargar);
    buttons->addStretch();
    buttons->addWidget(borrar);
    layout->addLayout(buttons);
    // The lines follow the current order, whether it changes by click, by keys or by reload.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TFrmHistorialOrdenesCompra::showLines);
    connect(reimprimir, &QPushButton::clicked, this, &TFrmHistorialOrdenesCompra::reprint);
    connect(cargar, &QPushButton::clicked, this, &TFrmHistorialOrdenesCompra::loadSelected);
    connect(borrar, &QPushButton::clicked, this, &TFrmHistorialOrdenesCompra::removeSelected);
}

void TFrmHistorialOrdenesCompra::showEvent(QShowEvent* event)
{
    // Reloading before the base showEvent keeps the list fresh each time the dialog is opened, not
    // only the first time.
    reload();
    QDialog::showEvent(event);
}

void TFrmHistorialOrdenesCompra::reload()
{
    ui::guarded(m_messages, this,
                [this] { m_orders->setQuery(PurchaseOrders(m_ws.cnn()).history()); });
    // An order keeps only these; the header's sale columns stay empty.
    static const QStringList kept{QStringLiteral("id"), QStringLiteral("total"),
                                  QStringLiteral("fecha"), QStringLiteral("tipo")};
    // Names are lowered before the test, so the field case from the query doesn't matter.
    const QStringList names = m_orders->rows().columns().names();
    for (int c = 0; c < names.size(); ++c)
        m_list->setColumnHidden(c, !kept.contains(names.at(c).toLower()));
    // Making the first order current lets currentRowChanged fill the lines. With no orders no
    // signal would come, so the lines are emptied here.
    if (m_orders->rowCount() > 0)
        m_list->setCurrentIndex(m_orders->index(0, 0));
    else
        m_lines->setRows({});
}

int TFrmHistorialOrdenesCompra::selected() const
{
    const int row = m_list->currentIndex().row();
    // 0 stands for "no order", so callers test for it instead of a row number.
    return row < 0 || row >= m_orders->rowCount() ? 0 : m_orders->row(row).toInt("Id");
}

void TFrmHistorialOrdenesCompra::showLines()
{
    // With no current order, this asks for the lines of order 0.
    const int orden = selected();
    ui::guarded(m_messages, this,
                [&] { m_lines->setRows(PurchaseOrders(m_ws.cnn()).historyLines(orden)); });
}

void TFrmHistorialOrdenesCompra::reprint()
{
    const int orden = selected();
    if (orden == 0)
        return;
    const reports::PrintResult printed = PurchasePrinting(m_ws, m_output).showOrder(orden);
    if (!printed.ok())
        m_messages.error(this, printed.error);
}

void TFrmHistorialOrdenesCompra::loadSelected()
{
    const int orden = selected();
    if (orden == 0)
        return;
    ui::guarded(m_messages, this, [&] {
        PurchaseOrders orders(m_ws);
        // The question is asked only when the capture has lines; an empty capture is replaced
        // without asking.
        if (orders.hasLines() && !m_messages.question(this, LoadQuestion))
            return;
        // A non-empty string from load is a refusal: it is shown and captureLoaded is not emitted.
        if (const QString refusal = orders.load(orden); !refusal.isEmpty()) {
            m_messages.warning(this, refusal);
            return;
        }
        emit captureLoaded();
    });
}

void TFrmHistorialOrdenesCompra::removeSelected()
{
    const int orden = selected();
    if (orden == 0)
        return;
    if (!m_messages.destructiveQuestion(
            this,
            QStringLiteral("Estas seguro de querer eliminar la orden de compra: %1?").arg(orden)))
        return;
    QString refusal;
    // If the guarded call fails, the method stops with no reload and no message of its own.
    if (!ui::guarded(m_messages, this, [&] { refusal = PurchaseOrders(m_ws).remove(orden); }))
        return;
    if (!refusal.isEmpty()) {
        m_messages.warning(this, refusal);
        return;
    }
    // The list is reloaded before the confirmation, so the removed order is already gone when the
    // message appears.
    reload();
    m_messages.info(this, PurchaseOrders::Deleted);
}

} // namespace nopalia::purchasing
