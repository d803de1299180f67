#pragma once

#include <QLocale>
#include <QStyledItemDelegate>

namespace nopalia::pos {

// The in-place editors of the ticket: the name of a line (a text box) and
// its price (an amount box). Each keystroke reaches the ticket at once, so
// the total follows the typing.
class TicketDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
public:
    TicketDelegate(QLocale locale, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

    static const QString NameEditor; // object names of the editors
    static const QString PriceEditor;

private:
    QLocale m_locale;
};

} // namespace nopalia::pos
