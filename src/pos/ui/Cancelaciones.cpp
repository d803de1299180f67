/*
 * Builds the cancellation window. The upper grid shows sales filled page by page from
 * Cancellation::sales, the lower grid shows the lines of the current sale, and two buttons sit
 * below. Moving in the upper grid reloads the lower one through currentRowChanged. Each cancel
 * asks a destructive question and shows a refusal as a warning. reloadSales then reads the list
 * again and tries to keep the position. Database calls run inside ui::guarded with Messages.
 * Escape closes the window, which emits closed.
 */
#include "pos/ui/Cancelaciones.h"

#include "data/DbError.h"
#include "data/Workstation.h"
#include "ui/Messages.h"
#include "ui/RowsGrid.h"
#include "ui/RowsModel.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace nopalia::pos {

TFrmCancelaciones::TFrmCancelaciones(data::Workstation& workstation, ui::Messages& messages,
                                     QWidget* parent)
    : QWidget(parent), m_workstation(workstation), m_messages(messages),
      m_cancellation(workstation), m_salesModel(new ui::RowsModel(workstation.locale(), this)),
      m_linesModel(new ui::RowsModel(workstation.locale(), this))
{
    setWindowTitle(QStringLiteral("Cancelaciones"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_salesModel->setColumn(QStringLiteral("Id"), QStringLiteral("Nota No."));
    m_salesModel->setColumn(QStringLiteral("Total"), QStringLiteral("Total"),
                            ui::RowsModel::Form::Money);
    m_salesModel->setColumn(QStringLiteral("Fecha"), QStringLiteral("Fecha"),
                            ui::RowsModel::Form::DateTime);
    m_linesModel->setColumn(QStringLiteral("Codigo"), QStringLiteral("Código"));
    m_linesModel->setColumn(QStringLiteral("Nombre"), QStringLiteral("Producto"));
    m_linesModel->setColumn(QStringLiteral("Cantidad"), QStringLiteral("Cantidad"),
                            ui::RowsModel::Form::Quantity);
    // These three money columns use the field name itself as the caption.
    for (const char* money : {"Precio", "Subtotal", "Total"})
        m_linesModel->setColumn(QString::fromLatin1(money), QString::fromLatin1(money),
                                ui::RowsModel::Form::Money);
    m_linesModel->setColumn(QStringLiteral("Fecha"), QStringLiteral("Fecha"),
                            ui::RowsModel::Form::DateTime);

    m_sales = ui::makeRowsGrid(m_salesModel, this);
    m_sales->setObjectName(QStringLiteral("salesGrid"));
    m_lines = ui::makeRowsGrid(m_linesModel, this);
    m_lines->setObjectName(QStringLiteral("linesGrid"));
    m_cancelSale = new QPushButton(QStringLiteral("Cancelar toda la venta"), this);
    m_cancelSale->setObjectName(QStringLiteral("cancelSale"));
    m_cancelLine = new QPushButton(QStringLiteral("Cancelar solo este producto"), this);
    m_cancelLine->setObjectName(QStringLiteral("cancelLine"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Seleccionar Venta:"), this));
    layout->addWidget(m_sales, 3);
    layout->addWidget(new QLabel(QStringLiteral("Seleccionar Producto:"), this));
    layout->addWidget(m_lines, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancelSale);
    buttons->addWidget(m_cancelLine);
    layout->addLayout(buttons);
    resize(760, 560);

    // The connection is on the grid's selection model. Any change of current row, including the
    // one reloadSales makes, reloads the lines.
    connect(m_sales->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TFrmCancelaciones::reloadLines);
    connect(m_cancelSale, &QPushButton::clicked, this, &TFrmCancelaciones::cancelSaleClick);
    connect(m_cancelLine, &QPushButton::clicked, this, &TFrmCancelaciones::cancelLineClick);
    // There is no current row yet, so keep is 0 and the first row is chosen.
    reloadSales();
}

int TFrmCancelaciones::currentSale() const
{
    const QModelIndex i = m_sales->currentIndex();
    return i.isValid() ? m_salesModel->row(i.row()).toInt("Id") : 0;
}

void TFrmCancelaciones::reloadSales()
{
    // The Id is read before setQuery replaces the rows and the current row is lost.
    const int keep = currentSale();
    ui::guarded(m_messages, this, [&] {
        m_salesModel->setQuery(std::make_unique<data::PagedQuery>(m_cancellation.sales()));
    });
    // Stay on the same sale, or on the one now at that place of the list,
    // reading again only the pages down to it.
    int row = 0;
    // The loop takes the first row whose Id is not above keep, fetching more pages only while keep
    // is nonzero. Example: keep 10 and rows 12, 10, 9; after sale 10 is cancelled the rows are 12,
    // 9, so row 1 is chosen. If no row qualifies and no more rows arrive, row stays 0.
    for (int r = 0;; ++r) {
        if (r == m_salesModel->rowCount()) {
            if (keep == 0 || !m_salesModel->canFetchMore())
                break;
            m_salesModel->fetchMore();
        }
        if (r >= m_salesModel->rowCount())
            break;
        if (m_salesModel->row(r).toInt("Id") <= keep) {
            row = r;
            break;
        }
    }
    if (m_salesModel->rowCount() > 0)
        m_sales->setCurrentIndex(m_salesModel->index(row, 0)); // re-reads the lines
    else
        reloadLines();
}

void TFrmCancelaciones::reloadLines()
{
    const int saldo = currentSale();
    ui::guarded(m_messages, this, [&] { m_linesModel->setRows(m_cancellation.lines(saldo)); });
    // The first line becomes current, so cancelLineClick has a target without a click.
    if (m_linesModel->rowCount() > 0)
        m_lines->setCurrentIndex(m_linesModel->index(0, 0));
}

void TFrmCancelaciones::cancelSaleClick()
{
    const int saldo = currentSale();
    if (saldo == 0)
        return;
    if (!m_messages.destructiveQuestion(this, Cancellation::saleQuestion(saldo)))
        return;
    ui::guarded(m_messages, this, [&] {
        // A false outcome means the cancellation was refused, and its refusal is shown. The list
        // is reloaded in both cases.
        if (const auto outcome = m_cancellation.cancelSale(saldo); !outcome)
            m_messages.warning(this, outcome.refusal);
    });
    reloadSales();
}

void TFrmCancelaciones::cancelLineClick()
{
    const int saldo = currentSale();
    const QModelIndex i = m_lines->currentIndex();
    if (saldo == 0 || !i.isValid())
        return;
    // line refers into the lines model, which reloadSales refills. That is why it is used only
    // before that call.
    const data::Row& line = m_linesModel->row(i.row());
    if (!m_messages.destructiveQuestion(this,
                                        Cancellation::lineQuestion(line.text("Nombre"), saldo)))
        return;
    ui::guarded(m_messages, this, [&] {
        // The line is cancelled by its own Id, not by the sale's Id.
        if (const auto outcome = m_cancellation.cancelLine(line.toInt("Id")); !outcome)
            m_messages.warning(this, outcome.refusal);
    });
    reloadSales();
}

void TFrmCancelaciones::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TFrmCancelaciones::closeEvent(QCloseEvent* event)
{
    // This is emitted for Escape and for any other close. WA_DeleteOnClose then deletes the
    // window.
    emit closed();
    QWidget::closeEvent(event);
}

} // namespace nopalia::pos
