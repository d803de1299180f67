/*
 * Implements RawEngine, the side of the benchmarks that talks to the drivers directly, once over
 * sqlite3 and once over libpq; RawEngine::open picks one by the database's engine. Both
 * constructors prepare the lookup, ticket-posting and credit statements in advance, and rows()
 * prepares any other SQL on first use, keyed by its text. Reads go through readAll, which copies
 * each value it reads into a member and returns how many values it read. post commits a sale
 * ticket; creditWalk pays off every open document of a client and then rolls the work back. The
 * write helpers roll back an open transaction before throwing DbError.
 */
#include "RawEngine.h"

#include "CreditSql.h"
#include "RawConnections.h"

#include "data/DbError.h"

#include <QDateTime>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <string>
#include <vector>

namespace nopalia::bench {

namespace {

// SELECT * makes readAll touch every column of the matching product.
const char* const LookupSql = "SELECT * FROM Tbl_App_Productos WHERE CodigoDeBarras = ?";

class RawSqlite final : public RawEngine
{
public:
    // BEGIN IMMEDIATE, COMMIT and ROLLBACK are prepared like any other statement and run through
    // step.
    explicit RawSqlite(const QString& path)
    {
        m_db = openRawSqlite(path);
        m_lookup = prepare(LookupSql);
        m_product = prepare(PostingSql::Product);
        m_header = prepare(PostingSql::Header);
        m_line = prepare(PostingSql::Line);
        m_stock = prepare(PostingSql::Stock);
        m_unmark = prepare(PostingSql::UnmarkSqlite);
        m_begin = prepare("BEGIN IMMEDIATE");
        m_commit = prepare("COMMIT");
        m_rollback = prepare("ROLLBACK");
        m_open = prepare(CreditSql::Open);
        m_payment = prepare(CreditSql::Payment);
        m_settle = prepare(CreditSql::Settle);
        m_application = prepare(CreditSql::Application);
        m_list = prepare(CreditSql::List);
        m_debt = prepare(CreditSql::Debt);
    }
    // Finalizes the fixed statements and every statement kept by rows() before closing the
    // connection.
    ~RawSqlite() override
    {
        for (sqlite3_stmt* s :
             {m_lookup, m_product, m_header, m_line, m_stock, m_unmark, m_begin, m_commit,
              m_rollback, m_open, m_payment, m_settle, m_application, m_list, m_debt})
            sqlite3_finalize(s);
        for (sqlite3_stmt* s : std::as_const(m_kept))
            sqlite3_finalize(s);
        sqlite3_close_v2(m_db);
    }

    int lookupBarcode(const QByteArray& code) override
    {
        // SQLITE_STATIC is enough because readAll steps and resets within this call, while code is
        // still alive; the next lookup rebinds before stepping.
        sqlite3_bind_text(m_lookup, 1, code.constData(), int(code.size()), SQLITE_STATIC);
        return readAll(m_lookup);
    }

    int lookupProduct(qint64 id) override
    {
        sqlite3_bind_int64(m_product, 1, id);
        return readAll(m_product);
    }

    // Binds the header's eight values, then fifteen values per line plus a stock update, runs
    // unmark once, and commits. A failing step rolls the transaction back. Returns the new note's
    // rowid.
    qint64 post(const Ticket& t) override
    {
        step(m_begin);
        // Kept alive until the commit, because the header and line bindings point into it without
        // copying.
        const QByteArray when = t.when.toUtf8();
        sqlite3_bind_int64(m_header, 1, t.total.raw());
        sqlite3_bind_text(m_header, 2, when.constData(), int(when.size()), SQLITE_STATIC);
        sqlite3_bind_int(m_header, 3, 0);
        sqlite3_bind_int(m_header, 4, t.user);
        sqlite3_bind_int(m_header, 5, 0);
        sqlite3_bind_int64(m_header, 6, t.cash.raw());
        sqlite3_bind_int64(m_header, 7, t.total.raw());
        sqlite3_bind_int64(m_header, 8, t.change.raw());
        step(m_header);
        // Bound as parameter 11 of every line, linking the line to its note.
        const qint64 note = sqlite3_last_insert_rowid(m_db);
        for (const TicketLine& l : t.lines) {
            // name lives only for this iteration, but step consumes the binding before it goes
            // away.
            const QByteArray name = l.name.toUtf8();
            sqlite3_bind_int64(m_line, 1, l.product);
            sqlite3_bind_text(m_line, 2, name.constData(), int(name.size()), SQLITE_STATIC);
            sqlite3_bind_double(m_line, 3, l.quantity);
            sqlite3_bind_int64(m_line, 4, l.priceWithoutTax.raw());
            sqlite3_bind_double(m_line, 5, l.taxRate);
            sqlite3_bind_int64(m_line, 6, l.tax.raw());
            sqlite3_bind_int64(m_line, 7, l.price.raw());
            sqlite3_bind_int64(m_line, 8, l.subtotal.raw());
            sqlite3_bind_int64(m_line, 9, t.total.raw());
            sqlite3_bind_text(m_line, 10, when.constData(), int(when.size()), SQLITE_STATIC);
            sqlite3_bind_int64(m_line, 11, note);
            sqlite3_bind_int64(m_line, 12, l.cost.raw());
            sqlite3_bind_int(m_line, 13, t.user);
            sqlite3_bind_int(m_line, 14, 0);
            sqlite3_bind_int(m_line, 15, l.supplier);
            step(m_line);
            sqlite3_bind_double(m_stock, 1, l.quantity);
            sqlite3_bind_int64(m_stock, 2, l.product);
            step(m_stock);
        }
        // Runs once per ticket, after all lines.
        step(m_unmark);
        step(m_commit);
        return note;
    }

