/*
 * A dialog that lists the discount offers from tbl_app_descuentos by name, after a leading
 * "Ninguno" entry that carries Ticket::NoDiscount. Each entry keeps its Id under Qt::UserRole. A
 * double-click, the button, or Return or Enter in the list all call apply(), which emits
 * discountChosen for the current entry and accepts the dialog. If the query fails, the error is
 * shown and only "Ninguno" is listed.
 */
#include "pos/ui/Descuentos.h"

#include "data/DbError.h"
#include "pos/Ticket.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace nopalia::pos {

TFrmDescuentos::TFrmDescuentos(data::Workstation& ws, ui::Messages& messages, QWidget* parent)
    : QDialog(parent), m_list(new QListWidget)
{
    setWindowTitle(QStringLiteral("Descuentos"));
    resize(360, 320);
    m_list->setObjectName(QStringLiteral("lista"));
    auto* apply = new QPushButton(QStringLiteral("Aplicar Descuento"));
    // Kept from becoming the dialog's default button; Return in the list is handled by eventFilter
    // instead.
    apply->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(apply);

    auto* none = new QListWidgetItem(QStringLiteral("Ninguno"), m_list);
    none->setData(Qt::UserRole, Ticket::NoDiscount);
    try {
        for (const data::Row& r : ws.cnn().query(
                 QStringLiteral("select Id, Nombre from tbl_app_descuentos order by Nombre"))) {
            auto* item = new QListWidgetItem(r.text("Nombre"), m_list);
            item->setData(Qt::UserRole, r.toInt("Id"));
        }
    } catch (const data::DbError& e) {
        messages.error(this, e.message());
    }
    // "Ninguno" starts as the current row, so apply() has an entry even after a failed query.
    m_list->setCurrentRow(0);
    m_list->installEventFilter(this);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { this->apply(); });
    connect(apply, &QPushButton::clicked, this, [this] { this->apply(); });
}

void TFrmDescuentos::apply()
{
    // With no current entry the dialog still closes, but no choice is emitted.
    if (QListWidgetItem* item = m_list->currentItem())
        emit discountChosen(item->data(Qt::UserRole).toInt());
    accept();
}

bool TFrmDescuentos::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            apply();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace nopalia::pos
