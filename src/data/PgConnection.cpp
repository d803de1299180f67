/*
 * Implements Connection over libpq. exec, query and insert prepare each statement once per text
 * and parameter types under a generated name, turning its ? marks into $n, and then run it with
 * values bound as text, or binary for byte arrays. Results come back as text, and fieldValue turns
 * each into a QVariant by its column type. Failures become DbError or EngineError, chosen by
 * SQLSTATE or, for connection failures that have no code, by the wording of libpq's message.
 * execScript and transaction control send plain text with PQexec, and the static helpers open
 * their own connection to the postgres database.
 */
#include "data/PgConnection.h"

#include "core/DateTimeText.h"
#include "core/Money.h"
#include "data/DbError.h"
#include "data/EngineError.h"

#include <libpq-fe.h>

#include <memory>
#include <vector>

namespace nopalia::data {

namespace {

// Type OIDs of the PostgreSQL catalogue that results and parameters use.
enum Oid : unsigned
{
    BoolOid = 16,
    ByteaOid = 17,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    OidOid = 26,
    Float4Oid = 700,
    Float8Oid = 701,
    TimestampOid = 1114,
    TimestampTzOid = 1184,
    DateOid = 1082,
    NumericOid = 1700,
};

struct ResultDeleter
{
    // ResultPtr frees a result with PQclear however the function exits, including by exception.
    void operator()(PGresult* r) const { PQclear(r); }
};
using ResultPtr = std::unique_ptr<PGresult, ResultDeleter>;

QString serverMessage(pg_conn* conn)
{
    return QString::fromUtf8(PQerrorMessage(conn)).trimmed();
}

QString resultMessage(const PGresult* r)
{
    QString msg = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
    return msg.isEmpty() ? QStringLiteral("Error de PostgreSQL") : msg;
}

// Why libpq could not connect, by its words: it gives no code for these.
EngineError::Kind connectionKind(const QString& message)
{
    using Kind = EngineError::Kind;
    const auto says = [&](const char* words) {
        return message.contains(QLatin1String(words), Qt::CaseInsensitive);
    };
    // The tests run in this order and the first match wins, so a message that names both a role
    // and SSL counts as a refused sign-in.
    if (says("password authentication failed") || says("no password supplied") ||
        says("no pg_hba.conf entry") || says("role \"") || says("authentication failed"))
        return Kind::SignInRefused;
    if (says("SSL") || says("certificate") || says("GSSAPI"))
        return Kind::Encryption;
    // Both phrases must appear: "database \"caja\" does not exist" gives MissingDatabase.
    if (says("database \"") && says("does not exist"))
        return Kind::MissingDatabase;
    if (says("Connection refused") || says("could not connect") || says("timeout expired") ||
        says("could not translate host name") || says("No route to host") ||
        says("Network is unreachable") || says("server closed the connection") ||
        says("the database system is"))
        return Kind::Unreachable;
    return Kind::Other;
}

[[noreturn]] void throwConnectionError(const QString& message, const QString& sql = {})
{
    const EngineError::Kind kind = connectionKind(message);
    // Only a recognised kind becomes an EngineError; anything else stays a plain DbError carrying
    // the statement.
    if (kind == EngineError::Kind::Other)
        throw DbError(message, sql);
    throw EngineError(kind, message, sql);
}

// A failed statement's result as a DbError. A deadlock (40P01) or a
// serialization failure (40001) is a conflict with another register that
// the whole transaction may retry.
[[noreturn]] void throwResultError(const PGresult* r, const QString& sql)
{
    using Kind = EngineError::Kind;
    const QString message = resultMessage(r);
    const QByteArray state(PQresultErrorField(r, PG_DIAG_SQLSTATE));
    if (state == "40001" || state == "40P01")
        throw DbError::conflict(message, sql);
    if (state == "53100")
        throw EngineError(Kind::DiskFull, message, sql);
    if (state == "25006")
        throw EngineError(Kind::ReadOnly, message, sql);
    if (state == "XX001" || state == "XX002")
        throw EngineError(Kind::Damaged, message, sql);
    if (state == "42P01" || state == "42703")
        throw EngineError(Kind::MissingTable, message, sql);
    if (state.startsWith("08") || state.startsWith("57P"))
        throw EngineError(Kind::Unreachable, message, sql);
    // A connection lost on the way gives no code at all.
    if (state.isEmpty())
        throwConnectionError(message, sql);
    throw DbError(message, sql);
}

pg_conn* connectTo(const PgTarget& t, const QString& password, const QString& database)
{
    const QByteArray host = t.host.toUtf8();
    const QByteArray port = QByteArray::number(t.port);
    const QByteArray user = t.user.toUtf8();
    const QByteArray db = database.toUtf8();
    const QByteArray pass = password.toUtf8();
    // An empty mode becomes "prefer", and sslrootcert is passed only when set, so otherwise libpq
    // keeps its own default.
    const QByteArray sslMode =
        (t.sslMode.isEmpty() ? QStringLiteral("prefer") : t.sslMode).toUtf8();
    const QByteArray sslRootCert = t.sslRootCert.toUtf8();
    std::vector<const char*> keys = {"host",           "port",
                                     "user",           "dbname",
                                     "password",       "connect_timeout",
                                     "sslmode",        "application_name",
                                     "client_encoding"};
    // These arrays hold pointers into the QByteArrays above, which must outlive PQconnectdbParams.
    // connect_timeout is in seconds.
    std::vector<const char*> values = {host.constData(),    port.constData(), user.constData(),
                                       db.constData(),      pass.constData(), "10",
                                       sslMode.constData(), "nopalia",        "UTF8"};
    if (!sslRootCert.isEmpty()) {
        keys.push_back("sslrootcert");
        values.push_back(sslRootCert.constData());
    }
    // Both lists end with a null entry, which marks their end for libpq. The 0 below keeps dbname
    // from being read as a connection string.
    keys.push_back(nullptr);
    values.push_back(nullptr);
    pg_conn* conn = PQconnectdbParams(keys.data(), values.data(), 0);
    if (PQstatus(conn) != CONNECTION_OK) {
        // The message is copied before PQfinish, because PQfinish frees the connection that owns
        // it.
        const QString msg = serverMessage(conn);
        PQfinish(conn);
        throwConnectionError(msg);
    }
    return conn;
}

struct Bound
{
    // values points into the byte arrays held in storage, so the Bound must stay alive until the
    // statement has run.
    std::vector<QByteArray> storage;
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    std::vector<unsigned> types;
};

Bound bindAll(const Params& params)
{
    Bound b;
    const auto n = size_t(params.size());
    b.storage.resize(n);
    b.values.resize(n);
    b.lengths.resize(n);
    b.formats.resize(n);
    b.types.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const QVariant& v = params[qsizetype(i)];
        unsigned type = 0;
        int format = 0;
        // A null value is sent as a null pointer with type 0, so the server infers its type. A
        // null bool is the exception and keeps BoolOid. The type list is also part of the
        // prepared-statement key in run.
        bool isNull = v.isNull() || !v.isValid();
        QByteArray& text = b.storage[i];
        if (!isNull && v.userType() == qMetaTypeId<core::Money>()) {
            type = Int8Oid;
            // Money is sent as its raw integer in a bigint, not as a decimal.
            text = QByteArray::number(qlonglong(v.value<core::Money>().raw()));
        } else if (!isNull) {
            switch (v.typeId()) {
            case QMetaType::Bool:
                type = BoolOid;
                text = v.toBool() ? "true" : "false";
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Long:
            case QMetaType::Short:
                type = Int8Oid;
                text = QByteArray::number(v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                type = Float8Oid;
                // 17 significant digits are enough for a double to be read back as the same value.
                text = QByteArray::number(v.toDouble(), 'g', 17);
                break;
            case QMetaType::QDateTime:
                type = TimestampOid;
                text = core::dateTimeText(v.toDateTime()).toUtf8();
                break;
            case QMetaType::QDate:
                type = TimestampOid;
                // A date is sent as a timestamp at midnight of that day.
                text = (v.toDate().toString(QStringLiteral("yyyy-MM-dd")) + " 00:00:00").toUtf8();
                break;
            case QMetaType::QByteArray:
                type = ByteaOid;
                // Byte arrays go in binary format, so they need no escaping and their length comes
                // from lengths.
                format = 1;
                text = v.toByteArray();
                break;
            default:
                // Anything else, strings included, goes as text with type 0, which leaves the type
                // to the server.
                text = v.toString().toUtf8();
                break;
            }
        } else if (v.typeId() == QMetaType::Bool) {
            type = BoolOid;
        }
        b.types[i] = type;
        b.formats[i] = format;
        b.values[i] = isNull ? nullptr : text.constData();
        b.lengths[i] = int(text.size());
    }
    return b;
}

QVariant fieldValue(const PGresult* r, int row, int col)
{
    if (PQgetisnull(r, row, col))
        return {};
    const char* p = PQgetvalue(r, row, col);
    const int len = PQgetlength(r, row, col);
    switch (PQftype(r, col)) {
    case BoolOid:
        // In text format a boolean is "t" or "f".
        return QVariant(p[0] == 't');
    case Int2Oid:
    case Int4Oid:
    case Int8Oid:
    case OidOid:
        return QVariant(QByteArray::fromRawData(p, len).toLongLong());
    case Float4Oid:
    case Float8Oid:
        return QVariant(QByteArray::fromRawData(p, len).toDouble());
    case NumericOid: {
        const QByteArray t = QByteArray::fromRawData(p, len);
        // A numeric without a decimal point becomes an integer and one with a point becomes a
        // double: "42" gives 42 and "4.50" gives 4.5.
        if (!t.contains('.'))
            return QVariant(t.toLongLong());
        return QVariant(t.toDouble());
    }
    case TimestampOid:
    case TimestampTzOid:
    case DateOid:
        return QVariant(core::dateTimeFromText(p, len));
    case ByteaOid: {
        size_t n = 0;
        // Results are requested in text format, so bytea arrives escaped and is decoded here. The
        // decoded buffer belongs to libpq and is freed after it is copied.
        unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(p), &n);
        QByteArray out(reinterpret_cast<const char*>(raw), qsizetype(n));
        PQfreemem(raw);
        return QVariant(out);
    }
    default:
        return QVariant(QString::fromUtf8(p, len));
    }
}

} // namespace

