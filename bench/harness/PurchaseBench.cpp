/*
 * Times a cash purchase of up to 100 lines posted to the main store by PurchasePosting against the
 * same rows written directly through sqlite3 or libpq, then times the merchandise value of the
 * purchase's families on its own. Benchmarks::purchase gives a fixed user the purchase-capture
 * right, picks products from the catalogue, and builds a PurchaseDraft together with a matching
 * list of RawLine values. It hands one closure per side to sideBySide and passes the medians to
 * report. The RawPurchase subclasses prepare the fixed PurchaseSql statements in their
 * constructors and the family statements on their first post, because those statements need one
 * placeholder per line. Each post, on either side, ends in a rollback, so every round starts from
 * the same data.
 */
#include "Benchmarks.h"
#include "RawConnections.h"

#include "data/Connection.h"
#include "data/DbError.h"
#include "data/FixedRows.h"
#include "data/MerchandiseValue.h"
#include "data/StoredCodes.h"
#include "data/Transaction.h"
#include "data/Workstation.h"
#include "purchasing/PurchasePosting.h"
#include "purchasing/PurchaseProducts.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <string>
#include <vector>

namespace nopalia::bench {

namespace {

// The user whose CapturaDeCompras permission row is deleted, inserted and deleted again by
// purchase(), so the run leaves no such row behind.
constexpr int PurchaseUser = 12;
// Upper bound on purchase lines; the selection loop can stop earlier when it runs past the highest
// product Id.
constexpr int Lines = 100;

// The rows PurchasePosting writes for a cash purchase to the main store, as
// fixed statements prepared once.
namespace PurchaseSql {
// Seven placeholders; the raw sides bind Almacen as NULL and the header's own Id comes back
// through last-insert-rowid or RETURNING Id.
inline const char* const Header =
    "INSERT INTO Tbl_App_SaldosCompras (Total, Fecha, Tipo, Proveedor, Documento, TipoPago, "
    "Almacen) VALUES (?, ?, ?, ?, ?, ?, ?)";
// Saldo receives the header's Id, which links each line to its header; Total repeats the purchase
// subtotal on every line.
inline const char* const Line =
    "INSERT INTO Tbl_App_KardexCompras (Codigo, Nombre, Precio, Cantidad, Subtotal, Total, "
    "Fecha, Tipo, Saldo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)";
// Binds quantity, new Precio1, new Costo, product Id, in that order. The snapshot benchmark also
// runs it through db.exec.
inline const char* const Stock = "update Tbl_App_Productos set Existencia = Existencia + ?, "
                                 "Precio1 = ?, Costo = ? where Id = ?";
// The raw sides bind Cantidad as the negated purchase subtotal.
inline const char* const Finance =
    "INSERT INTO Tbl_App_MovimientosFinanzas (Titulo, Categoria, Cantidad, Tipo, Descripcion, "
    "Fecha) VALUES (?, ?, ?, ?, ?, ?)";

// The merchandise value of the families of `n` products, as
// MerchandiseValue::holdFamilies and recordFamiliesOf write it: the families
// held (PostgreSQL), their history rows, their pending marks cleared.
struct FamilySql
{
    // hold is prepared only by the PostgreSQL side; both sides run history and then clear.
    std::string hold, history, clear;
};
// Each statement embeds the same family subquery, so each one takes exactly n parameters, the
// product ids. For example, n = 3 gives "?, ?, ?" inside IN (...).
FamilySql familySql(std::size_t n, bool postgres)
{
    std::string marks;
    for (std::size_t i = 0; i < n; ++i)
        marks += i == 0 ? "?" : ", ?";
    // COALESCE puts products with a NULL Familia into family 0.
    const std::string families =
        "(SELECT COALESCE(Familia, 0) FROM Tbl_App_Productos WHERE Id IN (" + marks + "))";
    const std::string now = postgres ? "localtimestamp(0)" : "datetime('now','localtime')";
    // hold locks the family rows in ascending Familia order. history copies only rows still marked
    // Pendiente, and clear then unmarks those same families.
    return {"SELECT Familia FROM TblCtrl_ValorMercancias WHERE Familia IN " + families +
                " ORDER BY Familia FOR UPDATE",
            "INSERT INTO Tbl_Hist_Mercancias (familia, total, fecha) SELECT Familia, Total, " +
                now + " FROM TblCtrl_ValorMercancias WHERE Pendiente AND Familia IN " + families +
                " ORDER BY Familia",
            std::string("UPDATE TblCtrl_ValorMercancias SET Pendiente = ") +
                (postgres ? "false" : "0") + " WHERE Pendiente AND Familia IN " + families};
}
} // namespace PurchaseSql

// One purchase line as the raw sides bind it; codigo holds the product Id and serves both as the
// line's Codigo and as the Id in the stock update.
struct RawLine
{
    qint64 codigo;
    QByteArray nombre;
    qint64 precioRaw; // ten-thousandths, as stored
    // Bound as a double; the selection loop only produces whole values from 1 to 7.
    double cantidad;
};

// The same writes straight through sqlite3 or libpq, in a transaction
// rolled back at the end so it can be repeated.
class RawPurchase
{
public:
    virtual ~RawPurchase() = default;
    // Writes one purchase for supplier `proveedor`, with `when` as the date text in every dated
    // column, and then undoes it.
    virtual void post(const std::vector<RawLine>& lines, qint64 proveedor,
                      const QByteArray& when) = 0;
};

class SqlitePurchase final : public RawPurchase
{
public:
    // Prepares the four fixed statements on a connection opened like the data layer's own, and
    // throws DbError with SQLite's message if any of them is refused.
    explicit SqlitePurchase(const QString& path)
    {
        m_db = openRawSqlite(path);
        for (auto [stmt, sql] : {std::pair{&m_header, PurchaseSql::Header},
                                 {&m_line, PurchaseSql::Line},
                                 {&m_stock, PurchaseSql::Stock},
                                 {&m_finance, PurchaseSql::Finance}})
            if (sqlite3_prepare_v2(m_db, sql, -1, stmt, nullptr) != SQLITE_OK)
                throw data::DbError(QString::fromUtf8(sqlite3_errmsg(m_db)));
    }
    // sqlite3_finalize accepts a null pointer, so this works even when no post has prepared the
    // family statements.
    ~SqlitePurchase() override
    {
        for (sqlite3_stmt* s : {m_header, m_line, m_stock, m_finance, m_history, m_clear})
            sqlite3_finalize(s);
        sqlite3_close(m_db);
    }

