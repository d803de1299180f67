/*
 * A widget for the credit plan catalogue that shows the plans from CreditPlans in an editable grid
 * and writes a row back each time one of its cells changes. reload rebuilds the model from the
 * database, and m_loading stops store from acting on those changes. Adding appends a plan, reloads
 * and opens the new row's name for editing. Deleting asks first, removes the plan by the id in
 * column 0, then reloads.
 */
#include "customers/ui/Plazos.h"

#include "customers/CreditPlans.h"
#include "data/DbError.h"
#include "data/Workstation.h"
#include "ui/Messages.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace nopalia::customers {

namespace {
// These names are both the headers and the keys read from each data::Row, so their order fixes the
// column numbers store uses: 0 id, 1 name, 2 months, 3 interest, 4 down payment.
const QStringList Columns = {QStringLiteral("Id"), QStringLiteral("Nombre"),
                             QStringLiteral("Meses"), QStringLiteral("Intereses"),
                             QStringLiteral("Enganche")};
}

TFrmPlazos::TFrmPlazos(data::Workstation& ws, ui::Messages& messages, QWidget* parent)
    : QWidget(parent), m_ws(ws), m_messages(messages), m_model(new QStandardItemModel(this)),
      m_grid(new QTableView(this))
{
    setWindowTitle(QStringLiteral("Catálogo de Plazos"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_grid->setObjectName(QStringLiteral("plazos"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    auto* agregar = new QPushButton(QStringLiteral("Agregar"), this);
    auto* borrar = new QPushButton(QStringLiteral("Borrar"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(agregar);
    buttons->addWidget(borrar);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(560, 360);
    connect(agregar, &QPushButton::clicked, this, &TFrmPlazos::agregarClick);
    connect(borrar, &QPushButton::clicked, this, &TFrmPlazos::borrarClick);
    // This also fires for items touched while the model is being filled; m_loading keeps store
    // from writing those back.
    connect(m_model, &QStandardItemModel::itemChanged, this, &TFrmPlazos::store);
    reload();
}

void TFrmPlazos::reload()
{
    // Stays true while the model is cleared and refilled, so store ignores any itemChanged raised
    // by the rebuild.
    m_loading = true;
    m_model->clear();
    m_model->setHorizontalHeaderLabels(Columns);
    ui::guarded(m_messages, this, [&] {
        for (const data::Row& r : CreditPlans(m_ws.cnn()).all()) {
            QList<QStandardItem*> items;
            for (const QString& c : Columns)
                items << new QStandardItem(r.text(c));
            // The id cell cannot be edited because store and borrarClick send it back as the
            // plan's key.
            items.first()->setEditable(false);
            m_model->appendRow(items);
        }
    });
    m_loading = false;
}

void TFrmPlazos::store(QStandardItem* item)
{
    if (m_loading)
        return;
    // The whole row is sent, read from the model, not only the cell that changed.
    const int row = item->row();
    const auto text = [&](int column) {
        return m_model->item(row, column)->text();
    };
    bool stored = false;
    // reached says whether the store call ran through; stored is CreditPlans' own acceptance of
    // the five values.
    const bool reached = ui::guarded(m_messages, this, [&] {
        stored =
            CreditPlans(m_ws.cnn()).store(text(0).toLongLong(), text(1), text(2), text(3), text(4));
    });
    // The warning covers only values that were refused; a call that did not run through gets no
    // second message here.
    if (reached && !stored)
        m_messages.warning(this, QStringLiteral("Los meses deben ser un número entero, y los "
                                                "intereses y el enganche números (el enganche "
                                                "de 0 a 100). El cambio no se guardó."));
    // A refused value does not stay painted as if it were kept.
    if (!stored)
        QTimer::singleShot(0, this, [this] { reload(); });
}

void TFrmPlazos::agregarClick()
{
    if (!ui::guarded(m_messages, this, [&] { CreditPlans(m_ws.cnn()).append(); }))
        return;
    reload();
    // Relies on the appended plan being the last row after reload; column 1 is its name.
    const QModelIndex last = m_model->index(m_model->rowCount() - 1, 1);
    m_grid->setCurrentIndex(last);
    m_grid->edit(last);
}

void TFrmPlazos::borrarClick()
{
    // Taken before the question so the row deleted is the one selected when the button was
    // pressed.
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid())
        return;
    if (!m_messages.destructiveQuestion(this, CreditPlans::DeleteQuestion))
        return;
    ui::guarded(m_messages, this, [&] {
        CreditPlans(m_ws.cnn()).remove(m_model->item(current.row(), 0)->text().toLongLong());
    });
    // Reloads even when the removal failed, so the grid matches the database.
    reload();
}

} // namespace nopalia::customers