    // The first use of a statement adds a null entry, which is then prepared. Values are bound as
    // text and copied. Returns values divided by columns, so 12 values over 4 columns gives 3
    // rows, and a statement with no result columns gives 0.
    int rows(const QString& sql, const QList<QByteArray>& values) override
    {
        sqlite3_stmt*& s = m_kept[sql];
        if (!s)
            s = prepare(sql.toUtf8().constData());
        for (int i = 0; i < values.size(); ++i)
            sqlite3_bind_text(s, i + 1, values[i].constData(), int(values[i].size()),
                              SQLITE_TRANSIENT);
        const int n = sqlite3_column_count(s);
        const int read = readAll(s);
        return n > 0 ? read / n : 0;
    }

    // Reads the client's list with 0 as its second parameter, then the debt as of now. Returns the
    // number of values read from both.
    int creditList(qint64 cliente) override
    {
        sqlite3_bind_int64(m_list, 1, cliente);
        sqlite3_bind_int(m_list, 2, 0);
        const int values = readAll(m_list);
        const QByteArray now =
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        sqlite3_bind_text(m_debt, 1, now.constData(), int(now.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(m_debt, 2, cliente);
        return values + readAll(m_debt);
    }

    // sqlite3_exec runs every statement in the text.
    void script(const char* sql) override { run(sql); }

    // Column 0 of each open document is its Id, column 2 its documento and column 3 its saldo. One
    // payment covers the sum of the saldos, so documents owing 500000 and 250000 give a payment of
    // 750000. Each document is then settled and gets an application row. Returns the document
    // count.
    int creditWalk(qint64 cliente, int user, const QByteArray& when) override
    {
        struct Doc
        {
            qint64 id, documento, saldo;
        };
        std::vector<Doc> docs;
        step(m_begin);
        sqlite3_bind_int64(m_open, 1, cliente);
        qint64 debt = 0;
        while (sqlite3_step(m_open) == SQLITE_ROW) {
            docs.push_back({sqlite3_column_int64(m_open, 0), sqlite3_column_int64(m_open, 2),
                            sqlite3_column_int64(m_open, 3)});
            debt += docs.back().saldo;
        }
        // The reset ends the read so that m_open can be bound again on the next walk.
        sqlite3_reset(m_open);
        sqlite3_bind_text(m_payment, 1, when.constData(), int(when.size()), SQLITE_STATIC);
        sqlite3_bind_int64(m_payment, 2, debt);
        sqlite3_bind_int64(m_payment, 3, cliente);
        sqlite3_bind_int(m_payment, 4, user);
        sqlite3_bind_int(m_payment, 5, 0);
        step(m_payment);
        // The payment's rowid, bound as parameter 4 of each application.
        const qint64 payment = sqlite3_last_insert_rowid(m_db);
        static const char paid[] = "Nota Pagada";
        for (const Doc& d : docs) {
            sqlite3_bind_int64(m_settle, 1, d.saldo);
            sqlite3_bind_int(m_settle, 2, 1);
            sqlite3_bind_text(m_settle, 3, paid, -1, SQLITE_STATIC);
            sqlite3_bind_int64(m_settle, 4, d.id);
            sqlite3_bind_int64(m_settle, 5, d.saldo);
            step(m_settle);
            // Each settle must change exactly one row, or the walk throws.
            if (sqlite3_changes(m_db) != 1)
                fail("settle");
            sqlite3_bind_int64(m_application, 1, d.id);
            sqlite3_bind_int64(m_application, 2, d.saldo);
            sqlite3_bind_text(m_application, 3, when.constData(), int(when.size()), SQLITE_STATIC);
            sqlite3_bind_int64(m_application, 4, payment);
            sqlite3_bind_int64(m_application, 5, d.documento);
            sqlite3_bind_text(m_application, 6, paid, -1, SQLITE_STATIC);
            sqlite3_bind_int64(m_application, 7, cliente);
            sqlite3_bind_int64(m_application, 8, d.saldo);
            sqlite3_bind_int64(m_application, 9, 0);
            sqlite3_bind_int64(m_application, 10, 0);
            sqlite3_bind_int(m_application, 11, user);
            sqlite3_bind_int(m_application, 12, 0);
            sqlite3_bind_text(m_application, 13, "Efectivo", -1, SQLITE_STATIC);
            sqlite3_bind_text(m_application, 14, "", -1, SQLITE_STATIC);
            step(m_application);
        }
        // The rollback undoes the payment, settles and applications, so the walk can repeat on the
        // same data.
        step(m_rollback);
        return int(docs.size());
    }

private:
    // Reads every value of every row, as a caller would.
    int readAll(sqlite3_stmt* s)
    {
        int values = 0;
        // Stepping stops at the first result other than a row; the reset below readies the
        // statement for its next binding.
        while (sqlite3_step(s) == SQLITE_ROW) {
            const int n = sqlite3_column_count(s);
            for (int c = 0; c < n; ++c) {
                // Integer and float values are added into m_sink and text is copied into m_text.
                // NULL and blob values are only counted.
                switch (sqlite3_column_type(s, c)) {
                case SQLITE_INTEGER:
                    m_sink += sqlite3_column_int64(s, c);
                    break;
                case SQLITE_FLOAT:
                    m_sink += qint64(sqlite3_column_double(s, c));
                    break;
                case SQLITE_TEXT:
                    m_text.assign(reinterpret_cast<const char*>(sqlite3_column_text(s, c)),
                                  size_t(sqlite3_column_bytes(s, c)));
                    break;
                default:
                    break;
                }
                ++values;
            }
        }
        sqlite3_reset(s);
        return values;
    }
    [[noreturn]] void fail(const char* what) const
    {
        throw data::DbError(QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : "sqlite3"),
                            QString::fromUtf8(what));
    }
    void run(const char* sql)
    {
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(sql);
    }
    // SQLITE_PREPARE_PERSISTENT tells SQLite the statement will be reused many times.
    sqlite3_stmt* prepare(const char* sql)
    {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
            fail(sql);
        return s;
    }
    // The reset comes first so the statement can be reused even after an error. On error an open
    // transaction is rolled back, so the next BEGIN IMMEDIATE can start, and the exception names
    // the statement's SQL.
    void step(sqlite3_stmt* s)
    {
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
            if (!sqlite3_get_autocommit(m_db))
                sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            fail(sqlite3_sql(s));
        }
    }

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_lookup = nullptr;
    sqlite3_stmt* m_product = nullptr;
    sqlite3_stmt* m_header = nullptr;
    sqlite3_stmt* m_line = nullptr;
    sqlite3_stmt* m_stock = nullptr;
    sqlite3_stmt* m_begin = nullptr;
    sqlite3_stmt* m_commit = nullptr;
    sqlite3_stmt* m_unmark = nullptr;
    // Statements prepared by rows(), keyed by their SQL text; the destructor finalizes them.
    QHash<QString, sqlite3_stmt*> m_kept;
    sqlite3_stmt* m_rollback = nullptr;
    sqlite3_stmt* m_open = nullptr;
    sqlite3_stmt* m_payment = nullptr;
    sqlite3_stmt* m_settle = nullptr;
    sqlite3_stmt* m_application = nullptr;
    sqlite3_stmt* m_list = nullptr;
    sqlite3_stmt* m_debt = nullptr;
    // Receive the values readAll reads.
    qint64 m_sink = 0;
    std::string m_text;
};

class RawPg final : public RawEngine
{
public:
    // header and payment get RETURNING Id, since their Ids are read from the result. open gets
    // "for update", which locks the client's documents for the rest of the walk. unmark is
    // prepared as written and executed with no parameters.
    RawPg(const data::PgTarget& t, const QString& password)
    {
        m_conn = openRawPg(t, password);
        prepare("lookup", numbered(LookupSql));
        prepare("product", numbered(PostingSql::Product));
        prepare("header", numbered(PostingSql::Header) + " RETURNING Id");
        prepare("line", numbered(PostingSql::Line));
        prepare("stock", numbered(PostingSql::Stock));
        prepare("unmark", PostingSql::UnmarkPostgres);
        prepare("open", numbered(CreditSql::Open) + " for update");
        prepare("payment", numbered(CreditSql::Payment) + " RETURNING Id");
        prepare("settle", numbered(CreditSql::Settle));
        prepare("application", numbered(CreditSql::Application));
        prepare("list", numbered(CreditSql::List));
        prepare("debt", numbered(CreditSql::Debt));
    }
    ~RawPg() override { PQfinish(m_conn); }

