#include "data/SqliteConnection.h"

#include "core/DateTimeText.h"
#include "core/Money.h"
#include "data/DbError.h"
#include "data/EngineError.h"

#include <QFile>
#include <QFileInfo>
#include <QVarLengthArray>

#include <sqlite3.h>

#include <string>

namespace nopalia::data {

namespace {

// Once this many distinct SQL texts are cached, prepare finalizes all of them and starts over, so
// SQL text that varies from call to call cannot grow the cache without bound.
constexpr int MaxCachedStatements = 256;

// The engine's failure, thrown as a DbError of its kind: a database held by
// another writer beyond the busy timeout is a conflict worth trying again;
// a full disk, a damaged or foreign file and the like are told in Spanish.
[[noreturn]] void raise(int rc, const QString& message, const QString& sql)
{
    using Kind = EngineError::Kind;
    // Extended result codes are switched on for every handle, so the low byte gives the primary
    // code: SQLITE_IOERR_WRITE, for example, still lands on SQLITE_IOERR.
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        throw DbError::conflict(message, sql);
    case SQLITE_FULL:
        throw EngineError(Kind::DiskFull, message, sql);
    case SQLITE_READONLY:
        throw EngineError(Kind::ReadOnly, message, sql);
    case SQLITE_CORRUPT:
        throw EngineError(Kind::Damaged, message, sql);
    case SQLITE_NOTADB:
        throw EngineError(Kind::NotADatabase, message, sql);
    case SQLITE_CANTOPEN:
        throw EngineError(Kind::CannotOpen, message, sql);
    case SQLITE_IOERR:
        throw EngineError(Kind::DiskFailure, message, sql);
    // A plain SQLITE_ERROR becomes MissingTable only when the engine's message starts with one of
    // these two phrases; any other message falls through to a generic DbError.
    case SQLITE_ERROR:
        if (message.startsWith(QLatin1String("no such table")) ||
            message.startsWith(QLatin1String("no such column")))
            throw EngineError(Kind::MissingTable, message, sql);
        break;
    default:
        break;
    }
    throw DbError(message, sql);
}

// What Dialect::fold makes of each ASCII character and of each Latin-1
// letter U+00C0..U+00FF (UTF-8 0xC3 0x80..0xBF), taken from fold itself so
// the two can never disagree.
struct FoldTable
{
    // Indexed by the byte value; each entry is the first character of what fold makes of that
    // ASCII character.
    char ascii[128];
    // Indexed by the second UTF-8 byte minus 0x80; each entry is the UTF-8 text that fold gives
    // for that letter.
    std::string latin[64];
    FoldTable()
    {
        for (int c = 0; c < 128; ++c)
            ascii[c] = Dialect::fold(QString(QChar(c))).toLatin1().at(0);
        for (int i = 0; i < 64; ++i)
            latin[i] = Dialect::fold(QString(QChar(0xC0 + i))).toStdString();
    }
};

// Text of ASCII and Latin-1 letters, which is nearly all a shop writes, is
// folded byte by byte; false sends anything else through Dialect::fold.
// A search runs this on every row of the table it scans.
bool foldLatin(const unsigned char* text, int size, std::string& out)
{
    // A function-local static, so the table is built once, on the first call, by asking fold about
    // all 192 characters.
    static const FoldTable table;
    out.clear();
    out.reserve(size_t(size));
    for (int i = 0; i < size; ++i) {
        const unsigned char c = text[i];
        if (c < 0x80) {
            out += table.ascii[c];
        } else if (c == 0xC3 && i + 1 < size && (text[i + 1] & 0xC0) == 0x80) {
            // The pair 0xC3 0xXX encodes U+00C0 + (XX - 0x80): 0xC3 0xA9 is U+00E9 and reads
            // latin[0x29].
            out += table.latin[text[++i] - 0x80];
        } else {
            // Any other byte ends the fast path, including a lone 0xC3 at the end; out then holds
            // a partial result that the caller discards.
            return false;
        }
    }
    return true;
}

// nopalia_fold(text): lower case without Spanish accents, so "contains"
// searches ignore both, as on PostgreSQL.
void foldFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // SQL NULL in gives NULL out, not empty text, so a NULL column never matches a search pattern.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const unsigned char* text = sqlite3_value_text(argv[0]);
    const int size = sqlite3_value_bytes(argv[0]);
    std::string fast;
    if (foldLatin(text, size, fast)) {
        // SQLITE_TRANSIENT makes the engine copy the bytes, which it needs because fast is
        // destroyed when this function returns.
        sqlite3_result_text(ctx, fast.data(), int(fast.size()), SQLITE_TRANSIENT);
        return;
    }
    const QByteArray folded =
        Dialect::fold(QString::fromUtf8(reinterpret_cast<const char*>(text), size)).toUtf8();
    sqlite3_result_text(ctx, folded.constData(), int(folded.size()), SQLITE_TRANSIENT);
}