    void post(const std::vector<RawLine>& lines, qint64 proveedor, const QByteArray& when) override
    {
        // The program's save runs inside the round's transaction, which
        // makes it a savepoint: the same here.
        sqlite3_exec(m_db, "BEGIN IMMEDIATE; SAVEPOINT compra", nullptr, nullptr, nullptr);
        // The family statements are prepared once, sized to the first call's line count. Every
        // later call must pass the same number of lines, or the bindings would not match the
        // placeholders.
        if (!m_history) {
            const PurchaseSql::FamilySql f = PurchaseSql::familySql(lines.size(), false);
            for (auto [stmt, sql] :
                 {std::pair{&m_history, f.history.c_str()}, {&m_clear, f.clear.c_str()}})
                if (sqlite3_prepare_v2(m_db, sql, -1, stmt, nullptr) != SQLITE_OK)
                    throw data::DbError(QString::fromUtf8(sqlite3_errmsg(m_db)));
        }
        qint64 subtotal = 0;
        for (const RawLine& l : lines)
            subtotal += qint64(l.precioRaw * l.cantidad);
        sqlite3_bind_int64(m_header, 1, subtotal);
        text(m_header, 2, when);
        text(m_header, 3, "Compra");
        sqlite3_bind_int64(m_header, 4, proveedor);
        text(m_header, 5, "B-1");
        text(m_header, 6, "Contado");
        // Almacen is NULL, for a purchase to the main store.
        sqlite3_bind_null(m_header, 7);
        step(m_header);
        // The header's rowid, bound as Saldo on every line.
        const qint64 id = sqlite3_last_insert_rowid(m_db);
        for (const RawLine& l : lines) {
            sqlite3_bind_int64(m_line, 1, l.codigo);
            text(m_line, 2, l.nombre);
            sqlite3_bind_int64(m_line, 3, l.precioRaw);
            sqlite3_bind_double(m_line, 4, l.cantidad);
            sqlite3_bind_int64(m_line, 5, qint64(l.precioRaw * l.cantidad));
            sqlite3_bind_int64(m_line, 6, subtotal);
            text(m_line, 7, when);
            text(m_line, 8, "Compra");
            sqlite3_bind_int64(m_line, 9, id);
            step(m_line);
            sqlite3_bind_double(m_stock, 1, l.cantidad);
            // Precio1 is the cost times 3/2 in integer ten-thousandths, so 125000 becomes 187500,
            // and odd values truncate (125001 becomes 187501).
            sqlite3_bind_int64(m_stock, 2, l.precioRaw * 3 / 2);
            sqlite3_bind_int64(m_stock, 3, l.precioRaw);
            sqlite3_bind_int64(m_stock, 4, l.codigo);
            step(m_stock);
        }
        text(m_finance, 1, "Compra de Mercancía");
        sqlite3_bind_int64(m_finance, 2, 999);
        sqlite3_bind_int64(m_finance, 3, -subtotal);
        sqlite3_bind_int64(m_finance, 4, 1);
        text(m_finance, 5, "Proveedor - Documento: B-1");
        text(m_finance, 6, when);
        step(m_finance);
        // history must run before clear, because it copies only families still Pendiente; clearing
        // first would leave nothing to copy.
        for (sqlite3_stmt* s : {m_history, m_clear}) {
            // Parameters 1..n take the product ids in line order, filling the family subquery.
            for (std::size_t i = 0; i < lines.size(); ++i)
                sqlite3_bind_int64(s, int(i) + 1, lines[i].codigo);
            step(s);
        }
        // RELEASE folds the savepoint into the outer transaction, and ROLLBACK then undoes
        // everything the post wrote.
        sqlite3_exec(m_db, "RELEASE compra; ROLLBACK", nullptr, nullptr, nullptr);
    }

private:
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so temporaries such as the QByteArray built
    // from a "Compra" literal can be bound.
    static void text(sqlite3_stmt* s, int i, const QByteArray& value)
    {
        sqlite3_bind_text(s, i, value.constData(), int(value.size()), SQLITE_TRANSIENT);
    }
    // Only SQLITE_DONE counts as success, so a statement that returns a row also throws. The reset
    // keeps the bindings, and the next post overwrites each of them.
    void step(sqlite3_stmt* s)
    {
        if (sqlite3_step(s) != SQLITE_DONE)
            throw data::DbError(QString::fromUtf8(sqlite3_errmsg(m_db)));
        sqlite3_reset(s);
    }

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_header = nullptr;
    sqlite3_stmt* m_line = nullptr;
    sqlite3_stmt* m_stock = nullptr;
    sqlite3_stmt* m_finance = nullptr;
    // m_history and m_clear stay null until the first post prepares them.
    sqlite3_stmt* m_history = nullptr;
    sqlite3_stmt* m_clear = nullptr;
};

class PgPurchase final : public RawPurchase
{
public:
    // The header statement gets RETURNING Id, and post reads that row in place of SQLite's last
    // rowid. numbered turns each ? into $n for libpq.
    PgPurchase(const data::PgTarget& t, const QString& password)
    {
        m_conn = openRawPg(t, password);
        prepare("h", numbered(PurchaseSql::Header) + " RETURNING Id");
        prepare("l", numbered(PurchaseSql::Line));
        prepare("s", numbered(PurchaseSql::Stock));
        prepare("f", numbered(PurchaseSql::Finance));
    }
    ~PgPurchase() override { PQfinish(m_conn); }

