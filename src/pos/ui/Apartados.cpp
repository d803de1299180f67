/*
 * Shows the open layaways in a paged upper grid, filtered by the customer box, and the selected
 * layaway's lines below. The filter's textChanged drives reload, and the upper grid's current-row
 * change drives reloadLines, so the lines follow the selection. Each button asks a new Layaways
 * for the current id, prints the returned sale on success and reloads. Database errors from any
 * step are shown as messages and do not escape.
 */
#include "pos/ui/Apartados.h"

#include "data/DbError.h"
#include "data/Workstation.h"
#include "pos/Layaways.h"
#include "pos/SalePrinter.h"
#include "ui/Messages.h"
#include "ui/NumberEdit.h"
#include "ui/RowsGrid.h"
#include "ui/RowsModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace nopalia::pos {

TFrmApartados::TFrmApartados(data::Workstation& ws, ui::Messages& messages, SalePrinter& printer,
                             QWidget* parent)
    : QWidget(parent), m_ws(ws), m_messages(messages), m_printer(printer),
      m_filter(new QLineEdit(this)), m_layawaysModel(new ui::RowsModel(ws.locale(), this)),
      m_linesModel(new ui::RowsModel(ws.locale(), this)),
      m_amount(new ui::NumberEdit(this, ws.locale()))
{
    using Form = ui::RowsModel::Form;
    setWindowTitle(QStringLiteral("Apartados"));
    // The window frees itself when closed, so a pointer to it must not be used after close.
    setAttribute(Qt::WA_DeleteOnClose);
    m_filter->setObjectName(QStringLiteral("cliente"));
    m_amount->setObjectName(QStringLiteral("abonar"));
    // Each setColumn maps a result field to its header; Efectivo and Cambio appear as paid and
    // remaining.
    m_layawaysModel->setColumn(QStringLiteral("Id"), QStringLiteral("No."));
    m_layawaysModel->setColumn(QStringLiteral("Total"), QStringLiteral("Total"), Form::Money);
    m_layawaysModel->setColumn(QStringLiteral("Fecha"), QStringLiteral("Fecha"), Form::DateTime);
    m_layawaysModel->setColumn(QStringLiteral("Efectivo"), QStringLiteral("Pagado"), Form::Money);
    m_layawaysModel->setColumn(QStringLiteral("Cambio"), QStringLiteral("Restante"), Form::Money);
    m_layawaysModel->setColumn(QStringLiteral("Cliente"), QStringLiteral("No. Cliente"));
    m_layawaysModel->setColumn(QStringLiteral("Nombre"), QStringLiteral("Cliente"));
    m_linesModel->setColumn(QStringLiteral("Codigo"), QStringLiteral("Código"));
    m_linesModel->setColumn(QStringLiteral("Nombre"), QStringLiteral("Producto"));
    m_linesModel->setColumn(QStringLiteral("Cantidad"), QStringLiteral("Cantidad"), Form::Quantity);
    for (const char* money : {"Precio", "Subtotal", "Total"})
        m_linesModel->setColumn(QString::fromLatin1(money), QString::fromLatin1(money),
                                Form::Money);
    m_linesModel->setColumn(QStringLiteral("Fecha"), QStringLiteral("Fecha"), Form::DateTime);
    // The grids exist only from here on, so the selection-model connection below has to come after
    // this.
    m_layaways = ui::makeRowsGrid(m_layawaysModel, this);
    m_layaways->setObjectName(QStringLiteral("apartados"));
    m_lines = ui::makeRowsGrid(m_linesModel, this);
    m_lines->setObjectName(QStringLiteral("lineas"));

    auto* abonar = new QPushButton(QStringLiteral("Abonar"), this);
    auto* pagar = new QPushButton(QStringLiteral("Pagar Totalmente"), this);
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), this);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Cliente:"), this));
    top->addWidget(m_filter, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(QStringLiteral("Abonar:"), this));
    buttons->addWidget(m_amount);
    buttons->addWidget(abonar);
    buttons->addStretch();
    buttons->addWidget(pagar);
    buttons->addWidget(cancelar);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_layaways, 3);
    layout->addWidget(new QLabel(QStringLiteral("Productos apartados:"), this));
    layout->addWidget(m_lines, 2);
    layout->addLayout(buttons);
    resize(900, 560);

    connect(m_filter, &QLineEdit::textChanged, this, &TFrmApartados::reload);
    connect(m_layaways->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TFrmApartados::reloadLines);
    connect(abonar, &QPushButton::clicked, this, &TFrmApartados::abonarClick);
    connect(m_amount, &QLineEdit::returnPressed, this, &TFrmApartados::abonarClick);
    connect(pagar, &QPushButton::clicked, this, &TFrmApartados::pagarTotalmenteClick);
    connect(cancelar, &QPushButton::clicked, this, &TFrmApartados::cancelarClick);
    // The first load runs once every connection is in place, so the first selection also fills the
    // lines grid.
    reload();
}

