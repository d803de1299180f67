/*
 * Customer search dialog. Typing in one of three boxes lists the matches through CustomerLookup,
 * and the list selects its first row. A choice, made by double click or Enter on the grid, stores
 * the id and emits customerChosen with the mode given at construction. The dialog then closes
 * unless an installed handler returns false. An event filter on the boxes and the grid moves focus
 * with the arrow keys and closes on Escape.
 */
#include "pos/ui/BuscaClientes.h"

#include "data/DbError.h"
#include "pos/CustomerLookup.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace nopalia::pos {

TFrmBuscaClientes::TFrmBuscaClientes(data::Workstation& ws, ui::Messages& messages, int mode,
                                     QWidget* parent)
    : QDialog(parent), m_ws(ws), m_messages(messages), m_mode(mode), m_name(new QLineEdit),
      m_rfc(new QLineEdit), m_address(new QLineEdit), m_grid(new QTableView),
      m_alta(new QPushButton(QStringLiteral("Alta Cliente"))),
      m_model(new ui::RowsModel(ws.locale(), this))
{
    // The widgets made without a parent get this dialog as parent once the layout below takes
    // them.
    setWindowTitle(QStringLiteral("Buscar Cliente"));
    resize(900, 520);
    m_name->setObjectName(QStringLiteral("Nombre"));
    m_rfc->setObjectName(QStringLiteral("RFC"));
    m_address->setObjectName(QStringLiteral("Domicilio"));
    m_grid->setObjectName(QStringLiteral("grid"));
    // So Enter does not trigger Alta Cliente as the default button.
    m_alta->setAutoDefault(false);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Nombre")), 0, 0);
    layout->addWidget(m_name, 1, 0);
    layout->addWidget(new QLabel(QStringLiteral("RFC")), 0, 1);
    layout->addWidget(m_rfc, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("Domicilio")), 0, 2);
    layout->addWidget(m_address, 1, 2);
    layout->addWidget(m_grid, 2, 0, 1, 3);
    layout->addWidget(m_alta, 3, 2, Qt::AlignRight);

    m_model->setColumn(QStringLiteral("Id"), QStringLiteral("Id"));
    m_model->setColumn(QStringLiteral("Direccion"), QStringLiteral("Dirección"));
    m_model->setColumn(QStringLiteral("RazonSocial"), QStringLiteral("Razón Social"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->hide();

    const QList<QLineEdit*> boxes{m_name, m_rfc, m_address};
    for (QLineEdit* box : boxes) {
        // The filter sends the boxes' keys to eventFilter, which treats every watched object other
        // than the grid as one of these boxes.
        box->installEventFilter(this);
        // While one box holds text the other two are closed.
        connect(box, &QLineEdit::textChanged, this, [this, box, boxes] {
            for (QLineEdit* other : boxes)
                if (other != box)
                    other->setEnabled(box->text().isEmpty());
            list();
        });
    }
    m_grid->installEventFilter(this);
    connect(m_grid, &QTableView::doubleClicked, this, [this] { choose(); });
    // Emits first, then closes the dialog as rejected, so no customer is chosen.
    connect(m_alta, &QPushButton::clicked, this, [this] {
        emit altaClienteRequested();
        reject();
    });
    list();
}

void TFrmBuscaClientes::list()
{
    try {
        m_model->setRows(
            CustomerLookup(m_ws.cnn()).search(m_name->text(), m_rfc->text(), m_address->text()));
    } catch (const data::DbError& e) {
        m_messages.error(this, e.message());
    }
    m_grid->resizeColumnsToContents();
    // Selecting the first row lets Enter on the grid choose at once. Alta Cliente shows only when
    // nothing matched.
    if (m_model->rowCount() > 0)
        m_grid->selectRow(0);
    m_alta->setVisible(m_model->rowCount() == 0);
}

void TFrmBuscaClientes::choose()
{
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid())
        return;
    const int id = m_model->row(current.row()).toInt("Id");
    m_chosen = id;
    emit customerChosen(id, m_mode);
    // Without a handler the dialog accepts. With one, a false return keeps it open, although the
    // signal has already gone out.
    if (!m_handler || m_handler(id))
        accept();
}

bool TFrmBuscaClientes::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Escape closes the dialog from any watched widget, the grid included.
    if (key == Qt::Key_Escape) {
        reject();
        return true;
    }
    if (watched == m_grid) {
        if (enter) {
            choose();
            return true;
        }
        // Other keys on the grid go on to its normal handling.
        return false;
    }
    auto* box = static_cast<QLineEdit*>(watched);
    // Down from any box moves to the grid. Right leaves only an empty Nombre, for RFC. Left from
    // an empty RFC or Domicilio returns to Nombre.
    if (key == Qt::Key_Down) {
        m_grid->setFocus();
        return true;
    }
    if (key == Qt::Key_Right && box == m_name && box->text().isEmpty()) {
        m_rfc->setFocus();
        return true;
    }
    if (key == Qt::Key_Left && box != m_name && box->text().isEmpty()) {
        m_name->setFocus();
        return true;
    }
    return enter; // Enter in a box never closes the search
}

} // namespace nopalia::pos