    int lookupBarcode(const QByteArray& code) override
    {
        const char* values[] = {code.constData()};
        return readAll("lookup", values);
    }

    int lookupProduct(qint64 id) override
    {
        const std::string text = std::to_string(id);
        const char* values[] = {text.c_str()};
        return readAll("product", values);
    }

    // Every parameter goes as text, with "f" for the false flags. Only the header returns a row
    // (its Id), so it is checked for TUPLES_OK and the rest for COMMAND_OK.
    qint64 post(const Ticket& t) override
    {
        command("BEGIN");
        const std::string total = std::to_string(t.total.raw());
        const std::string cash = std::to_string(t.cash.raw());
        const std::string change = std::to_string(t.change.raw());
        const std::string user = std::to_string(t.user);
        const QByteArray when = t.when.toUtf8();
        const char* h[] = {total.c_str(), when.constData(), "f",           user.c_str(),
                           "f",           cash.c_str(),     total.c_str(), change.c_str()};
        PGresult* r = PQexecPrepared(m_conn, "header", 8, h, nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_TUPLES_OK) {
            PQclear(r);
            abort("header");
        }
        const std::string note = PQgetvalue(r, 0, 0);
        PQclear(r);
        for (const TicketLine& l : t.lines) {
            const std::string product = std::to_string(l.product);
            const QByteArray name = l.name.toUtf8();
            const std::string price = std::to_string(l.price.raw());
            const std::string subtotal = std::to_string(l.subtotal.raw());
            // std::to_string prints six decimals, so a quantity of 2 is sent as "2.000000".
            const std::string qty = std::to_string(l.quantity);
            const std::string cost = std::to_string(l.cost.raw());
            const std::string supplier = std::to_string(l.supplier);
            const std::string rate = std::to_string(l.taxRate);
            const std::string net = std::to_string(l.priceWithoutTax.raw());
            const std::string tax = std::to_string(l.tax.raw());
            const char* v[] = {product.c_str(), name.constData(),
                               qty.c_str(),     net.c_str(),
                               rate.c_str(),    tax.c_str(),
                               price.c_str(),   subtotal.c_str(),
                               total.c_str(),   when.constData(),
                               note.c_str(),    cost.c_str(),
                               user.c_str(),    "f",
                               supplier.c_str()};
            execPrepared("line", 15, v);
            const char* s[] = {qty.c_str(), product.c_str()};
            execPrepared("stock", 2, s);
        }
        execPrepared("unmark", 0, nullptr);
        command("COMMIT");
        return std::stoll(note);
    }

