#pragma once

#include "ui/RowsModel.h"

#include <QObject>

#include <functional>

class QTableView;

namespace nopalia::finance {

// A list of movements whose rows of `Tipo` 1 (money out) are painted light
// red and all others light green.
class TintedRowsModel final : public ui::RowsModel
{
    Q_OBJECT
public:
    explicit TintedRowsModel(QLocale locale, QObject* parent = nullptr)
        : ui::RowsModel(std::move(locale), parent)
    {}
    QVariant data(const QModelIndex& index, int role) const override;

    static const QColor Retiro;
    static const QColor Deposito;
};

// The keys of every finance list: Enter and a double click modify, Delete
// and Backspace delete.
class ListKeys final : public QObject
{
    Q_OBJECT
public:
    ListKeys(QTableView* list, std::function<void()> modify, std::function<void()> remove);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_modify;
    std::function<void()> m_remove;
};

// Hides the columns of `names` (the ids and kinds a list keeps for itself).
void hideColumns(QTableView* list, const ui::RowsModel& model, const QStringList& names);

} // namespace nopalia::finance