int TFrmApartados::currentLayaway() const
{
    const QModelIndex i = m_layaways->currentIndex();
    // Reads the Id of the current row. A grid with no current index gives 0, which the buttons
    // treat as nothing chosen.
    return i.isValid() ? m_layawaysModel->row(i.row()).toInt("Id") : 0;
}

void TFrmApartados::reload()
{
    // Remembered before setQuery replaces the rows.
    const int keep = currentLayaway();
    try {
        m_layawaysModel->setQuery(
            std::make_unique<data::PagedQuery>(Layaways(m_ws).list(m_filter->text())));
        // The list runs by Id: the pages up to the one chosen before are
        // read so it stays chosen.
        while (keep != 0 && m_layawaysModel->canFetchMore() && m_layawaysModel->rowCount() > 0 &&
               m_layawaysModel->row(m_layawaysModel->rowCount() - 1).toInt("Id") < keep)
            m_layawaysModel->fetchMore();
    } catch (const data::DbError& e) {
        m_messages.error(this, e.message());
    }
    // Falls back to row 0 when the kept id is not among the loaded rows, for example after it was
    // paid off or cancelled, or after a filter change.
    int row = 0;
    for (int r = 0; r < m_layawaysModel->rowCount(); ++r)
        if (m_layawaysModel->row(r).toInt("Id") == keep)
            row = r;
    // Setting the index reaches reloadLines through currentRowChanged. With no rows nothing
    // changes row, so the lines are reloaded directly, for id 0.
    if (m_layawaysModel->rowCount() > 0)
        m_layaways->setCurrentIndex(m_layawaysModel->index(row, 0));
    else
        reloadLines();
}

void TFrmApartados::reloadLines()
{
    try {
        m_linesModel->setRows(Layaways(m_ws).lines(currentLayaway()));
    } catch (const data::DbError& e) {
        m_messages.error(this, e.message());
    }
}

void TFrmApartados::abonarClick()
{
    try {
        // An empty or unreadable amount is sent as zero Money; any refusal comes back in outcome.
        const Layaways::Outcome outcome =
            Layaways(m_ws).deposit(currentLayaway(), m_amount->money().value_or(core::Money()));
        if (!outcome) {
            m_messages.warning(this, outcome.refusal);
            // After a refusal the amount stays in the box, selected, so the cashier can type over
            // it.
            m_amount->setFocus();
            m_amount->selectAll();
            return;
        }
        // Prints before reloading, using the sale id from the outcome. The box is cleared only
        // after the message.
        m_printer.printLayaway(outcome.saleId);
        reload();
        m_messages.info(this, Layaways::Deposited);
        m_amount->clear();
    } catch (const data::DbError& e) {
        m_messages.error(this, e.message());
    }
}

void TFrmApartados::pagarTotalmenteClick()
{
    const int id = currentLayaway();
    // Nothing is chosen, so nothing is asked or sent.
    if (id == 0)
        return;
    try {
        const Layaways::Outcome outcome = Layaways(m_ws).payOff(id);
        if (!outcome) {
            m_messages.warning(this, outcome.refusal);
            // A refusal still reloads, so the grid shows the layaway's current state.
            reload();
            return;
        }
        m_printer.printLayaway(outcome.saleId);
        reload();
        m_messages.info(this, Layaways::PaidOff);
    } catch (const data::DbError& e) {
        m_messages.error(this, e.message());
    }
}

void TFrmApartados::cancelarClick()
{
    const int id = currentLayaway();
    // The confirmation comes first; a declined question sends nothing.
    if (id == 0 || !m_messages.destructiveQuestion(this, Layaways::CancelQuestion))
        return;
    try {
        const Layaways::Outcome outcome = Layaways(m_ws).cancel(id);
        if (!outcome)
            m_messages.warning(this, outcome.refusal);
        // Reloads after a refusal too.
        reload();
    } catch (const data::DbError& e) {
        m_messages.error(this, e.message());
    }
}

} // namespace nopalia::pos