    // m_kept[sql] adds the entry before size() is read, so the first new statement is named
    // "kept1", the second "kept2". Passing countRows makes it return rows, not values.
    int rows(const QString& sql, const QList<QByteArray>& values) override
    {
        QByteArray& name = m_kept[sql];
        if (name.isEmpty()) {
            name = "kept" + QByteArray::number(m_kept.size());
            prepare(name.constData(), numbered(sql.toUtf8().constData()));
        }
        std::vector<const char*> v;
        for (const QByteArray& value : values)
            v.push_back(value.constData());
        return readAll(name.constData(), v.data(), int(v.size()), true);
    }

    int creditList(qint64 cliente) override
    {
        const std::string id = std::to_string(cliente);
        // "f" is the false flag, matching the 0 the SQLite side binds.
        const char* list[] = {id.c_str(), "f"};
        const QByteArray now =
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        const char* debt[] = {now.constData(), id.c_str()};
        return readAll("list", list, 2) + readAll("debt", debt, 2);
    }

    void script(const char* sql) override { command(sql); }

    // Parses each saldo from text to total the debt. If the payment fails, both results are
    // cleared before the abort rolls back. Settles send "t" where SQLite binds 1.
    int creditWalk(qint64 cliente, int user, const QByteArray& when) override
    {
        command("BEGIN");
        const std::string id = std::to_string(cliente);
        const char* o[] = {id.c_str()};
        PGresult* docs = PQexecPrepared(m_conn, "open", 1, o, nullptr, nullptr, 0);
        if (PQresultStatus(docs) != PGRES_TUPLES_OK) {
            PQclear(docs);
            abort("open");
        }
        qint64 debt = 0;
        for (int r = 0; r < PQntuples(docs); ++r)
            debt += std::stoll(PQgetvalue(docs, r, 3));
        const std::string amount = std::to_string(debt), userText = std::to_string(user);
        const char* p[] = {when.constData(), amount.c_str(), id.c_str(), userText.c_str(), "f"};
        PGresult* paid = PQexecPrepared(m_conn, "payment", 5, p, nullptr, nullptr, 0);
        if (PQresultStatus(paid) != PGRES_TUPLES_OK) {
            PQclear(paid);
            PQclear(docs);
            abort("payment");
        }
        const std::string payment = PQgetvalue(paid, 0, 0);
        PQclear(paid);
        // The document count and the return value.
        const int n = PQntuples(docs);
        for (int r = 0; r < n; ++r) {
            const char* doc = PQgetvalue(docs, r, 0);
            const char* documento = PQgetvalue(docs, r, 2);
            const char* saldo = PQgetvalue(docs, r, 3);
            const char* s[] = {saldo, "t", "Nota Pagada", doc, saldo};
            execPrepared("settle", 5, s);
            const char* a[] = {doc,
                               saldo,
                               when.constData(),
                               payment.c_str(),
                               documento,
                               "Nota Pagada",
                               id.c_str(),
                               saldo,
                               "0",
                               "0",
                               userText.c_str(),
                               "f",
                               "Efectivo",
                               ""};
            execPrepared("application", 14, a);
        }
        PQclear(docs);
        command("ROLLBACK");
        return n;
    }

private:
    // Reads every value of every row, as a caller would.
    int readAll(const char* statement, const char* const* values, int count = 1,
                bool countRows = false)
    {
        // count defaults to 1, the single parameter of the lookups. NULL values are counted but
        // not copied.
        PGresult* r = PQexecPrepared(m_conn, statement, count, values, nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_TUPLES_OK) {
            PQclear(r);
            fail(statement);
        }
        int read = 0;
        for (int row = 0; row < PQntuples(r); ++row)
            for (int c = 0; c < PQnfields(r); ++c) {
                if (!PQgetisnull(r, row, c))
                    m_text.assign(PQgetvalue(r, row, c), size_t(PQgetlength(r, row, c)));
                ++read;
            }
        if (countRows)
            read = PQntuples(r);
        PQclear(r);
        return read;
    }

