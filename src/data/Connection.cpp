#include "data/Connection.h"

#include "data/DbError.h"
#include "data/Schema.h"
#include "data/Transaction.h"

namespace nopalia::data {

namespace {
// "contains" on a product name column, through the stored folded name where
// the schema keeps one.
QString nameContains(Connection& db, const QString& nameColumn)
{
    if (!Schema::hasFoldedProductName(db))
        return db.dialect().contains(nameColumn);
    // The stored column of the same table: "p.Nombre" gives "p.NombreBusqueda".
    const qsizetype dot = nameColumn.lastIndexOf(u'.');
    return nameColumn.left(dot + 1) + Schema::FoldedProductNameColumn +
           QStringLiteral(" LIKE ? ESCAPE '\\'");
}
} // namespace

QVariant Connection::scalar(const QString& sql, const Params& params)
{
    const Rows rows = query(sql, params);
    if (rows.isEmpty() || rows.first().size() == 0)
        return {};
    return rows.first().at(0);
}

QString Connection::insertText(const QString& table, const Fields& fields, Params& params)
{
    QStringList names;
    QStringList marks;
    for (const auto& [name, value] : fields) {
        names << name;
        marks << QStringLiteral("?");
        params << value;
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

qint64 Connection::insertRow(const QString& table, const Fields& fields, const QString& keyColumn)
{
    Params params;
    const QString sql = insertText(table, fields, params);
    return insert(sql, params, keyColumn);
}

void Connection::insertPlain(const QString& table, const Fields& fields)
{
    Params params;
    const QString sql = insertText(table, fields, params);
    exec(sql, params);
}

Connection::Predicate Connection::productNameContains(const QString& idColumn,
                                                      const QString& nameColumn,
                                                      const QString& text, int commonMatches)
{
    // A trigram index answers only texts of three characters or more.
    const QString folded = Dialect::fold(text);
    const QString plain = nameContains(*this, nameColumn);
    const QString pattern = Dialect::containsPattern(text);
    if (folded.toUcs4().size() < 3)
        return {plain, pattern, {}, {}};
    // PostgreSQL's trigram index (when the server has one) answers the plain
    // comparison itself, in one statement.
    if (!Schema::hasProductNameSearch(*this))
        return {plain, pattern, plain, pattern};
    // One FTS5 string: the text is searched literally, quotes doubled.
    QString quoted = folded;
    quoted.replace(u'"', QLatin1String("\"\""));
    const QString match = u'"' + quoted + u'"';
    // The statement reads every match the table gives and then sorts them.
    // A text that many names hold is found sooner by the plain comparison
    // walking the names in order, which stops at the first screenful.
    const QString matches =
        QStringLiteral("SELECT rowid FROM %1 WHERE %1 MATCH ?").arg(Schema::ProductNameSearchTable);
    const Rows found =
        query(QStringLiteral("%1 LIMIT %2").arg(matches).arg(commonMatches), {match});
    if (found.size() >= commonMatches)
        return {plain, Dialect::containsPattern(text),
                QStringLiteral("%1 IN (%2)").arg(idColumn, matches), match};
    // The few matches found are bound as one list: a long text's trigrams
    // cost the table most of its time, so it is asked once.
    const auto [listed, list] = amongIds(idColumn, found);
    return {listed, list, listed, list};
}

std::pair<QString, QVariant> Connection::amongIds(const QString& idColumn, const Rows& rows)
{
    QStringList ids;
    ids.reserve(rows.size());
    for (const Row& r : rows)
        ids << QString::number(r.at(0).toLongLong());
    return {QStringLiteral("%1 IN (SELECT value FROM json_each(?))").arg(idColumn),
            QString(u'[' + ids.join(u',') + u']')};
}

Connection::Predicate Connection::productNameForms(const QString& idColumn,
                                                   const QString& nameColumn, const QString& text)
{
    Predicate p{nameContains(*this, nameColumn), Dialect::containsPattern(text), {}, {}};
    const QString folded = Dialect::fold(text);
    if (folded.toUcs4().size() < 3 || !Schema::hasProductNameSearch(*this))
        return p;
    QString quoted = folded;
    quoted.replace(u'"', QLatin1String("\"\""));
    p.matches = QStringLiteral("%1 IN (SELECT rowid FROM %2 WHERE %2 MATCH ?)")
                    .arg(idColumn, Schema::ProductNameSearchTable);
    p.matchValue = u'"' + quoted + u'"';
    return p;
}

Transaction Connection::transaction()
{
    return Transaction(*this);
}

void Connection::enter()
{
    if (m_depth == 0)
        beginTransaction();
    else
        exec(QStringLiteral("SAVEPOINT nopalia_sp%1").arg(m_depth));
    ++m_depth;
}

bool Connection::schemaFact(const QString& name, const std::function<bool()>& ask)
{
    if (inTransaction())
        return ask();
    const auto known = m_schemaFacts.constFind(name);
    if (known != m_schemaFacts.cend())
        return *known;
    const bool fact = ask();
    m_schemaFacts.insert(name, fact);
    return fact;
}

void Connection::leave(bool commit)
{
    if (m_depth <= 0)
        return;
    --m_depth;
    if (m_depth == 0) {
        m_schemaFacts.clear();
        if (commit)
            commitTransaction();
        else
            rollbackTransaction();
        return;
    }
    const QString name = QStringLiteral("nopalia_sp%1").arg(m_depth);
    if (commit) {
        exec(QStringLiteral("RELEASE SAVEPOINT %1").arg(name));
    } else {
        exec(QStringLiteral("ROLLBACK TO SAVEPOINT %1").arg(name));
        exec(QStringLiteral("RELEASE SAVEPOINT %1").arg(name));
    }
}

Transaction::Transaction(Connection& connection) : m_connection(&connection)
{
    m_connection->enter();
}

Transaction::Transaction(Transaction&& other) noexcept
    : m_connection(other.m_connection), m_open(other.m_open)
{
    other.m_open = false;
}

Transaction::~Transaction() noexcept
{
    if (!m_open)
        return;
    try {
        m_connection->leave(false);
    } catch (...) {
        // A failed rollback leaves the engine to discard the work when the
        // connection closes; nothing better can be done from a destructor.
    }
}

void Transaction::commit()
{
    if (!m_open)
        throw DbError(QStringLiteral("La transacción ya fue cerrada"));
    m_open = false;
    m_connection->leave(true);
}

void Transaction::rollback()
{
    if (!m_open)
        return;
    m_open = false;
    m_connection->leave(false);
}

} // namespace nopalia::data
