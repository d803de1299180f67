#pragma once

#include "data/Connection.h"

#include <QHash>

struct sqlite3;
struct sqlite3_stmt;

namespace nopalia::data {

// A business or configuration database in one SQLite file: WAL journal,
// a busy timeout so registers wait for each other instead of failing, and
// BEGIN IMMEDIATE so a write transaction takes its lock up front.
class SqliteConnection final : public Connection
{
public:
    enum class Mode
    {
        OpenExisting,
        Create
    };
    // Throws DbError when the file cannot be opened (or, with OpenExisting,
    // does not exist). A created file is readable by its owner only.
    SqliteConnection(const QString& path, Mode mode = Mode::OpenExisting, int busyTimeoutMs = 5000);
    ~SqliteConnection() override;

    QString description() const override { return m_path; }
    const QString& path() const { return m_path; }

    int exec(const QString& sql, const Params& params = {}) override;
    Rows query(const QString& sql, const Params& params = {}) override;
    qint64 insert(const QString& sql, const Params& params = {},
                  const QString& keyColumn = QStringLiteral("Id")) override;
    void execScript(const QString& sql) override;

    sqlite3* handle() const { return m_db; }
    // The SQL functions every connection of ours has (nopalia_fold), for a
    // handle opened elsewhere (the benchmarks' raw side).
    static void addFunctions(sqlite3* db);

protected:
    void beginTransaction() override;
    void commitTransaction() override;
    void rollbackTransaction() override;

private:
    sqlite3_stmt* prepare(const QString& sql, const Params& params);
    void finishStatement(sqlite3_stmt* stmt);
    [[noreturn]] void fail(const QString& sql) const;

    QString m_path;
    sqlite3* m_db = nullptr;
    QHash<QString, sqlite3_stmt*> m_statements;
    // The column names each cached statement last returned, shared by every
    // result it gives while they stay the same.
    QHash<sqlite3_stmt*, QSharedPointer<const Columns>> m_columns;
};

} // namespace nopalia::data