    void post(const std::vector<RawLine>& lines, qint64 proveedor, const QByteArray& when) override
    {
        // BEGIN and the savepoint go in one PQexec; its result is discarded unchecked.
        PQclear(PQexec(m_conn, "BEGIN; SAVEPOINT compra"));
        // Prepared statements live on the server by name, so m_families records that fh, fr and fc
        // exist; their n placeholders fix the line count for later calls.
        if (!m_families) {
            const PurchaseSql::FamilySql f = PurchaseSql::familySql(lines.size(), true);
            prepare("fh", numbered(f.hold.c_str()));
            prepare("fr", numbered(f.history.c_str()));
            prepare("fc", numbered(f.clear.c_str()));
            m_families = true;
        }
        // The product ids as decimal text, bound in order as the n parameters of the three family
        // statements.
        std::vector<QByteArray> codes;
        for (const RawLine& l : lines)
            codes.push_back(QByteArray::number(l.codigo));
        qint64 subtotal = 0;
        for (const RawLine& l : lines)
            subtotal += qint64(l.precioRaw * l.cantidad);
        const QByteArray total = QByteArray::number(subtotal), prov = QByteArray::number(proveedor);
        // The null QByteArray becomes a null pointer in run, so Almacen is written as SQL NULL.
        PGresult* h = run("h", {total, when, "Compra", prov, "B-1", "Contado", QByteArray()});
        // The new header Id as text from RETURNING, bound as Saldo on each line.
        const QByteArray id = PQgetvalue(h, 0, 0);
        PQclear(h);
        // The families are locked before any stock row is updated, in the order the hold statement
        // sorts them.
        PQclear(run("fh", codes));
        for (const RawLine& l : lines) {
            const QByteArray codigo = QByteArray::number(l.codigo),
                             precio = QByteArray::number(l.precioRaw),
                             cantidad = QByteArray::number(l.cantidad),
                             sub = QByteArray::number(qint64(l.precioRaw * l.cantidad));
            PQclear(run("l", {codigo, l.nombre, precio, cantidad, sub, total, when, "Compra", id}));
            PQclear(run("s", {cantidad, QByteArray::number(l.precioRaw * 3 / 2), precio, codigo}));
        }
        PQclear(run("f", {"Compra de Mercancía", "999", QByteArray::number(-subtotal), "1",
                          "Proveedor - Documento: B-1", when}));
        // As on SQLite, history has to run before clear, because clear removes the Pendiente marks
        // that history selects on.
        PQclear(run("fr", codes));
        PQclear(run("fc", codes));
        PQclear(PQexec(m_conn, "RELEASE compra; ROLLBACK"));
    }

private:
    // No parameter types are passed, so the server infers each one from the statement.
    void prepare(const char* name, const std::string& sql)
    {
        PGresult* r = PQprepare(m_conn, name, sql.c_str(), 0, nullptr);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        if (!ok)
            throw data::DbError(QString::fromUtf8(PQerrorMessage(m_conn)));
    }
    // A null QByteArray is sent as SQL NULL; an empty but non-null one is sent as empty text. Both
    // COMMAND_OK and TUPLES_OK count as success because h and fh return rows. The caller must
    // PQclear the result.
    PGresult* run(const char* name, const std::vector<QByteArray>& values)
    {
        std::vector<const char*> p;
        for (const QByteArray& v : values)
            p.push_back(v.isNull() ? nullptr : v.constData());
        PGresult* r = PQexecPrepared(m_conn, name, int(p.size()), p.data(), nullptr, nullptr, 0);
        const ExecStatusType s = PQresultStatus(r);
        if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK) {
            // The message is copied before the result is cleared and the exception is thrown.
            const QString message = QString::fromUtf8(PQerrorMessage(m_conn));
            PQclear(r);
            throw data::DbError(message);
        }
        return r;
    }

