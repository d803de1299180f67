#pragma once

#include "core/Money.h"

#include <QAnyStringView>
#include <QDateTime>
#include <QList>
#include <QSharedPointer>
#include <QStringList>
#include <QVariant>

namespace nopalia::data {

// Column names of a result; looked up without regard to case, because
// PostgreSQL folds unquoted names to lower case and SQLite keeps them.
class Columns
{
public:
    Columns() = default;
    explicit Columns(QStringList names) : m_names(std::move(names)) {}
    const QStringList& names() const { return m_names; }
    int size() const { return int(m_names.size()); }
    // -1 when absent.
    int indexOf(QAnyStringView name) const;

private:
    QStringList m_names;
};

// One row of a query result. Values are QVariant of: null, qlonglong,
// double, bool, QString, QDateTime or QByteArray, the same on both engines.
class Row
{
public:
    Row() = default;
    Row(QSharedPointer<const Columns> columns, QVariantList values)
        : m_columns(std::move(columns)), m_values(std::move(values))
    {}

    int size() const { return int(m_values.size()); }
    const QVariant& at(int index) const { return m_values.at(index); }
    const QVariantList& values() const { return m_values; }
    const Columns& columns() const { return *m_columns; }
    bool has(QAnyStringView column) const { return m_columns->indexOf(column) >= 0; }

    // Throws DbError naming the column when the result has no such column.
    const QVariant& value(QAnyStringView column) const;
    bool isNull(QAnyStringView column) const { return value(column).isNull(); }

    QString text(QAnyStringView column) const;
    qint64 integer(QAnyStringView column) const; // null gives 0
    int toInt(QAnyStringView column) const { return int(integer(column)); }
    double real(QAnyStringView column) const;       // null gives 0
    bool boolean(QAnyStringView column) const;      // null gives false
    core::Money money(QAnyStringView column) const; // null gives zero
    QDateTime dateTime(QAnyStringView column) const;

private:
    QSharedPointer<const Columns> m_columns;
    QVariantList m_values;
};

// A whole query result, rows in the order the engine returned them.
class Rows
{
public:
    Rows() : m_columns(QSharedPointer<const Columns>::create()) {}
    explicit Rows(QSharedPointer<const Columns> columns) : m_columns(std::move(columns)) {}

    const Columns& columns() const { return *m_columns; }
    QSharedPointer<const Columns> sharedColumns() const { return m_columns; }
    int size() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    const Row& operator[](int i) const { return m_rows.at(i); }
    const Row& first() const { return m_rows.first(); }
    auto begin() const { return m_rows.begin(); }
    auto end() const { return m_rows.end(); }

    void append(QVariantList values) { m_rows.append(Row(m_columns, std::move(values))); }

private:
    QSharedPointer<const Columns> m_columns;
    QList<Row> m_rows;
};

// Conversions shared by Row and the engines.
namespace convert {
core::Money money(const QVariant& v);
bool boolean(const QVariant& v);
QDateTime dateTime(const QVariant& v);
} // namespace convert

} // namespace nopalia::data
