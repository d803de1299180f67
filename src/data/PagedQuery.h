#pragma once

#include "data/ConnectionFwd.h"
#include "data/Rows.h"

#include <QList>
#include <QString>

namespace nopalia::data {

// A list over a long history read a page at a time, in the list's order.
// Each page starts after the last row of the one before (by the values of
// its order keys, never by an offset), so every page costs what the first
// does, whatever the size of the history. The keys must make the order
// total (end with a unique column) and be non-null.
class PagedQuery
{
public:
    // One order key: the SQL expression and the result column holding it.
    struct Key
    {
        QString expression;
        QString column;
    };
    enum class Direction
    {
        Ascending,
        Descending
    };

    static constexpr int DefaultPageSize = 200;

    // `selectWhere` is "select ... from ... where <condition>", with its
    // values in `params`; the page condition is joined to it with "and".
    PagedQuery(Connection& db, QString selectWhere, Params params, QList<Key> keys,
               Direction direction, int pageSize = DefaultPageSize);

    // The next page (the first one on the first call); empty at the end.
    Rows next();
    bool atEnd() const { return m_atEnd; }
    // The whole query in the same order, in one statement.
    Rows all() const;
    int pageSize() const { return m_pageSize; }

private:
    QString orderBy() const;

    Connection& m_db;
    QString m_selectWhere;
    Params m_params;
    QList<Key> m_keys;
    Direction m_direction;
    int m_pageSize;
    Params m_last; // key values of the last row read
    bool m_atEnd = false;
};

} // namespace nopalia::data
