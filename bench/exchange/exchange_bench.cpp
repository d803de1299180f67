// The data exchange against its floor: a workbook of N products imported in
// each mode beside the same rows inserted or updated by the raw engine in one
// transaction, and M e-mails to a loopback SMTP server beside a plain libcurl
// loop sending the same messages over one connection.
//
// usage: nopalia_exchange_bench [products] [mails] [rounds]
//        nopalia_exchange_bench csv [products]   (the bulk replace from a CSV,
//        1,000,000 products by default, with its time and peak memory)
// PostgreSQL too when NOPALIA_BENCH_PG names a server prefix
// ("postgresql://user@host:port/", password in NOPALIA_BENCH_PG_PASSWORD).

#include "core/LocalTime.h"
#include "data/DatabaseLocation.h"
#include "data/PgConnection.h"
#include "data/Schema.h"
#include "data/SqliteConnection.h"
#include "data/Transaction.h"
#include "data/Workstation.h"
#include "exchange/BulkMail.h"
#include "exchange/ProductImport.h"
#include "exchange/Workbook.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <curl/curl.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>

using namespace nopalia;

namespace {

// The interpreter path is fixed. The fixture folder comes from the compile-time NOPALIA_SOURCE_DIR
// macro, and both helper scripts are run from it.
const QString Python = QStringLiteral("/usr/bin/python3");
const QString Fixtures = QStringLiteral(NOPALIA_SOURCE_DIR "/tests/exchange/");

// One catalogue product as both the workbook and the raw engine receive it.
struct Item
{
    QString nombre;
    QString codigo;
    qint64 precio; // ten-thousandths
    // Same ten-thousandths unit as precio; writeXls and writeCsv divide both by 10000.
    qint64 costo;
    double existencia;
    QString proveedor;
    QString familia;
};

// Deterministic product i. For i = 7 this gives "Producto de prueba 7", code "75" followed by 7
// zero-padded to 11 digits, price (7 + 10) × 10000 + 2500 = 172500 (17.25), cost 12 × 10000 =
// 120000 (12.00), stock 7, "Proveedor 7" and "Familia 7". Prices repeat every 500 items, stock
// every 40, suppliers every 50 and families every 20.
Item itemOf(int i)
{
    return {QStringLiteral("Producto de prueba %1").arg(i),
            QStringLiteral("75%1").arg(i, 11, 10, QLatin1Char('0')),
            qint64(i % 500 + 10) * 10000 + 2500,
            qint64(i % 500 + 5) * 10000,
            double(i % 40),
            QStringLiteral("Proveedor %1").arg(i % 50),
            QStringLiteral("Familia %1").arg(i % 20)};
}

QList<Item> itemsOf(int n)
{
    QList<Item> items;
    for (int i = 1; i <= n; ++i)
        items.append(itemOf(i));
    return items;
}

// Serialises a header row plus one row per item as a one-sheet JSON array and pipes it to the
// workbook script on stdin. priceBump is in ten-thousandths, so 100 raises each price by 0.01. The
// bump is also in the file name, so the plain and bumped books don't overwrite each other.
QString writeXls(const QTemporaryDir& dir, const QList<Item>& items, int priceBump)
{
    QJsonArray rows;
    rows.append(
        QJsonArray{"Nombre", "Codigo", "Precio", "Costo", "Existencia", "Proveedor", "Familia"});
    for (const Item& it : items)
        rows.append(QJsonArray{it.nombre, it.codigo, double(it.precio + priceBump) / 10000.0,
                               double(it.costo) / 10000.0, it.existencia, it.proveedor,
                               it.familia});
    const QString path = dir.filePath(QStringLiteral("catalogo%1.xls").arg(priceBump));
    QProcess python;
    python.start(Python, {Fixtures + QStringLiteral("write_workbook.py"), "xls", path});
    python.waitForStarted();
    python.write(
        QJsonDocument(QJsonArray{QJsonArray{"Hoja1", rows}}).toJson(QJsonDocument::Compact));
    // Closing stdin tells the script the JSON is complete. The wait with -1 has no timeout, so the
    // path is returned only after the script has exited.
    python.closeWriteChannel();
    python.waitForFinished(-1);
    return path;
}

// Takes the list by value and sorts that copy. For an even count it picks the upper middle: {3, 1,
// 4, 2} sorts to 1, 2, 3, 4, and index 2 gives 3. An empty list gives 0.
double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

// Wall time of one call to work, in milliseconds.
double timed(const std::function<void()>& work)
{
    QElapsedTimer t;
    t.start();
    work();
    return double(t.nsecsElapsed()) / 1e6;
}

// The same rows through the engine's own API, statements prepared once.
class Raw
{
public:
    // importBench drives either engine through this interface. Each implementation holds one
    // prepared statement at a time: prepare replaces it, and run executes it with one row of text
    // values.
    virtual ~Raw() = default;
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void exec(const char* sql) = 0;
    virtual void prepare(const char* sql) = 0;
    virtual void run(const QList<QByteArray>& values) = 0;
};

class RawSqlite final : public Raw
{
public:
    explicit RawSqlite(const QString& path)
    {
        // The raw side opens its own connection to the raw database file. The 5000 ms busy timeout
        // makes it wait on locks instead of failing at once.
        sqlite3_open(path.toUtf8().constData(), &m_db);
        sqlite3_busy_timeout(m_db, 5000);
        // The schema's triggers call the program's folding functions.
        data::SqliteConnection::addFunctions(m_db);
    }
    ~RawSqlite() override
    {
        sqlite3_finalize(m_stmt);
        sqlite3_close(m_db);
    }
    // IMMEDIATE takes the write lock when the transaction starts, not at its first insert.
    void begin() override { exec("BEGIN IMMEDIATE"); }
    void commit() override { exec("COMMIT"); }
    // Errors are printed and the run goes on; nothing is thrown.
    void exec(const char* sql) override
    {
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            std::printf("sqlite3: %s: %s\n", sql, sqlite3_errmsg(m_db));
    }
    void prepare(const char* sql) override
    {
        // The previous statement is finalized before the new one is prepared, so at most one is
        // alive.
        sqlite3_finalize(m_stmt);
        sqlite3_prepare_v2(m_db, sql, -1, &m_stmt, nullptr);
    }
    // Binds each value as text at its 1-based position. SQLITE_STATIC means SQLite does not copy
    // the bytes, so they must stay alive until the step, which they do because `values` outlives
    // this call. Only the first failing step is reported, through m_told.
    void run(const QList<QByteArray>& values) override
    {
        for (int i = 0; i < values.size(); ++i)
            sqlite3_bind_text(m_stmt, i + 1, values[i].constData(), int(values[i].size()),
                              SQLITE_STATIC);
        if (sqlite3_step(m_stmt) != SQLITE_DONE && !m_told) {
            m_told = true;
            std::printf("sqlite3: %s\n", sqlite3_errmsg(m_db));
        }
        // Resetting lets the same statement run again for the next row.
        sqlite3_reset(m_stmt);
    }

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    bool m_told = false;
};

class RawPg final : public Raw
{
public:
    RawPg(const data::PgTarget& t, const QString& password)
    {
        // A libpq keyword/value connection string built from the resolved target, with the
        // database name lowercased.
        const QByteArray info = QStringLiteral("host=%1 port=%2 user=%3 dbname=%4 password=%5")
                                    .arg(t.host)
                                    .arg(t.port)
                                    .arg(t.user, t.database.toLower(), password)
                                    .toUtf8();
        m_conn = PQconnectdb(info.constData());
    }
    ~RawPg() override { PQfinish(m_conn); }
    void begin() override { exec("BEGIN"); }
    void commit() override { exec("COMMIT"); }
    void exec(const char* sql) override { PQclear(PQexec(m_conn, sql)); }
    void prepare(const char* sql) override
    {
        // Each prepare takes a fresh name (s1, s2, …) because one session cannot prepare a second
        // statement under a name it already used. run always executes the latest.
        const QByteArray name = "s" + QByteArray::number(++m_count);
        PQclear(PQprepare(m_conn, name.constData(), sql, 0, nullptr));
        m_name = name;
    }
    void run(const QList<QByteArray>& values) override
    {
        std::vector<const char*> p;
        for (const QByteArray& v : values)
            p.push_back(v.constData());
        // Parameters go as null-terminated text, which QByteArray::constData provides. The null
        // lengths and formats mean text format. Results are cleared unread, so errors go
        // unreported here.
        PQclear(PQexecPrepared(m_conn, m_name.constData(), int(p.size()), p.data(), nullptr,
                               nullptr, 0));
    }

private:
    PGconn* m_conn = nullptr;
    QByteArray m_name;
    int m_count = 0;
};

struct Engine
{
    QString label;
    QString place;
    QString password;
};

// Creates two fresh databases per engine, one written through ProductImport and one through the
// raw engine. Each round times opening the workbook, the replace import, the raw insert, opening
// the bumped workbook, the update import and the raw update, in that order. It then checks row
// counts, prints medians and ratios, and drops the PostgreSQL databases.
void importBench(const Engine& engine, const QList<Item>& items, const QString& book,
                 const QString& bookUpdated, int rounds)
{
    const bool pg = engine.place.startsWith(QStringLiteral("postgresql://"));
    // Eight hex characters from a new UUID keep the database names of separate runs apart.
    const QString suffix = QUuid::createUuid().toString(QUuid::Id128).left(8);
    const auto make = [&](const QString& name) {
        const auto loc = data::DatabaseLocation::resolve(engine.place, name);
        auto db = loc.create(engine.password);
        data::Schema::create(*db, {QStringLiteral("admin"), {}, QStringLiteral("secreto")});
        return std::make_pair(loc, std::move(db));
    };
    // SQLite names get a ".db" file suffix; PostgreSQL database names get none.
    auto [ourLoc, ourDb] = make(QStringLiteral("exch_ours_") + suffix + (pg ? "" : ".db"));
    auto [rawLoc, rawDb] = make(QStringLiteral("exch_raw_") + suffix + (pg ? "" : ".db"));
    // Seeds 50 suppliers and 50 families in the raw database. Their names are the table name's
    // characters 8–13 plus a number, such as "Provee 0". The raw insert's Proveedor (1..50) and
    // Familia (1..20) ids fall within these rows.
    for (const char* table : {"Tbl_App_Proveedores", "Tbl_App_Familias"})
        for (int i = 0; i < 50; ++i)
            rawDb->insertRow(
                QString::fromLatin1(table),
                {{"Nombre",
                  QStringLiteral("%1 %2").arg(QString::fromLatin1(table).mid(8, 6)).arg(i)}});
    // The raw side writes through its own engine connection to the database rawDb also holds open.
    std::unique_ptr<Raw> raw;
    if (pg)
        raw = std::make_unique<RawPg>(rawLoc.pg(), engine.password);
    else
        raw = std::make_unique<RawSqlite>(rawLoc.path());

    QTemporaryDir folder;
    // The workstation takes ownership of ourDb, so from here the import database is reached only
    // through ws.cnn().
    data::Workstation ws(folder.path() + u'/');
    ws.setCnn(std::move(ourDb));
    ws.setIdUsuario(1);

    // Maps each datum to the index of its header in the first sheet's columns. A header that is
    // absent maps to -1 through indexOf.
    const auto map = [](const exchange::Workbook& opened) {
        const QStringList columns = opened.load(0, 0)->columns;
        exchange::ColumnMap m;
        const QList<QPair<exchange::Datum, QString>> names = {
            {exchange::Datum::Nombre, "Nombre"},
            {exchange::Datum::CodigoDeBarras, "Codigo"},
            {exchange::Datum::Precio1, "Precio"},
            {exchange::Datum::Costo, "Costo"},
            {exchange::Datum::Existencia, "Existencia"},
            {exchange::Datum::Proveedor, "Proveedor"},
            {exchange::Datum::Familia, "Familia"}};
        for (const auto& [d, n] : names)
            m.set(d, int(columns.indexOf(n)));
        return m;
    };

    // Clears the table and inserts every item in one transaction with explicit ids 1..n. Minimo,
    // Maximo, Fraccional, TipoProducto, Unidad and Grabable are fixed literals. The two SQL texts
    // differ in placeholder style and in booleans (false against 0).
    const auto rawInsert = [&] {
        raw->begin();
        raw->exec("delete from Tbl_App_Productos");
        raw->prepare(pg ? "insert into Tbl_App_Productos (Id, Nombre, Costo, Precio1, Proveedor, "
                          "Existencia, CodigoDeBarras, Familia, Minimo, Maximo, Fraccional, "
                          "TipoProducto, Unidad, Grabable) values ($1, $2, $3, $4, $5, $6, $7, "
                          "$8, 5, 10, false, 1, 1, false)"
                        : "insert into Tbl_App_Productos (Id, Nombre, Costo, Precio1, Proveedor, "
                          "Existencia, CodigoDeBarras, Familia, Minimo, Maximo, Fraccional, "
                          "TipoProducto, Unidad, Grabable) values (?, ?, ?, ?, ?, ?, ?, ?, 5, "
                          "10, 0, 1, 1, 0)");
        int id = 0;
        for (const Item& it : items)
            raw->run({QByteArray::number(++id), it.nombre.toUtf8(), QByteArray::number(it.costo),
                      QByteArray::number(it.precio), QByteArray::number(id % 50 + 1),
                      QByteArray::number(it.existencia), it.codigo.toUtf8(),
                      QByteArray::number(id % 20 + 1)});
        raw->commit();
    };
    // Matches each row by barcode and adds 100 to the price, the same bump the updated workbook
    // carries.
    const auto rawUpdate = [&] {
        raw->begin();
        raw->prepare(pg ? "update Tbl_App_Productos set Costo = $1, Precio1 = $2, Minimo = 5, "
                          "Maximo = 10 where CodigoDeBarras = $3"
                        : "update Tbl_App_Productos set Costo = ?, Precio1 = ?, Minimo = 5, "
                          "Maximo = 10 where CodigoDeBarras = ?");
        for (const Item& it : items)
            raw->run({QByteArray::number(it.costo), QByteArray::number(it.precio + 100),
                      it.codigo.toUtf8()});
        raw->commit();
    };

    QList<double> ours, oursRead, rawTimes, upd, updRead, rawUpd;
    // Opening the workbook is timed apart from the import, so reading the .xls is reported on its
    // own line. The replace runs before the update so the update finds the codes it matches.
    for (int r = 0; r < rounds; ++r) {
        // An optional because the workbook is only assigned inside the timed lambda.
        std::optional<exchange::Workbook> wb;
        oursRead << timed([&] { wb = exchange::Workbook::open(book); });
        ours << timed([&] {
            exchange::ProductImport(ws).run(*wb, 0, map(*wb),
                                            exchange::ProductImport::Mode::Replace);
        });
        rawTimes << timed(rawInsert);

        std::optional<exchange::Workbook> wb2;
        updRead << timed([&] { wb2 = exchange::Workbook::open(bookUpdated); });
        upd << timed([&] {
            exchange::ProductImport(ws).run(*wb2, 0, map(*wb2),
                                            exchange::ProductImport::Mode::Update);
        });
        rawUpd << timed(rawUpdate);
    }
    // Both sides must have written every row, or the comparison means nothing.
    const int oursRows = ws.cnn().scalar("select count(*) from Tbl_App_Productos").toInt();
    const int rawRows = rawDb->scalar("select count(*) from Tbl_App_Productos").toInt();
    // The raw rows carrying the first item's bumped price, printed only when the counts differ.
    const int rawUpdated = rawDb
                               ->scalar("select count(*) from Tbl_App_Productos where Precio1 = ?",
                                        {items.first().precio + 100})
                               .toInt();
    if (oursRows != items.size() || rawRows != items.size())
        std::printf("%-10s ROWS DIFFER: ours %d, raw %d (raw updated %d)\n",
                    qPrintable(engine.label), oursRows, rawRows, rawUpdated);
    // Medians across rounds. A ratio above 1 means the import took longer than the raw engine.
    std::printf("%-10s replace %d products: import %.0f ms (+ opening the .xls %.0f ms), raw "
                "insert %.0f ms, ratio %.2f\n",
                qPrintable(engine.label), int(items.size()), median(ours), median(oursRead),
                median(rawTimes), median(ours) / median(rawTimes));
    std::printf("%-10s update  %d products: import %.0f ms (+ opening the .xls %.0f ms), raw "
                "update %.0f ms, ratio %.2f\n",
                qPrintable(engine.label), int(items.size()), median(upd), median(updRead),
                median(rawUpd), median(upd) / median(rawUpd));
    std::fflush(stdout);
    // Every connection is released first, because PostgreSQL refuses to drop a database that still
    // has open sessions. The SQLite files go with the temporary directory instead.
    ws.setCnn(nullptr);
    raw.reset();
    rawDb.reset();
    if (pg) {
        data::PgConnection::dropDatabase(ourLoc.pg(), engine.password);
        data::PgConnection::dropDatabase(rawLoc.pg(), engine.password);
    }
}

void mailBench(int mails, int rounds)
{
    // Starts the SMTP sink on a temporary folder and reads its port from the first line it prints,
    // waiting up to 20 s.
    QTemporaryDir sinkDir;
    QProcess sink;
    sink.start(Python, {Fixtures + QStringLiteral("smtp_sink.py"), sinkDir.path()});
    sink.waitForReadyRead(20000);
    const int port = sink.readLine().trimmed().toInt();

    QTemporaryDir folder;
    const auto loc = data::DatabaseLocation::resolve(folder.path() + u'/', "mail.db");
    // A SQLite database in a temporary folder, so no password is needed.
    auto db = loc.create(QString());
    data::Schema::create(*db, {QStringLiteral("admin"), {}, QStringLiteral("secreto")});
    {
        auto tx = db->transaction();
        for (int i = 1; i <= mails; ++i)
            db->insertRow("Tbl_App_Clientes",
                          {{"Nombre", QStringLiteral("Cliente %1").arg(i)},
                           {"Correo", QStringLiteral("cliente%1@ejemplo.mx").arg(i)}});
        tx.commit();
    }
    data::Workstation ws(folder.path() + u'/');
    ws.setCnn(std::move(db));
    ws.setIdUsuario(1);
    exchange::MailAccount account;
    account.server = QStringLiteral("127.0.0.1");
    account.port = port;
    account.sender = QStringLiteral("tienda@ejemplo.mx");
    account.security = exchange::MailAccount::Security::Clear; // the loopback server
    // Subject, plain-text body and a false flag, reused unchanged in every round.
    const exchange::MailMessage message{QStringLiteral("Ofertas de la semana"),
                                        QStringLiteral("Hola,\nesta semana hay ofertas.\n"), false};

    // The same messages built by libcurl's MIME calls on one reused handle.
    const auto plainLoop = [&] {
        // One easy handle for all messages, so libcurl can keep one connection to the sink.
        CURL* curl = curl_easy_init();
        const QByteArray url = "smtp://127.0.0.1:" + QByteArray::number(port);
        curl_easy_setopt(curl, CURLOPT_URL, url.constData());
        curl_easy_setopt(curl, CURLOPT_MAIL_FROM, "<tienda@ejemplo.mx>");
        const QByteArray body = "Hola,\r\nesta semana hay ofertas.\r\n";
        for (int i = 1; i <= mails; ++i) {
            const QByteArray to = QStringLiteral("cliente%1@ejemplo.mx").arg(i).toLatin1();
            const QByteArray rcpt = '<' + to + '>';
            // Each message gets its own recipient list and header list, freed after its send. The
            // handle keeps pointers to them only until the next setopt.
            curl_slist* list = curl_slist_append(nullptr, rcpt.constData());
            curl_slist* headers = curl_slist_append(nullptr, "From: tienda@ejemplo.mx");
            headers = curl_slist_append(headers, ("To: " + to).constData());
            headers = curl_slist_append(headers, "Subject: Ofertas de la semana");
            curl_mime* mime = curl_mime_init(curl);
            curl_mimepart* part = curl_mime_addpart(mime);
            curl_mime_data(part, body.constData(), size_t(body.size()));
            curl_mime_type(part, "text/plain; charset=UTF-8");
            curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, list);
            // With a MIME body, libcurl sends CURLOPT_HTTPHEADER entries as the mail's headers.
            curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
            curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);
            curl_easy_perform(curl);
            curl_mime_free(mime);
            curl_slist_free_all(headers);
            curl_slist_free_all(list);
        }
        curl_easy_cleanup(curl);
    };

    QList<double> ours, plain;
    // The two senders alternate within each round, so both meet the sink in the same state.
    for (int r = 0; r < rounds; ++r) {
        ours << timed([&] { exchange::BulkMail(ws, account).send(message); });
        plain << timed(plainLoop);
    }
    std::printf("mail       %d messages: bulk e-mail %.0f ms, plain libcurl loop %.0f ms, ratio "
                "%.2f\n",
                mails, median(ours), median(plain), median(ours) / median(plain));
    std::fflush(stdout);
    // Closing the sink's stdin lets it stop. The bench waits up to 10 s for it to exit.
    sink.closeWriteChannel();
    sink.waitForFinished(10000);
}

