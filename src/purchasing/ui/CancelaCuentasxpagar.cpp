/*
 * Dialog that lists payments to suppliers and cancels one. The list is read in showEvent, each
 * time the window is shown, not in the constructor. cancelSelected asks Question before reading
 * the payment's Id, hands the Id to Payables::cancelPayment and shows any refusal. On a refusal,
 * or when the cancellation block does not finish, the list is read again and the dialog stays
 * open; on success it emits paymentCancelled and closes through accept.
 */
#include "purchasing/ui/CancelaCuentasxpagar.h"

#include "data/Workstation.h"
#include "purchasing/Payables.h"
#include "purchasing/ui/ScreenParts.h"
#include "ui/Messages.h"
#include "ui/RowsGrid.h"
#include "ui/RowsModel.h"

#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace nopalia::purchasing {

using Form = ui::RowsModel::Form;

const QString TFrmCancelaCuentasxpagar::Question = QStringLiteral("Cancelar el Pago?");

TFrmCancelaCuentasxpagar::TFrmCancelaCuentasxpagar(data::Workstation& ws, ui::Messages& messages,
                                                   QWidget* parent)
    : QDialog(parent), m_ws(ws), m_messages(messages), m_model(new ui::RowsModel(ws.locale(), this))
{
    setWindowTitle(QStringLiteral("Cancelación Pagos"));
    resize(700, 460);
    m_model->setColumn(QStringLiteral("Cantidad"), QStringLiteral("Cantidad"), Form::Money);
    m_model->setColumn(QStringLiteral("Fecha"), QStringLiteral("Fecha"), Form::DateTime);
    m_model->setColumn(QStringLiteral("ProveedorNom"), QStringLiteral("Proveedor"));
    m_list = ui::makeRowsGrid(m_model, this);
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar Pago"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    addButtonRow(layout, cancelar);
    connect(cancelar, &QPushButton::clicked, this, &TFrmCancelaCuentasxpagar::cancelSelected);
}

void TFrmCancelaCuentasxpagar::showEvent(QShowEvent* event)
{
    // Reading before the base showEvent means the rows are already there when the window appears.
    reload();
    QDialog::showEvent(event);
}

void TFrmCancelaCuentasxpagar::reload()
{
    ui::guarded(m_messages, this, [this] { m_model->setQuery(Payables(m_ws).payments()); });
    // The first row is made current so the button works at once; an empty list leaves no current
    // row.
    if (m_model->rowCount() > 0)
        m_list->setCurrentIndex(m_model->index(0, 0));
}

void TFrmCancelaCuentasxpagar::cancelSelected()
{
    const int row = m_list->currentIndex().row();
    // A missing current index gives row -1 and the press is ignored.
    if (row < 0 || row >= m_model->rowCount())
        return;
    // The question comes before the Id is read; declining leaves everything as it was.
    if (!m_messages.destructiveQuestion(this, Question))
        return;
    const qint64 pago = m_model->row(row).integer("Id");
    // done starts false, so a block that never reaches its last line counts as not done.
    bool done = false;
    ui::guarded(m_messages, this, [&] {
        const QString refusal = Payables(m_ws).cancelPayment(pago);
        if (!refusal.isEmpty())
            m_messages.warning(this, refusal);
        done = refusal.isEmpty();
    });
    // On a refusal or failure the list is read again so it shows the payments as they now stand.
    if (!done) {
        reload();
        return;
    }
    // The signal goes out before the dialog closes, so listeners react while it still exists.
    emit paymentCancelled();
    QDialog::accept();
}

} // namespace nopalia::purchasing
