#pragma once

// The statement API: logic files only. A screen (a file of a ui/ folder,
// built with NOPALIA_SCREEN) passes the connection on to logic and runs no
// statement of its own; it names the class through data/ConnectionFwd.h.
#if defined(NOPALIA_SCREEN) && !defined(NOPALIA_SCREEN_RUNS_STATEMENTS)
#error                                                                                             \
    "A screen may not include data/Connection.h: move the statement into the logic of its subsystem"
#endif

#include "data/Dialect.h"
#include "data/NamePredicate.h"
#include "data/Params.h"
#include "data/Rows.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <utility>

namespace nopalia::data {

class Transaction;

// The one gateway to a database. Every statement is prepared and its values
// bound; statement text never carries a value typed by a user. Failures throw
// DbError with the engine's message.
class Connection
{
public:
    virtual ~Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Engine engine() const { return m_dialect.engine(); }
    const Dialect& dialect() const { return m_dialect; }
    // Where this connection points, without any password.
    virtual QString description() const = 0;

    // Runs a statement; returns the number of rows it changed.
    virtual int exec(const QString& sql, const Params& params = {}) = 0;
    virtual Rows query(const QString& sql, const Params& params = {}) = 0;
    // Runs an INSERT and returns the key the engine gave the new row, read on
    // this same connection, so another workstation inserting at the same
    // moment never disturbs it.
    virtual qint64 insert(const QString& sql, const Params& params = {},
                          const QString& keyColumn = QStringLiteral("Id")) = 0;
    // Statements without parameters separated by ';' (schema scripts).
    virtual void execScript(const QString& sql) = 0;

    // First column of the first row; null when there is no row.
    QVariant scalar(const QString& sql, const Params& params = {});
    // INSERT INTO table (fields...) VALUES (?...), returning the new key.
    qint64 insertRow(const QString& table, const Fields& fields,
                     const QString& keyColumn = QStringLiteral("Id"));
    // INSERT for tables without a generated key.
    void insertPlain(const QString& table, const Fields& fields);

    // A predicate true when the product name `nameColumn` contains `text`,
    // ignoring case and Spanish accents as Dialect::contains does, and the
    // one value to bind to it. On SQLite, texts of three characters or more
    // go through the trigram table of names (Schema::ProductNameSearchTable)
    // keyed by `idColumn`, so a text found nowhere reads no product; a text
    // found in very many names keeps the plain comparison, which stops at
    // the first names in order.
    // `matches` gathers the matches through an index even for a common text
    // (the trigram table on SQLite; the plain comparison itself where the
    // engine indexes it; empty for texts under three characters): what a
    // caller uses when the walk in name order would go far for a screenful.
    // walksNames(): `sql` is the comparison a walk of the names applies.
    using Predicate = NamePredicate;
    // Matches from which a text counts as common, unless the caller, whose
    // walk fills more or fewer rows, says otherwise.
    static constexpr int CommonMatches = 2000;
    // SQLite: "`idColumn` IN" the ids of the first column of `rows`, bound
    // as one JSON list (the second member), so a statement that found them
    // is not run again as a subquery.
    static std::pair<QString, QVariant> amongIds(const QString& idColumn, const Rows& rows);
    Predicate productNameContains(const QString& idColumn, const QString& nameColumn,
                                  const QString& text, int commonMatches = CommonMatches);
    // Both forms at once, without asking how common the text is: `sql` the
    // plain comparison, `matches` the trigram-table form (empty where there
    // is none), for a caller that walks the names itself.
    Predicate productNameForms(const QString& idColumn, const QString& nameColumn,
                               const QString& text);

    // Opens a write transaction (or a savepoint inside one already open).
    // It rolls back when it leaves scope without commit().
    Transaction transaction();
    bool inTransaction() const { return m_depth > 0; }

    // A fact of the schema that statements are written by (an optional
    // table or column there or not), asked of the catalogue once and kept
    // outside transactions. Schema changes run inside one, so the facts are
    // forgotten whenever a transaction ends, and asked afresh inside one.
    bool schemaFact(const QString& name, const std::function<bool()>& ask);

protected:
    explicit Connection(Engine engine) : m_dialect(engine) {}

    virtual void beginTransaction() = 0;
    virtual void commitTransaction() = 0;
    virtual void rollbackTransaction() = 0;

private:
    friend class Transaction;
    void enter();
    void leave(bool commit);
    static QString insertText(const QString& table, const Fields& fields, Params& params);

    Dialect m_dialect;
    int m_depth = 0;
    QHash<QString, bool> m_schemaFacts;
};

} // namespace nopalia::data
