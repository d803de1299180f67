/*
 * Edits one production order: header boxes, a grid of lines, a printout and the release into
 * stock. The state lives in m_open, m_isNew and m_order. Nueva reserves a number, Buscar runs
 * TFrmBuscaOrdenesProd modally and open() loads the order chosen there, and Guardar or Cancelar
 * closes the form again. Lines do not wait for Guardar: every add, cell edit and removal is
 * written to ProductionOrders at once and the grid is then rebuilt from the store. Each store call
 * runs inside ui::guarded, and a false result stops the step it belongs to.
 */
#include "inventory/ui/OrdenProduccion.h"

#include "core/Quantity.h"
#include "data/Workstation.h"
#include "inventory/ProductionOrderPrinting.h"
#include "ui/Messages.h"
#include "ui/RowsGrid.h"
#include "ui/RowsModel.h"

#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace nopalia::inventory {

namespace {

// Lines grid columns: code and name read-only, the four quantities typed.
enum Column
{
    // Column indices of m_grid. The four quantity columns run from Cantidad to Entregados in the
    // same order as QuantityColumns, so Cantidad + c addresses QuantityColumns[c].
    Codigo,
    Producto,
    Cantidad,
    Conforme,
    Inconforme,
    Entregados
};
// Row field names of the quantities, indexed 0 to 3 from Cantidad. reloadLines reads them by name,
// and saveLine hands the four values to updateLine in this same order.
const char* const QuantityColumns[] = {"Cantidad", "Conforme", "Inconforme", "Entregados"};

// A date-and-time box with a pop-up calendar that starts at the current moment. nueva never resets
// these boxes, so a new order keeps whatever dates were last on screen.
QDateTimeEdit* dateField(QWidget* parent)
{
    auto* edit = new QDateTimeEdit(QDateTime::currentDateTime(), parent);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
    return edit;
}

} // namespace