struct PgConnection::Result
{
    ResultPtr result;
};

PgConnection::PgConnection(const PgTarget& target, const QString& password)
    : Connection(Engine::Postgres), m_target(target)
{
    m_conn = connectTo(target, password, target.database);
    // Quiet the notices of idempotent DDL; the program reports its own.
    ResultPtr r(PQexec(m_conn, "SET client_min_messages = warning"));
    // The program's statements are short: compiling one costs more than it
    // saves (from tens of milliseconds to seconds where the planner's
    // estimate of a limited walk is large).
    ResultPtr noJit(PQexec(m_conn, "SET jit = off"));
}

PgConnection::~PgConnection()
{
    if (m_conn)
        PQfinish(m_conn);
}

QString PgConnection::description() const
{
    return QStringLiteral("postgresql://%1@%2:%3/%4")
        .arg(m_target.user, m_target.host)
        .arg(m_target.port)
        .arg(m_target.database);
}

QString PgConnection::numberPlaceholders(const QString& sql)
{
    QString out;
    out.reserve(sql.size() + 16);
    int n = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        // Quoted text and -- comments are copied unchanged, so a ? inside them is not numbered: "a
        // = ? and b = '?'" becomes "a = $1 and b = '?'". An unterminated quote, or a comment with
        // no newline after it, runs to the end of the text.
        if (c == u'\'' || c == u'"') {
            const qsizetype end = sql.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? sql.size() - 1 : end;
            out += QStringView(sql).mid(i, stop - i + 1);
            i = stop;
        } else if (c == u'-' && i + 1 < sql.size() && sql[i + 1] == u'-') {
            const qsizetype end = sql.indexOf(u'\n', i);
            const qsizetype stop = end < 0 ? sql.size() - 1 : end;
            out += QStringView(sql).mid(i, stop - i + 1);
            i = stop;
        } else if (c == u'?') {
            // Marks are numbered from 1 in the order they appear, which matches the order of
            // Params.
            out += u'$' + QString::number(++n);
        } else {
            out += c;
        }
    }
    return out;
}

