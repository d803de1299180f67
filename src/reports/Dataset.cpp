/*
 * Holds rows under a dataset name and marks money columns by index. value converts a marked column
 * to core::Money on read, and leaves nulls and values already of type Money as they are.
 */
#include "reports/Dataset.h"

namespace nopalia::reports {

Dataset::Dataset(QString name, data::Rows rows, const QStringList& moneyColumns)
    : m_name(std::move(name)), m_rows(std::move(rows))
{
    for (const QString& c : moneyColumns) {
        // Money names absent from the rows are ignored, so a column list may name more columns
        // than a query returns.
        const int i = m_rows.columns().indexOf(c);
        if (i >= 0)
            m_money.insert(i);
    }
}

Dataset Dataset::fromQuery(QString name, data::Connection& db, const QString& sql,
                           const data::Params& params, const QStringList& moneyColumns)
{
    return Dataset(std::move(name), db.query(sql, params), moneyColumns);
}

QVariant Dataset::value(int row, const QString& column) const
{
    const int c = m_rows.columns().indexOf(column);
    if (c < 0 || row < 0 || row >= m_rows.size())
        return {};
    const QVariant& v = m_rows[row].at(c);
    if (m_money.contains(c) && !v.isNull() && v.typeId() != qMetaTypeId<core::Money>())
        return QVariant::fromValue(data::convert::money(v));
    return v;
}

} // namespace nopalia::reports
