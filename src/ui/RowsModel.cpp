/*
 * Table model that holds a result in memory and formats each cell from a caption and a display
 * form stored per column under its lower-cased name. setRows shows a complete result and drops any
 * paged query. setQuery shows the first page and keeps the query, so that canFetchMore and
 * fetchMore can append later pages when the view asks. Columns without a setting show their result
 * name as the header and are formatted by the type of each value.
 */
#include "ui/RowsModel.h"

namespace nopalia::ui {

RowsModel::RowsModel(QLocale locale, QObject* parent)
    : QAbstractTableModel(parent), m_locale(std::move(locale))
{}

RowsModel::~RowsModel() = default;

void RowsModel::setRows(data::Rows rows)
{
    beginResetModel();
    m_query.reset();
    m_rows = std::move(rows);
    endResetModel();
}

// The first page is read before the reset begins, so if reading throws, the model keeps showing
// its old rows. query must not be null.
void RowsModel::setQuery(std::unique_ptr<data::PagedQuery> query)
{
    data::Rows first = query->next();
    beginResetModel();
    m_rows = std::move(first);
    m_query = std::move(query);
    endResetModel();
}

bool RowsModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_query && !m_query->atEnd();
}

void RowsModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    // With 50 rows shown and a page of 50, rows 50 to 99 are inserted.
    const data::Rows page = m_query->next();
    // An empty page adds nothing, because beginInsertRows with a last row before the first would
    // be invalid.
    if (page.isEmpty())
        return;
    beginInsertRows({}, m_rows.size(), m_rows.size() + page.size() - 1);
    for (const data::Row& r : page)
        m_rows.append(r.values());
    endInsertRows();
}

void RowsModel::setColumn(const QString& name, const QString& caption, Form form)
{
    m_columns.insert(name.toLower(), {caption, form});
    // Headers are refreshed only when there is a result to show, so the range passed is never
    // empty.
    if (!m_rows.isEmpty() || m_rows.columns().size() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int RowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int RowsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows.columns().size();
}

// A column without a setting, or an index past the names, yields an empty name and therefore
// Form::Plain.
RowsModel::Form RowsModel::formOf(int column) const
{
    const QString name = m_rows.columns().names().value(column).toLower();
    return m_columns.value(name, {QString(), Form::Plain}).second;
}

QString RowsModel::displayText(int row, int column) const
{
    const QVariant& v = m_rows[row].at(column);
    // A null value shows as empty text, whatever the column's form.
    if (v.isNull())
        return {};
    switch (formOf(column)) {
    case Form::Money:
        return data::convert::money(v).format(m_locale);
    case Form::Quantity:
        // Up to 12 significant digits, without trailing zeros: 2.5 shows as "2.5".
        return m_locale.toString(v.toDouble(), 'g', 12);
    case Form::Date:
        return data::convert::dateTime(v).toString(QStringLiteral("dd/MM/yyyy"));
    case Form::DateTime:
        return data::convert::dateTime(v).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case Form::YesNo:
        return data::convert::boolean(v) ? QStringLiteral("Sí") : QStringLiteral("No");
    case Form::Plain:
        break;
    }
    // Plain columns still show date-times and booleans the same way the DateTime and YesNo forms
    // do.
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("Sí") : QStringLiteral("No");
    return v.toString();
}

QVariant RowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return displayText(index.row(), index.column());
    if (role == Qt::TextAlignmentRole) {
        const Form f = formOf(index.column());
        if (f == Form::Money || f == Form::Quantity)
            return int(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

QVariant RowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    const QString name = m_rows.columns().names().value(section);
    // With no caption set, value() returns an empty pair, so the result's own column name is
    // shown.
    const QString caption = m_columns.value(name.toLower()).first;
    return caption.isEmpty() ? name : caption;
}

} // namespace nopalia::ui