// The form starts closed: header boxes, grid and line buttons are off, Nueva and Buscar are on,
// and m_order is 0, meaning no order.
TFrmOrdenProduccion::TFrmOrdenProduccion(data::Workstation& workstation, ui::Messages& messages,
                                         reports::ReportOutput& output, QWidget* parent)
    : QWidget(parent), m_ws(workstation), m_messages(messages), m_output(output)
{
    setWindowTitle(QStringLiteral("Ordenes de Producción"));
    setAttribute(Qt::WA_DeleteOnClose);

    m_numero = new QLabel(this);
    m_lote = new QLineEdit(this);
    m_lote->setObjectName(QStringLiteral("lote"));
    m_inicio = dateField(this);
    m_final = dateField(this);
    m_recibido = dateField(this);
    m_quienFabrico = new QLineEdit(this);
    m_cajaFabrico = new QLineEdit(this);
    m_quienLibero = new QLineEdit(this);
    m_cajaLibero = new QLineEdit(this);
    m_resguardo = new QLineEdit(this);
    m_quienRecibio = new QLineEdit(this);
    m_extras = new QPlainTextEdit(this);
    m_extras->setMaximumHeight(60);

    m_grid = new QTableWidget(0, 6, this);
    m_grid->setHorizontalHeaderLabels(
        {QStringLiteral("Código Producto"), QStringLiteral("Producto"), QStringLiteral("Cantidad"),
         QStringLiteral("Conforme"), QStringLiteral("Inconforme"), QStringLiteral("Entregados")});
    m_grid->horizontalHeader()->setSectionResizeMode(Producto, QHeaderView::Stretch);
    // Any change to a cell saves its whole row at once. reloadLines blocks this signal while it
    // fills the grid, so loading never writes back.
    connect(m_grid, &QTableWidget::itemChanged, this,
            [this](QTableWidgetItem* item) { saveLine(item->row()); });

    m_nueva = new QPushButton(QStringLiteral("Nueva"), this);
    m_guardar = new QPushButton(QStringLiteral("Guardar"), this);
    m_cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    m_buscar = new QPushButton(QStringLiteral("Buscar"), this);
    m_agregar = new QPushButton(QStringLiteral("Agregar Producto"), this);
    m_remover = new QPushButton(QStringLiteral("Remover Producto"), this);
    m_imprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    m_liberar = new QPushButton(QStringLiteral("Liberar Producto Terminado"), this);
    connect(m_nueva, &QPushButton::clicked, this, &TFrmOrdenProduccion::nueva);
    connect(m_guardar, &QPushButton::clicked, this, &TFrmOrdenProduccion::guardar);
    connect(m_cancelar, &QPushButton::clicked, this, &TFrmOrdenProduccion::cancelar);
    connect(m_buscar, &QPushButton::clicked, this, &TFrmOrdenProduccion::buscar);
    // Agregar Producto only asks the outside product search for a product. The answer returns
    // through productChosen, tagged with SearchMode.
    connect(m_agregar, &QPushButton::clicked, this, [this] { emit searchRequested(SearchMode); });
    connect(m_remover, &QPushButton::clicked, this, &TFrmOrdenProduccion::removerProducto);
    connect(m_imprimir, &QPushButton::clicked, this, &TFrmOrdenProduccion::imprimir);
    connect(m_liberar, &QPushButton::clicked, this, &TFrmOrdenProduccion::liberar);

    auto* left = new QFormLayout;
    left->addRow(QStringLiteral("No. de Orden"), m_numero);
    left->addRow(QStringLiteral("Lote"), m_lote);
    left->addRow(QStringLiteral("Fecha Inicio de Fabricación"), m_inicio);
    left->addRow(QStringLiteral("Fecha Final de Fabricación"), m_final);
    left->addRow(QStringLiteral("Fecha de Recepción"), m_recibido);
    left->addRow(QStringLiteral("Responsable de Fabricación"), m_quienFabrico);
    left->addRow(QStringLiteral("No. de Caja"), m_cajaFabrico);
    auto* right = new QFormLayout;
    right->addRow(QStringLiteral("Responsable de Liberación"), m_quienLibero);
    right->addRow(QStringLiteral("No. de Caja"), m_cajaLibero);
    right->addRow(QStringLiteral("Especificaciones de Resguardo"), m_resguardo);
    right->addRow(QStringLiteral("Responsable de Recibir"), m_quienRecibio);
    right->addRow(QStringLiteral("Datos Extras"), m_extras);
    auto* fields = new QHBoxLayout;
    fields->addLayout(left, 1);
    fields->addLayout(right, 1);
    auto* top = new QHBoxLayout;
    for (QPushButton* b : {m_nueva, m_guardar, m_cancelar, m_buscar, m_imprimir, m_liberar})
        top->addWidget(b);
    top->addStretch();
    auto* lineButtons = new QHBoxLayout;
    lineButtons->addWidget(m_agregar);
    lineButtons->addWidget(m_remover);
    lineButtons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(fields);
    layout->addLayout(lineButtons);
    layout->addWidget(m_grid, 1);
    resize(900, 620);

    // setOpen switches these together: every header box, Guardar, Cancelar, both line buttons and
    // the grid.
    m_fields = {m_lote,         m_inicio,       m_final,       m_recibido,
                m_quienFabrico, m_cajaFabrico,  m_quienLibero, m_cajaLibero,
                m_resguardo,    m_quienRecibio, m_extras,      m_guardar,
                m_cancelar,     m_agregar,      m_remover,     m_grid};
    // Liberar stays outside m_fields. Only open() turns it on, and only for an order that is not
    // yet released.
    setOpen(false);
    m_liberar->setEnabled(false);
}

// Open and closed exclude each other. While an order is open, Nueva and Buscar are off, so no
// other order can replace it in the middle of an edit.
void TFrmOrdenProduccion::setOpen(bool open)
{
    m_open = open;
    for (QWidget* w : m_fields)
        w->setEnabled(open);
    m_nueva->setEnabled(!open);
    m_buscar->setEnabled(!open);
}

// Gathers the header boxes into a ProductionOrder keyed by m_order. The lines are not included
// because each row is saved on its own.
ProductionOrder TFrmOrdenProduccion::header() const
{
    ProductionOrder o;
    o.id = m_order;
    o.fechaInicio = m_inicio->dateTime();
    o.fechaFinal = m_final->dateTime();
    o.fechaRecibido = m_recibido->dateTime();
    o.lote = m_lote->text();
    o.quienFabrico = m_quienFabrico->text();
    o.noCajaFabrico = m_cajaFabrico->text();
    o.quienLibero = m_quienLibero->text();
    o.noCajaLibero = m_cajaLibero->text();
    o.especificacionesResguardo = m_resguardo->text();
    o.quienRecibio = m_quienRecibio->text();
    o.datosExtras = m_extras->toPlainText();
    return o;
}