// nopalia_words(text): the words of the folded text (Dialect::words) as a
// JSON array, for json_each() in the triggers that keep the word index.
// Words hold no quote, backslash or control character.
void wordsFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // NULL input yields the empty array []; the words pan and dulce yield ["pan","dulce"].
    QByteArray out("[");
    if (sqlite3_value_type(argv[0]) != SQLITE_NULL) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
        const int size = sqlite3_value_bytes(argv[0]);
        const QStringList words = Dialect::words(Dialect::fold(QString::fromUtf8(text, size)));
        for (qsizetype i = 0; i < words.size(); ++i) {
            if (i > 0)
                out += ',';
            // Words are written without escaping, which relies on the rule above that they hold no
            // quote, backslash or control character.
            out += '"' + words[i].toUtf8() + '"';
        }
    }
    out += ']';
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

// Maps a QVariant onto SQLite storage classes; columnValue performs the reverse mapping when rows
// are read back.
void bindValue(sqlite3_stmt* stmt, int index, const QVariant& v)
{
    if (v.isNull() || !v.isValid()) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    // Money is a user type, so it is checked before the switch on built-in types; without this
    // check it would fall to the default case and be stored as text. It is bound as its raw
    // integer.
    if (v.userType() == qMetaTypeId<core::Money>()) {
        sqlite3_bind_int64(stmt, index, v.value<core::Money>().raw());
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        sqlite3_bind_int(stmt, index, v.toBool() ? 1 : 0);
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short:
        sqlite3_bind_int64(stmt, index, v.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(stmt, index, v.toDouble());
        break;
    // Written in core::dateTimeText form, which columnValue parses back for columns declared
    // DATETIME.
    case QMetaType::QDateTime: {
        const QByteArray t = core::dateTimeText(v.toDateTime()).toUtf8();
        sqlite3_bind_text(stmt, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        break;
    }
    // A date is written as yyyy-MM-dd followed by 00:00:00, the same text shape as a datetime at
    // midnight, so it compares directly with stored datetimes.
    case QMetaType::QDate: {
        const QByteArray t =
            (v.toDate().toString(QStringLiteral("yyyy-MM-dd")) + " 00:00:00").toUtf8();
        sqlite3_bind_text(stmt, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    // Everything else, QString included, is bound as its string form in UTF-8.
    default: {
        const QByteArray t = v.toString().toUtf8();
        sqlite3_bind_text(stmt, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

enum class Declared
{
    Other,
    Bool,
    DateTime
};

// Expressions and computed columns have no declared type, so they come back as Other. The names
// are compared exactly, ignoring case, so a column declared BOOL or TIMESTAMP is also Other.
Declared declaredKind(sqlite3_stmt* stmt, int col)
{
    const char* decl = sqlite3_column_decltype(stmt, col);
    if (!decl)
        return Declared::Other;
    if (qstricmp(decl, "BOOLEAN") == 0)
        return Declared::Bool;
    if (qstricmp(decl, "DATETIME") == 0)
        return Declared::DateTime;
    return Declared::Other;
}

// The stored value's type picks the case. The declared kind only turns integers into bool and text
// into QDateTime.
QVariant columnValue(sqlite3_stmt* stmt, int col, Declared kind)
{
    switch (sqlite3_column_type(stmt, col)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER: {
        const qint64 i = sqlite3_column_int64(stmt, col);
        if (kind == Declared::Bool)
            return QVariant(i != 0);
        return QVariant(qlonglong(i));
    }
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, col));
    case SQLITE_BLOB: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt, col));
        return QVariant(QByteArray(p, sqlite3_column_bytes(stmt, col)));
    }
    default: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
        const int n = sqlite3_column_bytes(stmt, col);
        // Text that does not parse as a date and time is returned as a plain QString.
        if (kind == Declared::DateTime) {
            const QDateTime dt = core::dateTimeFromText(p, n);
            if (dt.isValid())
                return QVariant(dt);
        }
        return QVariant(QString::fromUtf8(p, n));
    }
    }
}

} // namespace

// Marked deterministic because equal input always gives equal output, which the engine requires
// before such a function may appear in an index expression.
void SqliteConnection::addFunctions(sqlite3* db)
{
    sqlite3_create_function_v2(db, "nopalia_fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               foldFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "nopalia_words", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               wordsFunction, nullptr, nullptr, nullptr);
}

SqliteConnection::SqliteConnection(const QString& path, Mode mode, int busyTimeoutMs)
    : Connection(Engine::Sqlite), m_path(path)
{
    // Taken before anything touches the path; it decides both the Create branch and the
    // permissions of the -wal and -shm files at the end.
    const bool existed = QFileInfo::exists(path);
    if (mode == Mode::OpenExisting && !existed)
        throw EngineError(EngineError::Kind::MissingDatabase,
                          QStringLiteral("No existe la base de datos: %1").arg(path));
    // NewOnly makes the open fail, rather than truncate, if the file appears between the existence
    // check and the open.
    if (mode == Mode::Create && !existed) {
        // Made readable by its owner only before a single byte is written:
        // the business data is nobody else's to read.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                       QFile::ReadOwner | QFile::WriteOwner))
            throw DbError(file.errorString() + QStringLiteral(": ") + path);
    }
    // Without SQLITE_OPEN_CREATE the engine never creates the file, so in Create mode it opens the
    // empty file made above. FULLMUTEX serializes use of the handle across threads.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX;
    const QByteArray p = path.toUtf8();
    const int rc = sqlite3_open_v2(p.constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open can still return a handle that carries the more specific message, and that
        // handle must be closed.
        const QString msg =
            m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        raise(rc, msg + QStringLiteral(": ") + path, {});
    }
    // Set before any statement runs, so that raise and fail see extended codes.
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, busyTimeoutMs);
    addFunctions(m_db);
    try {
        // Reading the header makes a file that is not a database fail here,
        // not at the first screen.
        query(QStringLiteral("PRAGMA journal_mode=WAL"));
        // A printed ticket is a promise the sale is kept: each commit reaches
        // the disk before the ticket prints, even across a power cut.
        exec(QStringLiteral("PRAGMA synchronous=FULL"));
        // The engine does not enforce foreign key references on this connection.
        exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
    } catch (const DbError& e) {
        // The destructor does not run for a failed constructor: the cached
        // statements go first, or the handle stays open as a zombie.
        for (sqlite3_stmt* s : std::as_const(m_statements))
            sqlite3_finalize(s);
        m_statements.clear();
        sqlite3_close(m_db);
        m_db = nullptr;
        // An EngineError keeps its kind and gets the path appended; anything else is rethrown as a
        // plain DbError with the path.
        if (const auto* engine = dynamic_cast<const EngineError*>(&e))
            throw engine->withDetail(QStringLiteral(": ") + path);
        throw DbError(e.message() + QStringLiteral(": ") + path, e.statement());
    }
    if (!existed) {
        for (const char* suffix : {"-wal", "-shm"})
            if (QFileInfo::exists(path + suffix))
                QFile::setPermissions(path + suffix, QFile::ReadOwner | QFile::WriteOwner);
    }
}

// Each cached statement is finalized before the close; sqlite3_close_v2 would otherwise leave the
// handle open until every statement was finalized.
SqliteConnection::~SqliteConnection()
{
    for (sqlite3_stmt* s : std::as_const(m_statements))
        sqlite3_finalize(s);
    if (m_db)
        sqlite3_close_v2(m_db);
}

void SqliteConnection::fail(const QString& sql) const
{
    // Reads the handle's most recent error code and message.
    raise(sqlite3_extended_errcode(m_db), QString::fromUtf8(sqlite3_errmsg(m_db)), sql);
}

// The cache is keyed by the exact SQL text, so two texts that differ only in white space get
// separate entries.
sqlite3_stmt* SqliteConnection::prepare(const QString& sql, const Params& params)
{
    sqlite3_stmt* stmt = m_statements.value(sql, nullptr);
    if (!stmt) {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v3(m_db, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT,
                               &stmt, nullptr) != SQLITE_OK)
            fail(sql);
        // For text with no statement, the engine reports success but returns a null statement.
        if (!stmt) // only white space or a comment
            throw DbError(QStringLiteral("Sentencia vacía"), sql);
        if (m_statements.size() >= MaxCachedStatements) {
            for (sqlite3_stmt* s : std::as_const(m_statements))
                sqlite3_finalize(s);
            m_statements.clear();
            // m_columns is keyed by the pointers of the statements just finalized, so it is
            // emptied along with them.
            m_columns.clear();
        }
        m_statements.insert(sql, stmt);
    }
    const int expected = sqlite3_bind_parameter_count(stmt);
    // For "… usuario = ? and Modulo = ?" the statement expects two parameters; passing one throws
    // here, before anything runs. Parameters are bound starting at position 1.
    if (expected != params.size())
        throw DbError(QStringLiteral("La sentencia espera %1 parámetros y recibió %2")
                          .arg(expected)
                          .arg(params.size()),
                      sql);
    for (int i = 0; i < params.size(); ++i)
        bindValue(stmt, i + 1, params[i]);
    return stmt;
}

