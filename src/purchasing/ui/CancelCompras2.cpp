/*
 * Dialog that lists the purchases that can be cancelled and cancels the selected one. The
 * constructor sets the Total and Fecha columns to money and date formats, builds the grid and
 * button, and reads the list once. cancelSelected takes the Id of the current row, asks a
 * destructive question built from that Id, hands the Id to PurchaseCancellation, shows any refusal
 * as a warning, and then reads the list again. The dialog stays open after each attempt.
 */
#include "purchasing/ui/CancelCompras2.h"

#include "data/Workstation.h"
#include "purchasing/PurchaseCancellation.h"
#include "purchasing/PurchaseHistory.h"
#include "purchasing/ui/ScreenParts.h"
#include "ui/Messages.h"
#include "ui/RowsGrid.h"
#include "ui/RowsModel.h"

#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace nopalia::purchasing {

using Form = ui::RowsModel::Form;

TFrmCancelCompras2::TFrmCancelCompras2(data::Workstation& ws, ui::Messages& messages,
                                       QWidget* parent)
    : QDialog(parent), m_ws(ws), m_messages(messages), m_model(new ui::RowsModel(ws.locale(), this))
{
    setWindowTitle(QStringLiteral("Cancelar Compras"));
    resize(760, 480);
    m_model->setColumn(QStringLiteral("Total"), QStringLiteral("Total"), Form::Money);
    m_model->setColumn(QStringLiteral("Fecha"), QStringLiteral("Fecha"), Form::DateTime);
    m_list = ui::makeRowsGrid(m_model, this);
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar Compra"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    addButtonRow(layout, cancelar);
    connect(cancelar, &QPushButton::clicked, this, &TFrmCancelCompras2::cancelSelected);
    // The list is read here and after each cancellation attempt, not each time the dialog is
    // shown.
    reload();
}

void TFrmCancelCompras2::reload()
{
    ui::guarded(m_messages, this,
                [this] { m_model->setQuery(PurchaseHistory(m_ws.cnn()).cancellable()); });
    // Selecting the first row lets the button work without a click; with an empty list nothing is
    // current and cancelSelected does nothing.
    if (m_model->rowCount() > 0)
        m_list->setCurrentIndex(m_model->index(0, 0));
}

void TFrmCancelCompras2::cancelSelected()
{
    const int row = m_list->currentIndex().row();
    // With no current index the row is -1, so the press is ignored.
    if (row < 0 || row >= m_model->rowCount())
        return;
    const int compra = m_model->row(row).toInt("Id");
    if (!m_messages.destructiveQuestion(this, PurchaseCancellation::question(compra)))
        return;
    ui::guarded(m_messages, this, [&] {
        const QString refusal = PurchaseCancellation(m_ws).cancel(compra);
        if (!refusal.isEmpty())
            m_messages.warning(this, refusal);
    });
    // Read again whether the cancellation went through or was refused, so the grid matches the
    // database.
    reload();
}

} // namespace nopalia::purchasing