// Written a line at a time, so the bench holds no list of the products
// and the peak memory measured is the import's.
QString writeCsv(const QTemporaryDir& dir, int count)
{
    const QString path = dir.filePath(QStringLiteral("catalogo.csv"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("Nombre,Codigo,Precio,Costo,Existencia,Proveedor,Familia\n");
    for (int i = 1; i <= count; ++i) {
        const Item it = itemOf(i);
        // Prices and costs are written with four decimals: 172500 becomes "17.2500".
        file.write(it.nombre.toUtf8() + ',' + it.codigo.toUtf8() + ',' +
                   QByteArray::number(double(it.precio) / 10000.0, 'f', 4) + ',' +
                   QByteArray::number(double(it.costo) / 10000.0, 'f', 4) + ',' +
                   QByteArray::number(it.existencia) + ',' + it.proveedor.toUtf8() + ',' +
                   it.familia.toUtf8() + '\n');
    }
    return path;
}

// The process's peak resident memory since the last reset, in MB.
double peakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

// On Linux, writing "5" to clear_refs resets the peak resident size. If the file cannot be opened,
// nothing is reset and "before" is the lifetime peak.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// A catalogue of `count` products replaced from a CSV of as many, as one
// shop would: the first import into an empty catalogue, then the
// replacement of the full one, each timed with its peak memory.
void csvBench(const Engine& engine, int count)
{
    const bool pg = engine.place.startsWith(QStringLiteral("postgresql://"));
    QTemporaryDir dir;
    const QString csv = writeCsv(dir, count);
    const QString suffix = QUuid::createUuid().toString(QUuid::Id128).left(8);
    // PostgreSQL uses the server prefix; SQLite puts its file in the same temporary folder as the
    // CSV.
    const auto loc =
        data::DatabaseLocation::resolve(pg ? engine.place : dir.path() + u'/',
                                        QStringLiteral("exch_csv_") + suffix + (pg ? "" : ".db"));
    {
        auto db = loc.create(engine.password);
        data::Schema::create(*db, {QStringLiteral("admin"), {}, QStringLiteral("secreto")});
        QTemporaryDir folder;
        data::Workstation ws(folder.path() + u'/');
        ws.setCnn(std::move(db));
        ws.setIdUsuario(1);
        // Both passes use the same database, so the second replaces the catalogue the first one
        // filled.
        for (const char* pass : {"into an empty catalogue", "replacing the full one"}) {
            resetPeak();
            // Read right after the reset, so it shows the baseline the import's peak is compared
            // with.
            const double before = peakMegabytes();
            exchange::ImportOutcome outcome;
            // The timing includes opening the CSV and building the column map, not just the
            // import.
            const double ms = timed([&] {
                const auto book = exchange::Workbook::open(csv);
                const QStringList columns = book->load(0, 0)->columns;
                exchange::ColumnMap map;
                const QList<QPair<exchange::Datum, QString>> names = {
                    {exchange::Datum::Nombre, "Nombre"},
                    {exchange::Datum::CodigoDeBarras, "Codigo"},
                    {exchange::Datum::Precio1, "Precio"},
                    {exchange::Datum::Costo, "Costo"},
                    {exchange::Datum::Existencia, "Existencia"},
                    {exchange::Datum::Proveedor, "Proveedor"},
                    {exchange::Datum::Familia, "Familia"}};
                for (const auto& [d, n] : names)
                    map.set(d, int(columns.indexOf(n)));
                outcome = exchange::ProductImport(ws).run(*book, 0, map,
                                                          exchange::ProductImport::Mode::Replace);
            });
            const int rows = ws.cnn().scalar("select count(*) from Tbl_App_Productos").toInt();
            // Flags a pass whose import was refused or whose final count differs from `count`.
            std::printf("%-10s CSV of %d products %s: %.1f s, peak memory %.0f MB (%.0f MB "
                        "before)%s\n",
                        qPrintable(engine.label), count, pass, ms / 1000.0, peakMegabytes(), before,
                        outcome.ok() && rows == count ? "" : " ROWS DIFFER OR REFUSED");
            std::fflush(stdout);
        }
        ws.setCnn(nullptr);
    }
    if (pg)
        data::PgConnection::dropDatabase(loc.pg(), engine.password);
}

} // namespace

int main(int argc, char** argv)
{
    // Settled before anything else runs, including the Qt application.
    nopalia::core::settleLocalTimeZone();
    QCoreApplication app(argc, argv);
    QList<Engine> engines;
    if (argc > 1 && std::strcmp(argv[1], "csv") == 0) {
        // nopalia_exchange_bench csv [products]: the bulk replace alone, so
        // the peak memory is its own.
        QTemporaryDir dir;
        // csv mode benchmarks only the CSV replace and returns before the workbook and mail
        // benchmarks, so the peak memory reported is the import's alone.
        engines = {{QStringLiteral("SQLite"), dir.path() + u'/', QString()}};
        if (!qEnvironmentVariableIsEmpty("NOPALIA_BENCH_PG"))
            engines.append({QStringLiteral("PostgreSQL"), qEnvironmentVariable("NOPALIA_BENCH_PG"),
                            qEnvironmentVariable("NOPALIA_BENCH_PG_PASSWORD")});
        for (const Engine& e : engines)
            csvBench(e, argc > 2 ? std::atoi(argv[2]) : 1000000);
        return 0;
    }
    // Defaults are 50000 products, 5000 mails and 3 rounds. Rounds are held to at least 1, and 0
    // mails skips the mail benchmark.
    const int products = argc > 1 ? std::atoi(argv[1]) : 50000;
    const int mails = argc > 2 ? std::atoi(argv[2]) : 5000;
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    // Global libcurl setup, done before any handle is created in mailBench.
    curl_global_init(CURL_GLOBAL_DEFAULT);

    const QList<Item> items = itemsOf(products);
    QTemporaryDir dir;
    // Both workbooks are written once and shared by every engine.
    const QString book = writeXls(dir, items, 0);
    const QString bookUpdated = writeXls(dir, items, 100);

    engines = {{QStringLiteral("SQLite"), dir.path() + u'/', QString()}};
    if (!qEnvironmentVariableIsEmpty("NOPALIA_BENCH_PG"))
        engines.append({QStringLiteral("PostgreSQL"), qEnvironmentVariable("NOPALIA_BENCH_PG"),
                        qEnvironmentVariable("NOPALIA_BENCH_PG_PASSWORD")});
    for (const Engine& e : engines)
        importBench(e, items, book, bookUpdated, rounds);
    if (mails > 0)
        mailBench(mails, rounds);
    return 0;
}