    PGconn* m_conn = nullptr;
    // Set once the family statements are prepared on this connection.
    bool m_families = false;
};

} // namespace

void Benchmarks::purchase()
{
    // A temporary folder for the Workstation; its path gets a trailing slash, and the folder is
    // removed when purchase() returns.
    QTemporaryDir folder;
    data::Workstation ws(folder.path() + u'/');
    ws.setCnn(m_setup.big.open(m_setup.password));
    ws.setIdUsuario(PurchaseUser);
    data::Connection& db = ws.cnn();
    // A user of the run's own holding only the right to capture purchases.
    auto revoke = [&] {
        // Deletes every row for this user and module, so running it first lets the insert below
        // leave exactly one.
        db.exec(QStringLiteral("DELETE FROM tbl_app_permisos WHERE Usuario = ? AND Modulo = ?"),
                {PurchaseUser, int(data::Right::CapturaDeCompras)});
    };
    revoke();
    db.insertRow(
        QStringLiteral("tbl_app_permisos"),
        {{"Usuario", PurchaseUser}, {"Modulo", int(data::Right::CapturaDeCompras)}, {"Opcion", 0}});
    // The raw side uses the same database, through whichever engine it is stored in.
    std::unique_ptr<RawPurchase> raw;
    if (m_setup.big.engine() == data::Engine::Sqlite)
        raw = std::make_unique<SqlitePurchase>(m_setup.big.path());
    else
        raw = std::make_unique<PgPurchase>(m_setup.big.pg(), m_setup.password);

    // 100 products spread over the catalogue, not kits, with their families.
    const qint64 top =
        db.scalar(QStringLiteral("select max(Id) from Tbl_App_Productos")).toLongLong();
    purchasing::PurchaseProducts lookup(db);
    purchasing::PurchaseDraft draft;
    // The supplier with the lowest Id, or 1 when there are no suppliers.
    draft.proveedor =
        db.scalar(QStringLiteral("select coalesce(min(Id), 1) from Tbl_App_Proveedores")).toInt();
    draft.documento = QStringLiteral("B-1");
    draft.fecha = QDateTime::currentDateTime();
    draft.charges = {core::Money::fromPesos(250), core::Money(), core::Rate::percent(5),
                     core::Rate::percent(16)};
    std::vector<RawLine> rawLines;
    // Steps through Ids by max(1, top / 150). For example, top 15000 visits 1, 101, 201, and so
    // on. Missing products and Compuesto products are skipped, so a small catalogue can give fewer
    // than 100 lines.
    for (qint64 id = 1; draft.lines.size() < Lines && id <= top;
         id += std::max<qint64>(1, top / 150)) {
        const std::optional<purchasing::PurchaseProduct> p = lookup.byId(id);
        if (!p || p->tipoProducto == int(data::ProductKind::Compuesto))
            continue;
        // Quantity is 1 + id % 7, so Id 101 gives 4. A zero cost is replaced by 10 pesos.
        draft.lines << purchasing::PurchaseLine::added(
            p->id, p->nombre, core::Quantity::fromWhole(1 + id % 7),
            p->costo.isZero() ? core::Money::fromPesos(10) : p->costo, p->precio1, p->porcentaje,
            p->tipoProducto);
        // Mirrors the line just added: its costoFactura in raw units and the same quantity as a
        // double.
        rawLines.push_back(
            {p->id, p->nombre.toUtf8(), draft.lines.last().costoFactura.raw(), double(1 + id % 7)});
    }
    purchasing::PurchaseCosting::recalculate(draft.lines, draft.charges);
    // The date text every dated column receives on the raw side.
    const QByteArray when =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
    const QString rawSide = m_setup.big.engine() == data::Engine::Sqlite ? QStringLiteral("sqlite3")
                                                                         : QStringLiteral("libpq");
    constexpr int Rounds = 10;

    // The whole save, rolled back each round so the shop stays as generated.
    const auto save = sideBySide(Rounds * m_setup.repeat, 1,
                                 {[&] {
                                      // The held transaction wraps the post and its rollback
                                      // undoes it. A refused post throws with its refusal text, so
                                      // the round fails instead of timing a save that did nothing.
                                      data::Transaction held(db);
                                      const auto out =
                                          purchasing::PurchasePosting(ws).post(draft, false);
                                      if (!out.posted())
                                          throw data::DbError(out.refusal);
                                      held.rollback();
                                  },
                                  [&] {
                                      // The raw side writes for the same supplier as the draft.
                                      raw->post(rawLines, *draft.proveedor, when);
                                  }});
    report({QStringLiteral("Compra de %1 renglones a Principal (contado)").arg(draft.lines.size()),
            QStringLiteral("PurchasePosting::post"), save[0].median(),
            QStringLiteral("mismas escrituras por %1").arg(rawSide), save[1].median(),
            QStringLiteral("≤ 2×"), 2.0, false,
            QStringLiteral("encabezado, renglones, existencia/costo/precio, movimiento de "
                           "finanzas y valor de la mercancía de sus familias")});

    // The merchandise value of the purchase's families on its own: the same
    // stock, cost and price updates with and without it.
    QList<int> ids;
    // Product ids as ints, the form MerchandiseValue takes.
    for (const RawLine& l : rawLines)
        ids << int(l.codigo);
    // Runs the same Stock statement through the data layer, with Money values built from the raw
    // units so the values match the raw side's.
    auto updates = [&] {
        for (const RawLine& l : rawLines)
            db.exec(QString::fromLatin1(PurchaseSql::Stock),
                    {l.cantidad, QVariant::fromValue(core::Money::fromRaw(l.precioRaw * 3 / 2)),
                     QVariant::fromValue(core::Money::fromRaw(l.precioRaw)), l.codigo});
    };
    // The first closure adds holdFamilies before the updates and recordFamiliesOf after them; the
    // second runs only the updates. The gap between their medians is the merchandise-value work,
    // and both roll back.
    const auto snapshot = sideBySide(Rounds * m_setup.repeat, 1,
                                     {[&] {
                                          data::Transaction held(db);
                                          data::MerchandiseValue::holdFamilies(db, ids);
                                          updates();
                                          data::MerchandiseValue::recordFamiliesOf(db, ids);
                                          held.rollback();
                                      },
                                      [&] {
                                          data::Transaction held(db);
                                          updates();
                                          held.rollback();
                                      }});
    report(
        {QStringLiteral("Valor de la mercancía de una compra de %1 renglones").arg(rawLines.size()),
         QStringLiteral("actualizaciones + MerchandiseValue (familias tocadas)"),
         snapshot[0].median(), QStringLiteral("las mismas actualizaciones sin él"),
         snapshot[1].median(), QString(), 0, false, QStringLiteral("medido aparte de la compra")});
    // Removes the right granted at the start.
    revoke();
}

} // namespace nopalia::bench
