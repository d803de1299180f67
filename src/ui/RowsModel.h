#pragma once

#include "data/PagedQuery.h"
#include "data/Rows.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QLocale>

#include <memory>

namespace nopalia::ui {

// A read-only grid model over a query result. Columns can be given a
// caption and a display form; money columns show in the workstation's
// currency format and align right. Over a paged query the model holds the
// pages read so far and reads the next one when the view scrolls to the end.
class RowsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum class Form
    {
        Plain,
        Money,
        Quantity,
        Date,
        DateTime,
        YesNo
    };

    explicit RowsModel(QLocale locale = QLocale(QLocale::Spanish, QLocale::Mexico),
                       QObject* parent = nullptr);
    ~RowsModel() override;

    void setRows(data::Rows rows);
    // Shows the first page of `query` and reads the rest as the view asks.
    void setQuery(std::unique_ptr<data::PagedQuery> query);
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;
    const data::Rows& rows() const { return m_rows; }
    const data::Row& row(int r) const { return m_rows[r]; }
    // Caption and form for a column, by its name in the result.
    void setColumn(const QString& name, const QString& caption, Form form = Form::Plain);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    QString displayText(int row, int column) const;

private:
    Form formOf(int column) const;

    QLocale m_locale;
    data::Rows m_rows;
    std::unique_ptr<data::PagedQuery> m_query;
    QHash<QString, QPair<QString, Form>> m_columns; // lower-case name -> caption, form
};

} // namespace nopalia::ui
