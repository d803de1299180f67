/*
 * Bulk-writes the rows of one table behind TableWriter in one of two ways. InsertWriter groups
 * rows into multi-row INSERT statements through data::Connection. CopyWriter streams them as COPY
 * text through libpq, which works only on a PostgreSQL connection. Both check each row's width in
 * add, write when their batch fills, and send the rest on flush; written counts the rows sent.
 * create picks the writer from the method.
 */
#include "TableWriter.h"

#include "core/Money.h"
#include "data/DbError.h"
#include "data/PgConnection.h"

#include <libpq-fe.h>

namespace nopalia::bench {

namespace {

// About this many bound values per statement: large enough that the cost of
// a statement disappears, far below both engines' limits.
constexpr int ValuesPerStatement = 2000;

class InsertWriter final : public TableWriter
{
public:
    // Rows per statement is 2000 divided by the column count, at least 1. Seven columns give 285
    // rows, or 1995 values. The full-batch and single-row texts are built once here.
    InsertWriter(data::Connection& db, QString table, QStringList columns)
        : TableWriter(std::move(table), std::move(columns)), m_db(db),
          m_rowsPerStatement(qMax(1, ValuesPerStatement / int(m_columns.size())))
    {
        m_fullText = statementText(m_rowsPerStatement);
        m_singleText = statementText(1);
        m_pending.reserve(m_rowsPerStatement * m_columns.size());
    }

    void add(const data::Params& row) override
    {
        if (row.size() != m_columns.size())
            throw data::DbError(QStringLiteral("%1: la fila trae %2 valores y la tabla espera %3")
                                    .arg(m_table)
                                    .arg(row.size())
                                    .arg(m_columns.size()));
        // Values append flat, row after row, matching the placeholder order of the statement text.
        m_pending += row;
        // The pending rows are cleared only after exec returns, so a throwing exec leaves them
        // pending and uncounted.
        if (++m_pendingRows == m_rowsPerStatement) {
            m_db.exec(m_fullText, m_pending);
            m_written += m_pendingRows;
            m_pending.clear();
            m_pendingRows = 0;
        }
    }

    void flush() override
    {
        // The few rows left go one by one: a statement text per remainder
        // size would only fill the statement cache.
        const int n = int(m_columns.size());
        for (int r = 0; r < m_pendingRows; ++r)
            m_db.exec(m_singleText, m_pending.mid(qsizetype(r) * n, n));
        m_written += m_pendingRows;
        m_pending.clear();
        m_pendingRows = 0;
    }

private:
    // For columns a, b and rows 2 the text is "INSERT INTO t (a, b) VALUES (?,?),(?,?)".
    QString statementText(int rows) const
    {
        const QString one =
            u'(' + QStringList(m_columns.size(), QStringLiteral("?")).join(u',') + u')';
        return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
            .arg(m_table, m_columns.join(QStringLiteral(", ")),
                 QStringList(rows, one).join(QStringLiteral(",")));
    }