// Reserves the next order number first; if that read fails, the form stays as it was. On success
// the text boxes are cleared, but the three dates keep their values.
void TFrmOrdenProduccion::nueva()
{
    qint64 number = 0;
    if (!ui::guarded(m_messages, this, [&] { number = ProductionOrders(m_ws.cnn()).nextNumber(); }))
        return;
    m_order = number;
    m_isNew = true;
    m_numero->setText(QString::number(number));
    for (QLineEdit* e : {m_lote, m_quienFabrico, m_cajaFabrico, m_quienLibero, m_cajaLibero,
                         m_resguardo, m_quienRecibio})
        e->clear();
    m_extras->clear();
    setOpen(true);
    m_liberar->setEnabled(false);
    // Fills the grid with whatever lines the store holds for the reserved number.
    reloadLines();
    m_lote->setFocus();
}

// A non-empty string from save is a refusal: it is shown as a warning and the form stays open for
// correction. Only a clean save closes the form and clears m_isNew, so a later Cancelar no longer
// calls cancelNew.
void TFrmOrdenProduccion::guardar()
{
    if (!m_open)
        return;
    QString refusal;
    if (!ui::guarded(m_messages, this, [&] { refusal = ProductionOrders(m_ws).save(header()); }))
        return;
    if (!refusal.isEmpty()) {
        m_messages.warning(this, refusal);
        return;
    }
    m_isNew = false;
    setOpen(false);
}

void TFrmOrdenProduccion::cancelar()
{
    if (!m_open)
        return;
    // A new order never saved leaves no lines for the next order to inherit.
    if (m_isNew)
        ui::guarded(m_messages, this,
                    [&] { warnIfRefused(ProductionOrders(m_ws).cancelNew(m_order)); });
    // The form closes even when cancelNew failed or was refused. m_order keeps its number, so
    // reloadLines then shows whatever lines the store still has for it.
    m_isNew = false;
    setOpen(false);
    m_liberar->setEnabled(false);
    reloadLines();
}

// Runs the search dialog modally. chosen() is non-zero only when Abrir accepted a row, so closing
// the dialog any other way opens nothing.
void TFrmOrdenProduccion::buscar()
{
    TFrmBuscaOrdenesProd search(m_ws, m_messages, this);
    search.exec();
    if (search.chosen() != 0)
        open(search.chosen());
}

// If the load fails or finds no order, the form keeps what it showed. Otherwise every header box
// is overwritten and the form opens. A loaded order is never new, so Cancelar will not call
// cancelNew for it.
void TFrmOrdenProduccion::open(qint64 order)
{
    std::optional<ProductionOrder> o;
    if (!ui::guarded(m_messages, this, [&] { o = ProductionOrders(m_ws.cnn()).load(order); }) || !o)
        return;
    m_order = order;
    m_isNew = false;
    m_numero->setText(QString::number(order));
    m_lote->setText(o->lote);
    m_inicio->setDateTime(o->fechaInicio);
    m_final->setDateTime(o->fechaFinal);
    m_recibido->setDateTime(o->fechaRecibido);
    m_quienFabrico->setText(o->quienFabrico);
    m_cajaFabrico->setText(o->noCajaFabrico);
    m_quienLibero->setText(o->quienLibero);
    m_cajaLibero->setText(o->noCajaLibero);
    m_resguardo->setText(o->especificacionesResguardo);
    m_quienRecibio->setText(o->quienRecibio);
    m_extras->setPlainText(o->datosExtras);
    setOpen(true);
    // Liberar is on only while the loaded order has not been released.
    m_liberar->setEnabled(!o->liberado);
    reloadLines();
}

// Answers the product search. Replies for another mode, or any reply while no order is open, are
// ignored. addLine returning 0 means no line was added, and that is reported as missing
// permission. The grid is reloaded in either case.
void TFrmOrdenProduccion::productChosen(int mode, qint64 id)
{
    if (mode != SearchMode || !m_open)
        return;
    qint64 line = 0;
    if (!ui::guarded(m_messages, this, [&] { line = ProductionOrders(m_ws).addLine(m_order, id); }))
        return;
    if (line == 0)
        m_messages.warning(this, data::Workstation::SinPermiso);
    reloadLines();
}

void TFrmOrdenProduccion::removerProducto()
{
    // The line id lives in the code cell's UserRole data. With no current row, or if the question
    // is declined, nothing happens.
    QTableWidgetItem* item = m_grid->item(m_grid->currentRow(), Codigo);
    if (!item || !m_messages.destructiveQuestion(this, ProductionOrders::RemoveLineQuestion))
        return;
    const qint64 line = item->data(Qt::UserRole).toLongLong();
    // The grid is reloaded whenever the call completed, whether or not it was refused.
    if (ui::guarded(m_messages, this,
                    [&] { warnIfRefused(ProductionOrders(m_ws).removeLine(line)); }))
        reloadLines();
}

