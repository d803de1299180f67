#pragma once

#include "data/ConnectionFwd.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace nopalia::inventory {

// A small catalogue table edited row by row in a grid: families and
// suppliers. Every column but Id is typed by the user; each row is checked
// before it is written, and a refusal comes back as its message.
class ListTable
{
public:
    struct Column
    {
        QString name;    // column of the table
        QString caption; // grid title
        bool whole;      // a whole number; text otherwise
        int length;      // longest text accepted
        bool required;
    };

    ListTable(data::Connection& db, QString table, std::vector<Column> columns);

    static ListTable families(data::Connection& db);
    static ListTable suppliers(data::Connection& db);

    const QString& table() const { return m_table; }
    const std::vector<Column>& columns() const { return m_columns; }

    // Id first, then the columns, in the order given.
    data::Rows rows();
    // Writes one row from the texts of its cells (one per column). id 0 adds
    // a row. Returns the row's Id, or the message that stopped it.
    struct Outcome
    {
        qint64 id = 0;
        QString refusal;
        bool ok() const { return refusal.isEmpty(); }
    };
    Outcome save(qint64 id, const QStringList& cells);
    void remove(qint64 id);

private:
    data::Connection& m_db;
    QString m_table;
    std::vector<Column> m_columns;
};

} // namespace nopalia::inventory
