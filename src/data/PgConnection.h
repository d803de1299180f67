#pragma once

#include "data/Connection.h"
#include "data/DatabaseAccess.h"

#include <QHash>

struct pg_conn;

namespace nopalia::data {

// A business database shared by several registers on a PostgreSQL server,
// through libpq. Statements are prepared once per connection and reused;
// `?` placeholders become `$n`.
class PgConnection final : public Connection
{
public:
    // Throws DbError with the server's message (wrong password, no such
    // database, server down).
    PgConnection(const PgTarget& target, const QString& password);
    ~PgConnection() override;

    QString description() const override;

    int exec(const QString& sql, const Params& params = {}) override;
    Rows query(const QString& sql, const Params& params = {}) override;
    qint64 insert(const QString& sql, const Params& params = {},
                  const QString& keyColumn = QStringLiteral("Id")) override;
    void execScript(const QString& sql) override;

    pg_conn* handle() const { return m_conn; }

    // Creates an empty UTF-8 database on the target's server, connecting to
    // its maintenance database with the same credentials.
    static void createDatabase(const PgTarget& target, const QString& password);
    static void dropDatabase(const PgTarget& target, const QString& password);
    static bool databaseExists(const PgTarget& target, const QString& password);
    // `?` placeholders outside literals, quoted names and comments become $1, $2...
    static QString numberPlaceholders(const QString& sql);

protected:
    void beginTransaction() override;
    void commitTransaction() override;
    void rollbackTransaction() override;

private:
    struct Result;
    Result run(const QString& sql, const Params& params);

    PgTarget m_target;
    pg_conn* m_conn = nullptr;
    QHash<QString, QByteArray> m_prepared; // statement text + parameter types -> name
    int m_nextStatement = 0;
};

} // namespace nopalia::data