// Rebuilds the grid from the store. The QSignalBlocker stops the cell writes below from firing
// itemChanged and saving every row back. With m_order 0 the grid is simply emptied.
void TFrmOrdenProduccion::reloadLines()
{
    const QSignalBlocker block(m_grid);
    m_grid->setRowCount(0);
    if (m_order == 0)
        return;
    ui::guarded(m_messages, this, [&] {
        for (const data::Row& r : ProductionOrders(m_ws.cnn()).lines(m_order)) {
            const int row = m_grid->rowCount();
            m_grid->insertRow(row);
            // The code cell shows the product code and also carries the line's Id, which saveLine
            // and removerProducto read back.
            auto* code = new QTableWidgetItem(QString::number(r.integer("Producto")));
            code->setData(Qt::UserRole, r.integer("Id"));
            code->setFlags(code->flags() & ~Qt::ItemIsEditable);
            auto* name = new QTableWidgetItem(r.text("NomProducto"));
            name->setFlags(name->flags() & ~Qt::ItemIsEditable);
            m_grid->setItem(row, Codigo, code);
            m_grid->setItem(row, Producto, name);
            // Each stored real becomes Quantity text. For example, c = 1 puts the row's Conforme
            // value in column Cantidad + 1.
            for (int c = 0; c < 4; ++c)
                m_grid->setItem(
                    row, Cantidad + c,
                    new QTableWidgetItem(
                        core::Quantity::fromDouble(r.real(QuantityColumns[c])).toText()));
        }
    });
}

// Writes one edited row, but only if all four quantity cells parse; a missing cell is parsed as
// empty text. A row without a code cell has no line id and is skipped.
void TFrmOrdenProduccion::saveLine(int row)
{
    QTableWidgetItem* code = m_grid->item(row, Codigo);
    if (!code)
        return;
    // q[0] to q[3] follow Cantidad, Conforme, Inconforme and Entregados, and are passed to
    // updateLine in that order.
    std::array<core::Quantity, 4> q;
    for (int c = 0; c < 4; ++c) {
        const QTableWidgetItem* item = m_grid->item(row, Cantidad + c);
        const auto typed = core::Quantity::fromText(item ? item->text().trimmed() : QString());
        if (!typed)
            return; // not a number: the line stays as typed, unsaved
        q[std::size_t(c)] = *typed;
    }
    const qint64 line = code->data(Qt::UserRole).toLongLong();
    ui::guarded(m_messages, this, [&] {
        warnIfRefused(ProductionOrders(m_ws).updateLine(line, q[0], q[1], q[2], q[3]));
    });
}

void TFrmOrdenProduccion::warnIfRefused(const QString& refusal)
{
    if (!refusal.isEmpty())
        m_messages.warning(this, refusal);
}

// There is nothing to print until an order number exists. The printout goes through
// ProductionOrderPrinting, and its error text is shown when the result is not ok.
void TFrmOrdenProduccion::imprimir()
{
    if (m_order == 0)
        return;
    const auto result = ProductionOrderPrinting(m_ws, m_output).show(m_order);
    if (!result.ok())
        m_messages.error(this, result.error);
}

// Asks one question for each product with zero delivered, then a final confirmation. Declining any
// of them stops before anything is written. The button is switched off before the release call, so
// a second click cannot start another release.
void TFrmOrdenProduccion::liberar()
{
    if (!m_liberar->isEnabled() || m_order == 0)
        return;
    ProductionOrders orders(m_ws);
    QStringList zero;
    if (!ui::guarded(m_messages, this, [&] { zero = orders.zeroDelivered(m_order); }))
        return;
    for (const QString& name : zero)
        if (!m_messages.question(this, ProductionOrders::zeroDeliveredQuestion(name)))
            return;
    if (!m_messages.question(this, ProductionOrders::ReleaseQuestion))
        return;
    m_liberar->setEnabled(false);
    QString refusal;
    if (!ui::guarded(m_messages, this, [&] { refusal = orders.release(m_order); }))
        return;
    // An empty refusal means the release went through and shows Released; otherwise the refusal
    // itself is shown, as information.
    m_messages.info(this, refusal.isEmpty() ? ProductionOrders::Released : refusal);
}

