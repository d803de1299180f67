/*
 * Shows one customer's purchases. The constructor reads the name, the total bought and the list of
 * sales once, through CustomerStore and PurchaseHistory. Moving the current row in the sales table
 * calls showLines, which reads the lines of that sale by its Id into the lower table. Nothing here
 * can be edited.
 */
#include "customers/ui/HistorialClientes.h"

#include "customers/Customer.h"
#include "customers/PurchaseHistory.h"
#include "data/Workstation.h"
#include "ui/RowsModel.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace nopalia::customers {

using ui::RowsModel;

TFrmHistorialClientes::TFrmHistorialClientes(data::Workstation& ws, int cliente, QWidget* parent)
    : QDialog(parent), m_ws(ws), m_cliente(cliente)
{
    setWindowTitle(QStringLiteral("Historial Clientes"));
    setAttribute(Qt::WA_DeleteOnClose);
    PurchaseHistory history(ws.cnn(), cliente);
    // When the customer number does not exist, the name label is left empty, and the total and
    // sales still come from PurchaseHistory.
    const auto customer = CustomerStore(ws.cnn()).read(cliente);

    auto* name = new QLabel(customer ? customer->nombre : QString(), this);
    m_total = new QLabel(history.totalComprado().format(ws.locale()), this);
    auto* head = new QFormLayout;
    head->addRow(QStringLiteral("Cliente:"), name);
    head->addRow(QStringLiteral("Total Comprado"), m_total);

    m_sales = new RowsModel(ws.locale(), this);
    m_sales->setColumn("Id", QStringLiteral("Nota"));
    m_sales->setColumn("Fecha", QStringLiteral("Fecha"), RowsModel::Form::DateTime);
    m_sales->setColumn("Total", QStringLiteral("Total"), RowsModel::Form::Money);
    m_sales->setColumn("Efectivo", QStringLiteral("Efectivo"), RowsModel::Form::Money);
    m_sales->setColumn("Tarjeta", QStringLiteral("Tarjeta"), RowsModel::Form::Money);
    m_sales->setColumn("Cheque", QStringLiteral("Cheque"), RowsModel::Form::Money);
    m_sales->setColumn("Credito", QStringLiteral("Crédito"), RowsModel::Form::YesNo);
    m_sales->setRows(history.sales());
    m_lines = new RowsModel(ws.locale(), this);
    m_lines->setColumn("Codigo", QStringLiteral("Código"));
    m_lines->setColumn("Cantidad", QStringLiteral("Cantidad"), RowsModel::Form::Quantity);
    m_lines->setColumn("Precio", QStringLiteral("Precio"), RowsModel::Form::Money);
    m_lines->setColumn("Subtotal", QStringLiteral("Importe"), RowsModel::Form::Money);

    m_salesView = new QTableView(this);
    m_salesView->setModel(m_sales);
    m_salesView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_salesView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_salesView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* linesView = new QTableView(this);
    linesView->setModel(m_lines);
    linesView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (QTableView* v : {m_salesView, linesView})
        v->horizontalHeader()->setStretchLastSection(true);
    // Reacts to the current row, not the selection, so keyboard moves also refresh the lines.
    connect(m_salesView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TFrmHistorialClientes::showLines);

    auto* main = new QVBoxLayout(this);
    main->addLayout(head);
    main->addWidget(m_salesView, 2);
    main->addWidget(linesView, 1);
    resize(760, 520);
    // selectRow also makes row 0 current, which fires the connection above so the first sale's
    // lines show on opening. It must come after the connect. With no sales, both tables stay
    // empty.
    if (m_sales->rowCount() > 0)
        m_salesView->selectRow(0);
}

void TFrmHistorialClientes::showLines()
{
    // A row of -1 means there is no current sale, and the lines table is emptied.
    const int row = m_salesView->currentIndex().row();
    if (row < 0) {
        m_lines->setRows({});
        return;
    }
    // A new PurchaseHistory is built on each change. The lines come from the "Id" of the current
    // sale row.
    m_lines->setRows(PurchaseHistory(m_ws.cnn(), m_cliente).lines(m_sales->row(row).toInt("Id")));
}

} // namespace nopalia::customers