void SqliteConnection::finishStatement(sqlite3_stmt* stmt)
{
    // The reset readies the cached statement for its next use and ends its read; clearing sets
    // every parameter back to NULL, so no value carries over into the next call.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
}

int SqliteConnection::exec(const QString& sql, const Params& params)
{
    sqlite3_stmt* stmt = prepare(sql, params);
    int rc;
    // Any rows the statement returns are stepped through and discarded.
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        // The message is captured before the reset, since the reset can change the handle's error
        // state.
        const QString msg = QString::fromUtf8(sqlite3_errmsg(m_db));
        finishStatement(stmt);
        raise(rc, msg, sql);
    }
    const int changed = sqlite3_changes(m_db);
    finishStatement(stmt);
    return changed;
}

Rows SqliteConnection::query(const QString& sql, const Params& params)
{
    sqlite3_stmt* stmt = prepare(sql, params);
    const int n = sqlite3_column_count(stmt);
    QVarLengthArray<Declared, 64> kinds;
    // Declared kinds are looked up once per call, before any row is stepped.
    for (int c = 0; c < n; ++c)
        kinds.append(declaredKind(stmt, c));
    // The names are made once per statement; a statement the engine prepared
    // again after a change of schema may name other columns.
    QSharedPointer<const Columns>& columns = m_columns[stmt];
    // A cached statement that returns Id and Nombre has both names compared; when they match, the
    // previous Columns object is reused and shared by every Rows it produces.
    bool same = columns && columns->size() == n;
    for (int c = 0; same && c < n; ++c)
        same = QAnyStringView::compare(columns->names().at(c),
                                       QUtf8StringView(sqlite3_column_name(stmt, c))) == 0;
    if (!same) {
        QStringList names;
        for (int c = 0; c < n; ++c)
            names << QString::fromUtf8(sqlite3_column_name(stmt, c));
        columns = QSharedPointer<const Columns>::create(names);
    }
    Rows rows(columns);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        QVariantList values;
        values.reserve(n);
        for (int c = 0; c < n; ++c)
            values << columnValue(stmt, c, kinds[c]);
        rows.append(std::move(values));
    }
    if (rc != SQLITE_DONE) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(m_db));
        finishStatement(stmt);
        raise(rc, msg, sql);
    }
    finishStatement(stmt);
    return rows;
}

