/*
 * Builds the product search dialog and routes its keys. Typing a name or changing the family lists
 * products by name, Enter in the code box lists them by code, and Enter or a double click on the
 * grid chooses the current row. Every listing reads through ProductLookup on the workstation's
 * connection and goes to showRows. A database error is shown through Messages and leaves the grid
 * holding its previous rows. choose stores the Id and emits productChosen with the opening mode,
 * then closes unless the handler returns false.
 */
#include "pos/ui/BuscaProductos.h"

#include "data/DbError.h"
#include "pos/ProductLookup.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

namespace nopalia::pos {

TFrmBuscaProductos::TFrmBuscaProductos(data::Workstation& ws, ui::Messages& messages, int mode,
                                       QWidget* parent)
    : QDialog(parent), m_ws(ws), m_messages(messages), m_mode(mode), m_name(new QLineEdit),
      m_family(new QComboBox), m_code(new QLineEdit), m_grid(new QTableView),
      m_model(new ui::RowsModel(ws.locale(), this))
{
    setWindowTitle(QStringLiteral("Buscar Productos"));
    resize(900, 560);
    m_name->setObjectName(QStringLiteral("Nombre"));
    m_family->setObjectName(QStringLiteral("Familia"));
    m_code->setObjectName(QStringLiteral("Codigo"));
    m_grid->setObjectName(QStringLiteral("grid"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Nombre")), 0, 0);
    layout->addWidget(m_name, 1, 0);
    layout->addWidget(new QLabel(QStringLiteral("Código")), 0, 1);
    layout->addWidget(m_code, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("Familia")), 0, 2);
    layout->addWidget(m_family, 1, 2);
    layout->addWidget(m_grid, 2, 0, 1, 3);
    layout->setColumnStretch(0, 3);
    layout->setColumnStretch(1, 2);
    layout->setColumnStretch(2, 2);

    // The Id field is shown under the caption "Código". choose reads that same field back as the
    // product Id.
    m_model->setColumn(QStringLiteral("Id"), QStringLiteral("Código"));
    m_model->setColumn(QStringLiteral("Nombre"), QStringLiteral("Producto"));
    m_model->setColumn(QStringLiteral("Precio1"), QStringLiteral("Precio"),
                       ui::RowsModel::Form::Money);
    m_model->setColumn(QStringLiteral("Existencia"), QStringLiteral("Existencia"),
                       ui::RowsModel::Form::Quantity);
    m_model->setColumn(QStringLiteral("CodigoDeBarras"),
                       QStringLiteral("Código de Barras o Externo"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->hide();

    // The filter sits on the three inputs and on the grid, so eventFilter can handle Escape, Enter
    // and the arrow keys before those widgets see them.
    for (QWidget* w : {static_cast<QWidget*>(m_name), static_cast<QWidget*>(m_code),
                       static_cast<QWidget*>(m_family), static_cast<QWidget*>(m_grid)})
        w->installEventFilter(this);

    // The "--" entry carries 0, and listByName passes that 0 as the family while "--" is selected.
    // The combo is filled before the connect below, so adding items does not start a listing
    // through currentIndexChanged.
    m_family->addItem(QStringLiteral("--"), 0);
    try {
        for (const data::Row& f : ProductLookup(ws.cnn()).families())
            m_family->addItem(f.text("Nombre"), f.integer("Id"));
    } catch (const data::DbError& e) {
        // When the families cannot be read, only "--" remains and the dialog still opens.
        m_messages.error(this, e.message());
    }
    connect(m_name, &QLineEdit::textEdited, this, [this] { listByName(); });
    connect(m_family, &QComboBox::currentIndexChanged, this, [this] { listByName(); });
    connect(m_grid, &QTableView::doubleClicked, this, [this] { choose(); });
    // The first listing uses an empty name and family 0.
    listByName();
}

void TFrmBuscaProductos::showRows(const data::Rows& rows)
{
    m_model->setRows(rows);
    m_grid->resizeColumnsToContents();
    // Putting the first row in place lets Enter on the grid choose something without the user
    // moving first.
    if (m_model->rowCount() > 0)
        m_grid->selectRow(0);
}

void TFrmBuscaProductos::listByName()
{
    // A name or family listing replaces any code listing, so the old code is cleared and no longer
    // looks like it matches the grid.
    m_code->clear();
    try {
        showRows(ProductLookup(m_ws.cnn())
                     .listByName(m_name->text(), m_family->currentData().toLongLong()));
    } catch (const data::DbError& e) {
        m_messages.error(this, e.message());
    }
}

void TFrmBuscaProductos::listByCode()
{
    try {
        showRows(ProductLookup(m_ws.cnn()).listByCode(m_code->text()));
    } catch (const data::DbError& e) {
        m_messages.error(this, e.message());
    }
    // This runs even after an error. Selecting the code means the next scanned or typed code
    // replaces it.
    m_code->selectAll();
}

void TFrmBuscaProductos::choose()
{
    const QModelIndex current = m_grid->currentIndex();
    // With no current row there is nothing to choose, so the dialog stays open.
    if (!current.isValid())
        return;
    const qint64 id = m_model->row(current.row()).integer("Id");
    m_chosen = id;
    // The signal goes out before the handler runs, so listeners get the Id even when the handler
    // keeps the search open. m_chosen also stays set in that case.
    emit productChosen(id, m_mode);
    if (!m_handler || m_handler(id))
        accept();
}

bool TFrmBuscaProductos::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Escape from any watched widget closes the search as rejected.
    if (key == Qt::Key_Escape) {
        reject();
        return true;
    }
    if (watched == m_grid && enter) {
        choose();
        return true;
    }
    // Down in either text box moves into the grid. If the grid has rows but no current row, the
    // first row becomes current.
    if (watched == m_name || watched == m_code) {
        if (key == Qt::Key_Down) {
            m_grid->setFocus();
            if (!m_grid->currentIndex().isValid() && m_model->rowCount() > 0)
                m_grid->selectRow(0);
            return true;
        }
        if (watched == m_code && enter) {
            listByCode();
            return true;
        }
        if (enter)
            return true; // Enter never closes the search
    }
    // The arrows chain name, code and family. Both Left and Right are taken in the code box, while
    // Left in the name box and Right in the family box pass through.
    if (key == Qt::Key_Right && watched == m_name) {
        m_code->setFocus();
        return true;
    }
    if (key == Qt::Key_Right && watched == m_code) {
        m_family->setFocus();
        return true;
    }
    if (key == Qt::Key_Left && watched == m_family) {
        m_code->setFocus();
        return true;
    }
    if (key == Qt::Key_Left && watched == m_code) {
        m_name->setFocus();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace nopalia::pos
