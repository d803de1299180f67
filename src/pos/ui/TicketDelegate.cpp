/*
 * Builds the ticket grid's in-place editors and moves text between them and the model.
 * createEditor chooses the editor by column and connects each keystroke to commitData, so the view
 * calls setModelData while the cashier types. The model then repaints and the view calls
 * setEditorData, which rewrites an editor only when its value differs from the stored one.
 */
#include "pos/ui/TicketDelegate.h"

#include "core/Money.h"
#include "pos/ui/TicketModel.h"
#include "ui/NumberEdit.h"

#include <QLineEdit>

namespace nopalia::pos {

const QString TicketDelegate::NameEditor = QStringLiteral("editorNombre");
const QString TicketDelegate::PriceEditor = QStringLiteral("editorPrecio");

TicketDelegate::TicketDelegate(QLocale locale, QObject* parent)
    : QStyledItemDelegate(parent), m_locale(std::move(locale))
{}

QWidget* TicketDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                      const QModelIndex& index) const
{
    QLineEdit* editor = nullptr;
    // Only the price and product columns get an editor; nullptr leaves every other cell without
    // one.
    if (index.column() == TicketModel::ColPrecio) {
        editor = new ui::NumberEdit(parent, m_locale);
        editor->setObjectName(PriceEditor);
    } else if (index.column() == TicketModel::ColProducto) {
        editor = new QLineEdit(parent);
        editor->setObjectName(NameEditor);
    } else {
        return nullptr;
    }
    editor->setFrame(false);
    // createEditor is const but commitData is a signal, so the cast lets the lambda emit it.
    // textEdited fires for typing only, not for setText, so setEditorData's writes do not trigger
    // another commit.
    auto* self = const_cast<TicketDelegate*>(this);
    connect(editor, &QLineEdit::textEdited, self,
            [self, editor] { emit self->commitData(editor); });
    return editor;
}

void TicketDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // The view puts every repainted value back into the open editors: one
    // that already holds it keeps the text as the cashier is typing it.
    if (auto* price = qobject_cast<ui::NumberEdit*>(editor)) {
        // When the typed amount already equals the stored Money, the box keeps its text and cursor
        // and is not reformatted mid-entry.
        const auto stored = index.data(Qt::EditRole).value<core::Money>();
        if (price->money() != stored)
            price->setMoney(stored);
    } else if (auto* name = qobject_cast<QLineEdit*>(editor)) {
        const QString stored = index.data(Qt::EditRole).toString();
        if (name->text() != stored)
            name->setText(stored);
    }
}

void TicketDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                  const QModelIndex& index) const
{
    if (auto* price = qobject_cast<ui::NumberEdit*>(editor)) {
        // An empty box or a lone separator changes nothing yet.
        if (const std::optional<core::Money> typed = price->money())
            model->setData(index, QVariant::fromValue(*typed));
    } else if (auto* name = qobject_cast<QLineEdit*>(editor)) {
        // The name is stored as typed, empty text included; TFrmVentas::hideEditors later turns an
        // empty name into Ticket::GenericName.
        model->setData(index, name->text());
    }
}

} // namespace nopalia::pos
