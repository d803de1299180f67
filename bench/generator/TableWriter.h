#pragma once

#include "data/Connection.h"

#include <QByteArray>
#include <QStringList>

#include <memory>
#include <vector>

namespace nopalia::bench {

// Collects rows for one table and writes them in bulk when flushed, inside
// whatever transaction the caller holds. Columns are fixed by the code.
class TableWriter
{
public:
    enum class Method
    {
        // Multi-row INSERT ... VALUES (?,?),(?,?) through data::Connection.
        Insert,
        // COPY ... FROM STDIN through libpq (PostgreSQL only).
        Copy
    };

    static std::unique_ptr<TableWriter> create(data::Connection& db, Method method,
                                               const QString& table, const QStringList& columns);
    virtual ~TableWriter() = default;
    TableWriter(const TableWriter&) = delete;
    TableWriter& operator=(const TableWriter&) = delete;

    // One value per column, in the order of the columns.
    virtual void add(const data::Params& row) = 0;
    virtual void flush() = 0;
    qint64 written() const { return m_written; }

protected:
    TableWriter(QString table, QStringList columns)
        : m_table(std::move(table)), m_columns(std::move(columns))
    {}
    QString m_table;
    QStringList m_columns;
    qint64 m_written = 0;
};

} // namespace nopalia::bench