// Two read-only grids: every order above, and the lines of the current order below. Changing the
// current row in the orders grid reloads the lower grid, and reload() at the end fills both.
TFrmBuscaOrdenesProd::TFrmBuscaOrdenesProd(data::Workstation& workstation, ui::Messages& messages,
                                           QWidget* parent)
    : QDialog(parent), m_ws(workstation), m_messages(messages)
{
    setWindowTitle(QStringLiteral("Buscar Orden de Producción"));
    m_ordersModel = new ui::RowsModel(m_ws.locale(), this);
    m_ordersModel->setColumn(QStringLiteral("Id"), QStringLiteral("No. de Orden"));
    m_ordersModel->setColumn(QStringLiteral("Lote"), QStringLiteral("Lote"));
    m_ordersModel->setColumn(QStringLiteral("FechaInicio"), QStringLiteral("Fecha Inicio"),
                             ui::RowsModel::Form::Date);
    m_ordersModel->setColumn(QStringLiteral("QuienFabrico"), QStringLiteral("Responsable"));
    m_ordersModel->setColumn(QStringLiteral("Liberado"), QStringLiteral("Liberado"),
                             ui::RowsModel::Form::YesNo);
    m_linesModel = new ui::RowsModel(m_ws.locale(), this);
    m_linesModel->setColumn(QStringLiteral("Producto"), QStringLiteral("Código Producto"));
    m_linesModel->setColumn(QStringLiteral("NomProducto"), QStringLiteral("Producto"));
    m_linesModel->setColumn(QStringLiteral("Cantidad"), QStringLiteral("Cantidad"),
                            ui::RowsModel::Form::Quantity);
    m_linesModel->setColumn(QStringLiteral("Entregados"), QStringLiteral("Entregados"),
                            ui::RowsModel::Form::Quantity);
    m_orders = ui::makeRowsGrid(m_ordersModel, this);
    auto* lines = ui::makeRowsGrid(m_linesModel, this);
    auto* abrirButton = new QPushButton(QStringLiteral("Abrir"), this);
    auto* borrarButton = new QPushButton(QStringLiteral("Borrar Orden de Producción"), this);
    connect(abrirButton, &QPushButton::clicked, this, &TFrmBuscaOrdenesProd::abrir);
    connect(borrarButton, &QPushButton::clicked, this, &TFrmBuscaOrdenesProd::borrar);
    connect(m_orders, &QTableView::doubleClicked, this, &TFrmBuscaOrdenesProd::abrir);
    connect(m_orders->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TFrmBuscaOrdenesProd::reloadLines);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(borrarButton);
    buttons->addWidget(abrirButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_orders, 3);
    layout->addWidget(lines, 2);
    layout->addLayout(buttons);
    resize(720, 520);
    reload();
}

// Id of the order on the current row, or 0 when there is no current row. abrir, borrar and
// reloadLines all treat 0 as no order.
qint64 TFrmBuscaOrdenesProd::current() const
{
    const QModelIndex i = m_orders->currentIndex();
    return i.isValid() ? m_ordersModel->row(i.row()).integer("Id") : 0;
}

// With rows present, the first one is made current, which reaches reloadLines through
// currentRowChanged. With no rows the lines are reloaded directly, for order 0.
void TFrmBuscaOrdenesProd::reload()
{
    ui::guarded(m_messages, this,
                [&] { m_ordersModel->setQuery(ProductionOrders(m_ws.cnn()).pages()); });
    if (m_ordersModel->rowCount() > 0)
        m_orders->setCurrentIndex(m_ordersModel->index(0, 0));
    else
        reloadLines();
}

void TFrmBuscaOrdenesProd::reloadLines()
{
    const qint64 order = current();
    ui::guarded(m_messages, this,
                [&] { m_linesModel->setRows(ProductionOrders(m_ws.cnn()).lines(order)); });
}

// m_chosen takes the current order. With no current row it becomes 0 and the dialog stays open.
void TFrmBuscaOrdenesProd::abrir()
{
    m_chosen = current();
    if (m_chosen != 0)
        accept();
}

// Deletes the current order after a destructive confirmation. A refusal is shown, and the list is
// reloaded after any completed call so the grid matches the store.
void TFrmBuscaOrdenesProd::borrar()
{
    const qint64 order = current();
    if (order == 0 || !m_messages.destructiveQuestion(this, ProductionOrders::DeleteQuestion))
        return;
    QString refusal;
    if (!ui::guarded(m_messages, this, [&] { refusal = ProductionOrders(m_ws).remove(order); }))
        return;
    if (!refusal.isEmpty())
        m_messages.warning(this, refusal);
    reload();
}

} // namespace nopalia::inventory