qint64 SqliteConnection::insert(const QString& sql, const Params& params, const QString&)
{
    exec(sql, params);
    // The keyColumn argument is not needed here: the rowid of this handle's latest insert is the
    // INTEGER PRIMARY KEY when the table has one.
    return sqlite3_last_insert_rowid(m_db);
}

void SqliteConnection::execScript(const QString& sql)
{
    char* err = nullptr;
    const QByteArray text = sql.toUtf8();
    // Runs every statement in the text, with no cache and no parameters, and stops at the first
    // error; the engine allocates the error text, which must be freed with sqlite3_free.
    if (const int rc = sqlite3_exec(m_db, text.constData(), nullptr, nullptr, &err);
        rc != SQLITE_OK) {
        const QString msg = QString::fromUtf8(err ? err : sqlite3_errmsg(m_db));
        sqlite3_free(err);
        raise(rc, msg, sql);
    }
}

void SqliteConnection::beginTransaction()
{
    // IMMEDIATE takes the write lock at BEGIN, so another writer holding the database makes the
    // transaction fail here, after the busy timeout, rather than at its first write.
    exec(QStringLiteral("BEGIN IMMEDIATE"));
}

void SqliteConnection::commitTransaction()
{
    try {
        exec(QStringLiteral("COMMIT"));
    } catch (const DbError&) {
        // A COMMIT that fails can leave the transaction open; when autocommit is off it is rolled
        // back, so the handle is not stuck inside it, and then the original error is rethrown.
        if (!sqlite3_get_autocommit(m_db))
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void SqliteConnection::rollbackTransaction()
{
    // Does nothing when no transaction is open, for example after the engine has already rolled
    // one back on its own.
    if (!sqlite3_get_autocommit(m_db))
        exec(QStringLiteral("ROLLBACK"));
}

} // namespace nopalia::data