    [[noreturn]] void fail(const char* what) const
    {
        throw data::DbError(QString::fromUtf8(PQerrorMessage(m_conn)).trimmed(),
                            QString::fromUtf8(what));
    }
    // The message is read before ROLLBACK, because running ROLLBACK resets the connection's error
    // message.
    [[noreturn]] void abort(const char* what)
    {
        const QString msg = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
        PQclear(PQexec(m_conn, "ROLLBACK"));
        throw data::DbError(msg, QString::fromUtf8(what));
    }
    void prepare(const char* name, const std::string& sql)
    {
        PGresult* r = PQprepare(m_conn, name, sql.c_str(), 0, nullptr);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        if (!ok)
            fail(name);
    }
    // Only COMMAND_OK passes, so a statement that returns rows would abort here.
    void command(const char* sql)
    {
        PGresult* r = PQexec(m_conn, sql);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        if (!ok)
            abort(sql);
    }
    // For prepared statements that return no rows; any other status rolls back and throws.
    void execPrepared(const char* name, int n, const char* const* values)
    {
        PGresult* r = PQexecPrepared(m_conn, name, n, values, nullptr, nullptr, 0);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        if (!ok)
            abort(name);
    }

    pg_conn* m_conn = nullptr;
    // Maps SQL text to the name rows() prepared it under.
    QHash<QString, QByteArray> m_kept;
    std::string m_text;
};

} // namespace

// A SQLite location opens by its path; a PostgreSQL location opens by its target and password.
std::unique_ptr<RawEngine> RawEngine::open(const data::DatabaseLocation& where,
                                           const QString& password)
{
    if (where.engine() == data::Engine::Sqlite)
        return std::make_unique<RawSqlite>(where.path());
    return std::make_unique<RawPg>(where.pg(), password);
}

} // namespace nopalia::bench
