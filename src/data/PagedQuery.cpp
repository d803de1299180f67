/*
 * Reads a query page by page, with no offset. next() adds a condition that the order keys must
 * come after those of the last row it returned, adds ORDER BY and LIMIT, and saves the key values
 * of the new last row for the next call. all() runs the same query in the same order with no
 * paging.
 */
#include "data/PagedQuery.h"

#include <QStringList>

namespace nopalia::data {

// A page size of 0 or less becomes 1, so LIMIT never gets 0 and a query that has rows always moves
// forward.
PagedQuery::PagedQuery(Connection& db, QString selectWhere, Params params, QList<Key> keys,
                       Direction direction, int pageSize)
    : m_db(db), m_selectWhere(std::move(selectWhere)), m_params(std::move(params)),
      m_keys(std::move(keys)), m_direction(direction), m_pageSize(pageSize > 0 ? pageSize : 1)
{}

QString PagedQuery::orderBy() const
{
    const QString way =
        m_direction == Direction::Descending ? QStringLiteral(" desc") : QStringLiteral(" asc");
    QStringList parts;
    for (const Key& k : m_keys)
        parts << k.expression + way;
    return QStringLiteral(" order by ") + parts.join(QStringLiteral(", "));
}

Rows PagedQuery::next()
{
    if (m_atEnd)
        return Rows();
    QString sql = m_selectWhere;
    Params params = m_params;
    if (!m_last.isEmpty()) {
        // A row-value comparison, which both engines answer from an index
        // on the keys in order.
        QStringList expressions, marks;
        for (const Key& k : m_keys) {
            expressions << k.expression;
            marks << QStringLiteral("?");
        }
        const QString op =
            m_direction == Direction::Descending ? QStringLiteral(" < ") : QStringLiteral(" > ");
        // With keys (total, Id) descending and a last row of total 50 and Id 7, the condition is
        // "and (total, Id) < (?, ?)" bound to 50 and 7. A single key uses a plain comparison.
        if (m_keys.size() == 1)
            sql += QStringLiteral(" and ") + expressions.first() + op + marks.first();
        else
            sql += QStringLiteral(" and (") + expressions.join(QStringLiteral(", ")) +
                   QStringLiteral(")") + op + QStringLiteral("(") +
                   marks.join(QStringLiteral(", ")) + QStringLiteral(")");
        params << m_last;
    }
    sql += orderBy() + QStringLiteral(" limit %1").arg(m_pageSize);
    Rows page = m_db.query(sql, params);
    // A short page ends the list. A page that is exactly full needs one more call, which returns
    // empty and sets the end.
    if (page.size() < m_pageSize)
        m_atEnd = true;
    if (!page.isEmpty()) {
        const Row& last = page[page.size() - 1];
        m_last.clear();
        for (const Key& k : m_keys)
            m_last << last.value(k.column);
    }
    return page;
}

Rows PagedQuery::all() const
{
    return m_db.query(m_selectWhere + orderBy(), m_params);
}

} // namespace nopalia::data
