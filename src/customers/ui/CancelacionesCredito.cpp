/*
 * Lists credit payments from CreditCancellation::payments in a RowsModel grid and cancels the
 * selected one through CreditCancellation::cancel. The "Cancelar" button is enabled by the
 * CancelacionDePagos right as read at construction, while cancel can still answer with a refusal.
 * The model's "Id" column is shown as "Recibo" and is also the key sent to cancel. A refusal is
 * shown and the list re-read; success closes the dialog.
 */
#include "customers/ui/CancelacionesCredito.h"

#include "customers/CreditCancellation.h"
#include "data/DbError.h"
#include "data/Workstation.h"
#include "ui/Messages.h"
#include "ui/RowsGrid.h"
#include "ui/RowsModel.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace nopalia::customers {

TFrmCancelacionesCredito::TFrmCancelacionesCredito(data::Workstation& ws, ui::Messages& messages,
                                                   QWidget* parent)
    : QDialog(parent), m_ws(ws), m_messages(messages), m_model(new ui::RowsModel(ws.locale(), this))
{
    setWindowTitle(QStringLiteral("Cancelaciones"));
    m_model->setColumn(QStringLiteral("Id"), QStringLiteral("Recibo"));
    m_model->setColumn(QStringLiteral("Fecha"), QStringLiteral("Fecha"),
                       ui::RowsModel::Form::DateTime);
    m_model->setColumn(QStringLiteral("Cantidad"), QStringLiteral("Cantidad"),
                       ui::RowsModel::Form::Money);
    m_model->setColumn(QStringLiteral("Nombre"), QStringLiteral("Cliente"));
    m_grid = ui::makeRowsGrid(m_model, this);
    m_grid->setObjectName(QStringLiteral("pagos"));
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar->setObjectName(QStringLiteral("cancelar"));
    // Read once here; a right granted or removed while the dialog is open does not change the
    // button.
    cancelar->setEnabled(ws.TienePermiso(data::Right::CancelacionDePagos));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancelar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(620, 460);
    connect(cancelar, &QPushButton::clicked, this, &TFrmCancelacionesCredito::cancelarClick);
    reload();
}

void TFrmCancelacionesCredito::reload()
{
    ui::guarded(m_messages, this, [&] {
        // Each reload replaces the model's query; selecting row 0 gives "Cancelar" a target right
        // away.
        m_model->setQuery(std::make_unique<data::PagedQuery>(CreditCancellation(m_ws).payments()));
        if (m_model->rowCount() > 0)
            m_grid->setCurrentIndex(m_model->index(0, 0));
    });
}

void TFrmCancelacionesCredito::cancelarClick()
{
    const QModelIndex current = m_grid->currentIndex();
    // No current row, as with an empty list, means nothing to cancel.
    if (!current.isValid())
        return;
    if (!m_messages.destructiveQuestion(this, CreditCancellation::Question))
        return;
    ui::guarded(m_messages, this, [&] {
        const auto outcome =
            CreditCancellation(m_ws).cancel(m_model->row(current.row()).integer("Id"));
        if (!outcome) {
            m_messages.warning(this, outcome.refusal);
            // The grid is re-read after a refusal so it shows the payments as they now stand in
            // the database.
            reload();
            return;
        }
        accept();
    });
}

} // namespace nopalia::customers