PgConnection::Result PgConnection::run(const QString& sql, const Params& params)
{
    Bound b = bindAll(params);
    // The cache key is the text plus the parameter types after a 0x1f separator. The same text
    // bound with an integer in one call (type 20) and a null in another (type 0) gets two prepared
    // statements.
    QByteArray key = sql.toUtf8();
    key += '\x1f';
    for (unsigned t : b.types)
        key += QByteArray::number(t) + ',';
    QByteArray name = m_prepared.value(QString::fromUtf8(key));
    if (name.isEmpty()) {
        // Names are "nopalia_" plus a counter that is unique for the life of this connection. A
        // statement is cached only after PREPARE succeeds, so a failed one is prepared again next
        // time.
        name = "nopalia_" + QByteArray::number(++m_nextStatement);
        const QByteArray text = numberPlaceholders(sql).toUtf8();
        ResultPtr prep(PQprepare(m_conn, name.constData(), text.constData(), int(b.types.size()),
                                 b.types.data()));
        // A null result means libpq could not exchange anything with the server, so it is reported
        // as a connection error.
        if (!prep)
            throwConnectionError(serverMessage(m_conn), sql);
        if (PQresultStatus(prep.get()) != PGRES_COMMAND_OK)
            throwResultError(prep.get(), sql);
        m_prepared.insert(QString::fromUtf8(key), name);
    }
    ResultPtr r(PQexecPrepared(m_conn, name.constData(), int(b.values.size()), b.values.data(),
                               b.lengths.data(), b.formats.data(), 0));
    if (!r)
        throwConnectionError(serverMessage(m_conn), sql);
    const auto status = PQresultStatus(r.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throwResultError(r.get(), sql);
    return Result{std::move(r)};
}

int PgConnection::exec(const QString& sql, const Params& params)
{
    const Result r = run(sql, params);
    // PQcmdTuples gives the count of affected rows as text. For commands that have no count it is
    // empty, which toInt reads as 0.
    return QByteArray(PQcmdTuples(r.result.get())).toInt();
}

Rows PgConnection::query(const QString& sql, const Params& params)
{
    const Result r = run(sql, params);
    const PGresult* res = r.result.get();
    const int cols = PQnfields(res);
    QStringList names;
    for (int c = 0; c < cols; ++c)
        names << QString::fromUtf8(PQfname(res, c));
    Rows rows(QSharedPointer<const Columns>::create(names));
    const int n = PQntuples(res);
    for (int i = 0; i < n; ++i) {
        QVariantList values;
        values.reserve(cols);
        for (int c = 0; c < cols; ++c)
            values << fieldValue(res, i, c);
        rows.append(std::move(values));
    }
    return rows;
}

qint64 PgConnection::insert(const QString& sql, const Params& params, const QString& keyColumn)
{
    // The key comes from the RETURNING added here, so `sql` must be an INSERT without a RETURNING
    // of its own. No row returned gives 0.
    const Result r = run(sql + QStringLiteral(" RETURNING ") + keyColumn, params);
    if (PQntuples(r.result.get()) < 1)
        return 0;
    return QByteArray(PQgetvalue(r.result.get(), 0, 0)).toLongLong();
}

void PgConnection::execScript(const QString& sql)
{
    // Sent with PQexec and no parameters, so the text may hold several statements and any ? stays
    // as written.
    const QByteArray text = sql.toUtf8();
    ResultPtr r(PQexec(m_conn, text.constData()));
    if (!r)
        throwConnectionError(serverMessage(m_conn), sql);
    const auto status = PQresultStatus(r.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throwResultError(r.get(), sql);
}

void PgConnection::beginTransaction()
{
    execScript(QStringLiteral("BEGIN"));
}

void PgConnection::commitTransaction()
{
    // COMMIT of an aborted transaction answers ROLLBACK without an error;
    // that must not pass for success.
    ResultPtr r(PQexec(m_conn, "COMMIT"));
    if (r && PQresultStatus(r.get()) != PGRES_COMMAND_OK)
        throwResultError(r.get(), QStringLiteral("COMMIT"));
    if (!r)
        throwConnectionError(serverMessage(m_conn), QStringLiteral("COMMIT"));
    // This tag check catches the aborted case, where the status alone still reads as success.
    if (QByteArray(PQcmdStatus(r.get())) == "ROLLBACK")
        throw DbError(QStringLiteral("La transacción fue revertida por un error anterior"),
                      QStringLiteral("COMMIT"));
}

void PgConnection::rollbackTransaction()
{
    execScript(QStringLiteral("ROLLBACK"));
}

void PgConnection::createDatabase(const PgTarget& target, const QString& password)
{
    // Connects to the postgres database, because the target database may not exist yet and a
    // session cannot drop the database it is connected to.
    pg_conn* conn = connectTo(target, password, QStringLiteral("postgres"));
    const QByteArray name = target.database.toUtf8();
    // PQescapeIdentifier quotes the name, so every character in it stays part of the name.
    char* quoted = PQescapeIdentifier(conn, name.constData(), size_t(name.size()));
    const QByteArray sql =
        QByteArray("CREATE DATABASE ") + quoted + " ENCODING 'UTF8' TEMPLATE template0";
    PQfreemem(quoted);
    ResultPtr r(PQexec(conn, sql.constData()));
    const bool ok = r && PQresultStatus(r.get()) == PGRES_COMMAND_OK;
    const QString msg = ok ? QString() : (r ? resultMessage(r.get()) : serverMessage(conn));
    PQfinish(conn);
    if (!ok)
        throw DbError(msg);
}

void PgConnection::dropDatabase(const PgTarget& target, const QString& password)
{
    pg_conn* conn = connectTo(target, password, QStringLiteral("postgres"));
    const QByteArray name = target.database.toUtf8();
    char* quoted = PQescapeIdentifier(conn, name.constData(), size_t(name.size()));
    // WITH (FORCE) ends other sessions on the database so they cannot block the drop, and IF
    // EXISTS makes a missing database no error.
    const QByteArray sql = QByteArray("DROP DATABASE IF EXISTS ") + quoted + " WITH (FORCE)";
    PQfreemem(quoted);
    ResultPtr r(PQexec(conn, sql.constData()));
    const bool ok = r && PQresultStatus(r.get()) == PGRES_COMMAND_OK;
    const QString msg = ok ? QString() : (r ? resultMessage(r.get()) : serverMessage(conn));
    PQfinish(conn);
    if (!ok)
        throw DbError(msg);
}

bool PgConnection::databaseExists(const PgTarget& target, const QString& password)
{
    pg_conn* conn = connectTo(target, password, QStringLiteral("postgres"));
    const QByteArray name = target.database.toUtf8();
    const char* values[] = {name.constData()};
    // The name is bound as $1, so it needs no quoting.
    ResultPtr r(PQexecParams(conn, "SELECT 1 FROM pg_database WHERE datname = $1", 1, nullptr,
                             values, nullptr, nullptr, 0));
    const bool ok = r && PQresultStatus(r.get()) == PGRES_TUPLES_OK;
    const bool exists = ok && PQntuples(r.get()) > 0;
    const QString msg = ok ? QString() : (r ? resultMessage(r.get()) : serverMessage(conn));
    PQfinish(conn);
    if (!ok)
        throw DbError(msg);
    return exists;
}

} // namespace nopalia::data