    data::Connection& m_db;
    int m_rowsPerStatement;
    QString m_fullText;
    QString m_singleText;
    data::Params m_pending;
    int m_pendingRows = 0;
};

// COPY's text format: tab between values, \N for null, backslash escapes.
void appendCopyValue(QByteArray& out, const QVariant& v)
{
    if (v.isNull() || !v.isValid()) {
        out += "\\N";
        return;
    }
    // Money is checked before the typeId switch. It is written as its raw integer, the same form
    // RecordingConnection hands the raw engine.
    if (v.userType() == qMetaTypeId<core::Money>()) {
        out += QByteArray::number(qlonglong(v.value<core::Money>().raw()));
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        out += v.toBool() ? 't' : 'f';
        return;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        out += QByteArray::number(v.toLongLong());
        return;
    case QMetaType::Double:
        // 17 significant digits let the double read back exactly.
        out += QByteArray::number(v.toDouble(), 'g', 17);
        return;
    default:
        break;
    }
    // Everything else is written as UTF-8 text. Multibyte sequences only hold bytes of 0x80 and
    // above, so the byte-wise escaping never splits a character.
    const QByteArray text = v.toString().toUtf8();
    for (const char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
}

class CopyWriter final : public TableWriter
{
public:
    CopyWriter(data::PgConnection& db, QString table, QStringList columns)
        : TableWriter(std::move(table), std::move(columns)), m_db(db)
    {
        // Built once and kept in UTF-8, both for PQexec and as the context of every error.
        m_command = QStringLiteral("COPY %1 (%2) FROM STDIN")
                        .arg(m_table, m_columns.join(QStringLiteral(", ")))
                        .toUtf8();
    }

    void add(const data::Params& row) override
    {
        if (row.size() != m_columns.size())
            throw data::DbError(QStringLiteral("%1: la fila trae %2 valores y la tabla espera %3")
                                    .arg(m_table)
                                    .arg(row.size())
                                    .arg(m_columns.size()));
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (i > 0)
                m_buffer += '\t';
            appendCopyValue(m_buffer, row[i]);
        }
        m_buffer += '\n';
        ++m_pendingRows;
        // Past 8 MiB of text the batch is sent as its own COPY, so memory stays bounded however
        // many rows a caller adds before flush.
        if (m_buffer.size() > 8 * 1024 * 1024)
            flush();
    }

    void flush() override
    {
        // Nothing pending means no COPY is started at all.
        if (m_pendingRows == 0)
            return;
        pg_conn* conn = m_db.handle();
        PGresult* start = PQexec(conn, m_command.constData());
        // Data can only be put once the server has answered the command with PGRES_COPY_IN.
        const bool started = start && PQresultStatus(start) == PGRES_COPY_IN;
        PQclear(start);
        if (!started)
            fail(QString::fromUtf8(PQerrorMessage(conn)));
        // Both calls return 1 when the data or the end marker was queued.
        if (PQputCopyData(conn, m_buffer.constData(), int(m_buffer.size())) != 1 ||
            PQputCopyEnd(conn, nullptr) != 1)
            fail(QString::fromUtf8(PQerrorMessage(conn)));
        QString error;
        // Results are drained until null, even after an error, so the connection returns to idle
        // for the caller's next statement; the last error message is the one kept.
        while (PGresult* r = PQgetResult(conn)) {
            if (PQresultStatus(r) != PGRES_COMMAND_OK)
                error = QString::fromUtf8(PQresultErrorMessage(r));
            PQclear(r);
        }
        if (!error.isEmpty())
            fail(error);
        // Counters and buffer are reset only after success; a throw leaves the buffer and pending
        // count as they were.
        m_written += m_pendingRows;
        m_pendingRows = 0;
        m_buffer.clear();
    }

private:
    [[noreturn]] void fail(const QString& message) const
    {
        // trimmed removes the newline libpq messages end with; the COPY command rides along as the
        // statement.
        throw data::DbError(message.trimmed(), QString::fromUtf8(m_command));
    }

    data::PgConnection& m_db;
    QByteArray m_command;
    QByteArray m_buffer;
    qint64 m_pendingRows = 0;
};

} // namespace

std::unique_ptr<TableWriter> TableWriter::create(data::Connection& db, Method method,
                                                 const QString& table, const QStringList& columns)
{
    // Copy demands a PgConnection and throws DbError otherwise; any other method gets an
    // InsertWriter over the plain connection.
    if (method == Method::Copy) {
        auto* pg = dynamic_cast<data::PgConnection*>(&db);
        if (!pg)
            throw data::DbError(QStringLiteral("COPY solo existe en PostgreSQL"));
        return std::unique_ptr<TableWriter>(new CopyWriter(*pg, table, columns));
    }
    return std::unique_ptr<TableWriter>(new InsertWriter(db, table, columns));
}

} // namespace nopalia::bench
