#include "Benchmarks.h"

#include "RawEngine.h"
#include "Ticket.h"

#include "generator/ShopModel.h"

#include "data/DbError.h"
#include "data/Transaction.h"

#include <QDateTime>
#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <random>
#include <thread>

namespace nopalia::bench {

namespace {

using core::Money;

// Users 1-8 are the generated cashiers; posting benchmarks sign as others so
// the cut benchmarks keep measuring the generated shifts.
constexpr int PostingUser = 9;
constexpr int ConcurrentUser = 10;
constexpr int CutUser = 3;

QVariant money(Money m)
{
    return QVariant::fromValue(m);
}

qint64 productCount(data::Connection& db)
{
    return db.scalar(QStringLiteral("SELECT MAX(Id) FROM Tbl_App_Productos")).toLongLong();
}

Ticket makeTicket(const ShopModel& model, qint64 products, std::mt19937_64& rng, int user,
                  int lines, qint64 firstProduct = 1)
{
    Ticket t;
    t.user = user;
    t.when = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    std::uniform_int_distribution<qint64> pick(firstProduct, firstProduct + products - 1);
    for (int i = 0; i < lines; ++i) {
        TicketLine l;
        l.product = pick(rng);
        l.name = model.productName(l.product);
        l.quantity = double(1 + i % 3);
        l.priceWithoutTax = model.price1(l.product);
        l.taxRate = model.bearsTax(l.product) ? ShopModel::TaxRate : 0.0;
        l.price = l.priceWithoutTax.times(1.0 + l.taxRate / 100.0);
        l.tax = l.priceWithoutTax.times(l.quantity * l.taxRate / 100.0);
        l.subtotal = l.price.times(l.quantity);
        l.cost = model.cost(l.product);
        l.supplier = model.supplier(l.product);
        t.total += l.subtotal;
        t.lines.push_back(l);
    }
    // Stock rows are locked in one order by every register, so two
    // registers selling the same products wait for each other instead of
    // deadlocking.
    std::sort(t.lines.begin(), t.lines.end(),
              [](const TicketLine& a, const TicketLine& b) { return a.product < b.product; });
    t.cash = Money::fromPesos((t.total.raw() / Money::Scale / 100 + 1) * 100);
    t.change = t.cash - t.total;
    return t;
}

qint64 postThroughDataLayer(data::Connection& db, const Ticket& t)
{
    data::Transaction tx(db);
    const qint64 note = db.insert(QString::fromLatin1(PostingSql::Header),
                                  {money(t.total), t.when, money(t.cash), money(t.change), false,
                                   money(t.total), t.user, false});
    for (const TicketLine& l : t.lines) {
        db.exec(QString::fromLatin1(PostingSql::Line),
                {l.product, l.name, money(l.price), money(l.subtotal), money(t.total), t.when, note,
                 l.quantity, money(l.cost), l.supplier, l.taxRate, money(l.priceWithoutTax),
                 money(l.tax), t.user, false});
        db.exec(QString::fromLatin1(PostingSql::Stock), {l.quantity, l.product});
    }
    tx.commit();
    return note;
}

// What the per-shift cash cut reads for one user: sales, withdrawals,
// credits granted and credit payments not yet cut, with their sums.
int cutSums(data::Connection& db, int user)
{
    const data::Params p{user, false};
    int rows = 0;
    rows += db.query(QStringLiteral("SELECT Tipo, SUM(Total) AS total1, SUM(EfectivoPagado) AS "
                                    "efectivo1, SUM(Tarjeta) AS tarjeta1, SUM(Cheque) AS cheque1 "
                                    "FROM Tbl_App_Saldos WHERE Usuario = ? AND Corte = ? "
                                    "GROUP BY Tipo"),
                     p)
                .size();
    rows += db.query(QStringLiteral("SELECT r.*, c.Categoria FROM Tbl_App_KardexRetiros r LEFT "
                                    "JOIN tbl_app_CategoriasFinanzas c ON c.Id = r.Motivo WHERE "
                                    "r.Usuario = ? AND r.Corte = ?"),
                     p)
                .size();
    rows += db.query(QStringLiteral("SELECT k.*, c.Nombre AS NombreCliente FROM Tbl_App_Credito "
                                    "k LEFT JOIN Tbl_App_Clientes c ON c.Id = k.Cliente WHERE "
                                    "k.Usuario = ? AND k.Corte = ?"),
                     p)
                .size();
    rows += db.query(QStringLiteral("SELECT SUM(Saldo) AS totalcreditos FROM Tbl_App_Credito "
                                    "WHERE Usuario = ? AND Corte = ?"),
                     p)
                .size();
    rows += db.query(QStringLiteral("SELECT k.*, c.Nombre AS NombreCliente FROM "
                                    "Tbl_App_KardexCredito k LEFT JOIN Tbl_App_Clientes c ON "
                                    "c.Id = k.Cliente WHERE k.Usuario = ? AND k.Corte = ?"),
                     p)
                .size();
    rows += db.query(QStringLiteral("SELECT SUM(Efectivo) AS totefectivo, SUM(Tarjeta) AS "
                                    "tottarjeta, SUM(Cheque) AS totcheque FROM "
                                    "Tbl_App_KardexCredito WHERE Usuario = ? AND Corte = ?"),
                     p)
                .size();
    return rows;
}

// Closing the shift marks the user's rows; rolled back so it can repeat.
void closeShiftRolledBack(data::Connection& db, int user)
{
    data::Transaction tx(db);
    for (const char* table :
         {"Tbl_App_Saldos", "Tbl_App_CorteDeCaja", "Tbl_App_KardexRetiros", "Tbl_App_Credito",
          "Tbl_App_KardexCredito", "Tbl_App_SaldosCanceladas"})
        db.exec(QStringLiteral("UPDATE %1 SET Corte = ? WHERE Corte = ? AND Usuario = ?")
                    .arg(QLatin1String(table)),
                {true, false, user});
    tx.rollback();
}

QString engineName(const data::DatabaseLocation& l)
{
    return l.engine() == data::Engine::Sqlite ? QStringLiteral("sqlite3") : QStringLiteral("libpq");
}

} // namespace

Benchmarks::Benchmarks(Setup setup, QTextStream& log) : m_setup(std::move(setup)), m_log(log)
{}

void Benchmarks::report(const Figure& f)
{
    m_log << "  " << f.benchmark << " — " << f.measured << ": " << formatMicros(f.median);
    if (f.otherMedian > 0)
        m_log << " vs " << f.comparedWith << ": " << formatMicros(f.otherMedian) << " ("
              << QString::number(f.ratio(), 'f', 2) << "×)";
    if (!f.target.isEmpty())
        m_log << " objetivo " << f.target << (f.met() ? " cumplido" : " NO cumplido");
    if (!f.note.isEmpty())
        m_log << " — " << f.note;
    m_log << "\n" << Qt::flush;
    m_figures.push_back(f);
}

std::vector<Figure> Benchmarks::runAll()
{
    lookup();
    nameSearch();
    cashCut();
    salesByDay();
    posting();
    if (m_setup.big.engine() == data::Engine::Postgres && m_setup.concurrentRegisters > 0)
        concurrentPosting();
    return m_figures;
}

void Benchmarks::lookup()
{
    auto big = m_setup.big.open(m_setup.password);
    auto small = m_setup.small.open(m_setup.password);
    auto raw = RawEngine::open(m_setup.big, m_setup.password);
    const qint64 nBig = productCount(*big);
    const qint64 nSmall = productCount(*small);
    std::mt19937_64 rng(42);
    std::uniform_int_distribution<qint64> pickBig(1, nBig), pickSmall(1, nSmall);
    std::vector<QString> bigCodes, smallCodes;
    std::vector<QByteArray> rawCodes;
    for (int i = 0; i < 4096; ++i) {
        bigCodes.push_back(ShopModel::barcode(pickBig(rng)));
        rawCodes.push_back(bigCodes.back().toUtf8());
        smallCodes.push_back(ShopModel::barcode(pickSmall(rng)));
    }
    const QString sql = QStringLiteral("SELECT * FROM Tbl_App_Productos WHERE CodigoDeBarras = ?");
    size_t a = 0, b = 0, c = 0;
    qint64 found = 0;
    const auto s = sideBySide(
        21 * m_setup.repeat, 200,
        {[&] { found += big->query(sql, {bigCodes[a++ % bigCodes.size()]}).size(); },
         [&] { found += raw->lookupBarcode(rawCodes[b++ % rawCodes.size()]) > 0 ? 1 : 0; },
         [&] {
             found += small->query(sql, {smallCodes[c++ % smallCodes.size()]}).size();
         }});
    if (found != qint64(a + b + c))
        throw data::DbError(QStringLiteral("Una búsqueda por código de barras no encontró su "
                                           "producto"));
    const QString name = QStringLiteral("Producto por código de barras");
    report({name,
            QStringLiteral("%1 productos, data::Connection").arg(nBig),
            s[0].median(),
            QStringLiteral("mismo SELECT por %1").arg(engineName(m_setup.big)),
            s[1].median(),
            QStringLiteral("≤ 2×"),
            2.0,
            false,
            {}});
    report({name,
            QStringLiteral("%1 productos").arg(nBig),
            s[0].median(),
            QStringLiteral("%1 productos").arg(nSmall),
            s[2].median(),
            QStringLiteral("≤ 2×"),
            2.0,
            false,
            {}});
}

void Benchmarks::nameSearch()
{
    auto big = m_setup.big.open(m_setup.password);
    auto small = m_setup.small.open(m_setup.password);
    const qint64 nBig = productCount(*big);
    const qint64 nSmall = productCount(*small);
    const data::Dialect& d = big->dialect();
    const QString columns = QStringLiteral("SELECT Id, Nombre, Precio1, Existencia, "
                                           "CodigoDeBarras FROM Tbl_App_Productos WHERE ");
    const struct
    {
        const char* what;
        QString sql;
        const char* text;
    } cases[] = {
        {"«molido», primeros 50 por nombre",
         columns + d.contains("Nombre") + " ORDER BY Nombre LIMIT 50", "molido"},
        {"«molido», primeros 50 sin orden", columns + d.contains("Nombre") + " LIMIT 50", "molido"},
        {"texto que no está (recorre todo)", columns + d.contains("Nombre") + " LIMIT 50", "zzqx"},
    };
    for (const auto& c : cases) {
        const QString pattern = data::Dialect::containsPattern(QString::fromUtf8(c.text));
        int rowsBig = 0;
        const auto s = sideBySide(5 * m_setup.repeat, 1,
                                  {[&] { rowsBig = big->query(c.sql, {pattern}).size(); },
                                   [&] {
                                       small->query(c.sql, {pattern});
                                   }});
        report({QStringLiteral("Búsqueda por nombre: %1").arg(QString::fromUtf8(c.what)),
                QStringLiteral("%1 productos").arg(nBig), s[0].median(),
                QStringLiteral("%1 productos").arg(nSmall), s[1].median(),
                QStringLiteral("≤ 50 ms (muy por debajo de 100 ms)"), 50'000.0, true,
                QStringLiteral("%1 filas").arg(rowsBig)});
    }
}

void Benchmarks::cashCut()
{
    auto big = m_setup.big.open(m_setup.password);
    auto small = m_setup.small.open(m_setup.password);
    const QString uncutSales =
        QStringLiteral("SELECT COUNT(*) FROM Tbl_App_Saldos WHERE Usuario = ? AND Corte = ?");
    const qint64 bigRows = big->scalar(uncutSales, {CutUser, false}).toLongLong();
    const qint64 smallRows = small->scalar(uncutSales, {CutUser, false}).toLongLong();
    const qint64 history =
        big->scalar(QStringLiteral("SELECT COUNT(*) FROM Tbl_App_Saldos")).toLongLong();
    const QString note = QStringLiteral("%1 ventas sin corte del usuario (%2 en la pequeña) "
                                        "entre %3 ventas")
                             .arg(bigRows)
                             .arg(smallRows)
                             .arg(history);
    const auto s = sideBySide(15 * m_setup.repeat, 5,
                              {[&] { cutSums(*big, CutUser); },
                               [&] {
                                   cutSums(*small, CutUser);
                               }});
    report({QStringLiteral("Corte por turno: sumas"), QStringLiteral("historia de un año"),
            s[0].median(), QStringLiteral("solo las filas sin corte"), s[1].median(),
            QStringLiteral("≤ 2×"), 2.0, false, note});
    const auto c = sideBySide(9 * m_setup.repeat, 2,
                              {[&] { closeShiftRolledBack(*big, CutUser); },
                               [&] {
                                   closeShiftRolledBack(*small, CutUser);
                               }});
    report({QStringLiteral("Corte por turno: marcar el turno (revertido)"),
            QStringLiteral("historia de un año"),
            c[0].median(),
            QStringLiteral("solo las filas sin corte"),
            c[1].median(),
            QStringLiteral("≤ 2×"),
            2.0,
            false,
            {}});
}

void Benchmarks::salesByDay()
{
    auto big = m_setup.big.open(m_setup.password);
    const data::Dialect& d = big->dialect();
    const QDateTime last =
        big->scalar(QStringLiteral("SELECT MAX(Fecha) FROM Tbl_App_Saldos")).toDateTime();
    const QDateTime to(last.date().addDays(1), QTime(0, 0));
    const QDateTime from = to.addDays(-365);
    const QString day = d.dateText(QStringLiteral("Fecha"));
    const QString sql = QStringLiteral("SELECT %1 AS Dia, COUNT(*) AS Ventas, SUM(Total) AS "
                                       "Total FROM Tbl_App_Saldos WHERE Fecha >= ? AND Fecha < ? "
                                       "GROUP BY %1 ORDER BY 1")
                            .arg(day);
    int days = 0;
    const auto s = sideBySide(5 * m_setup.repeat, 1, {[&] {
                                  days = big->query(sql, {from, to}).size();
                              }});
    report({QStringLiteral("Ventas por día de un año"), QStringLiteral("historia de un año"),
            s[0].median(), QString(), 0, QString(), 0, false, QStringLiteral("%1 días").arg(days)});
}

void Benchmarks::posting()
{
    auto big = m_setup.big.open(m_setup.password);
    auto raw = RawEngine::open(m_setup.big, m_setup.password);
    const ShopModel model{ShopScale{}};
    const qint64 n = productCount(*big);
    std::mt19937_64 rng(7);
    const auto s =
        sideBySide(20 * m_setup.repeat, 10,
                   {[&] { postThroughDataLayer(*big, makeTicket(model, n, rng, PostingUser, 10)); },
                    [&] {
                        raw->post(makeTicket(model, n, rng, PostingUser, 10));
                    }});
    report({QStringLiteral("Venta de contado de 10 líneas (encabezado, líneas, existencias)"),
            QStringLiteral("data::Connection"), s[0].median(),
            QStringLiteral("mismas sentencias por %1").arg(engineName(m_setup.big)), s[1].median(),
            QStringLiteral("≤ 2×"), 2.0, false,
            QStringLiteral("una transacción por venta; GuardaVenta tomará el lugar de "
                           "data::Connection")});
}

void Benchmarks::concurrentPosting()
{
    // A small set of products every register sells, so stock updates
    // really collide.
    constexpr qint64 HotProducts = 100;
    auto check = m_setup.big.open(m_setup.password);
    const QString stockSql =
        QStringLiteral("SELECT SUM(Existencia) FROM Tbl_App_Productos WHERE Id <= ?");
    const QString salesSql =
        QStringLiteral("SELECT COUNT(*) FROM Tbl_App_Saldos WHERE Usuario = ?");
    const double stockBefore = check->scalar(stockSql, {HotProducts}).toDouble();
    const qint64 salesBefore = check->scalar(salesSql, {ConcurrentUser}).toLongLong();

    const int registers = m_setup.concurrentRegisters;
    const int perRegister = m_setup.salesPerRegister;
    std::mutex mutex;
    std::vector<double> latencies;
    double quantityPosted = 0;
    std::atomic<int> retries{0};
    QStringList errors;
    const ShopModel model{ShopScale{}};
    QElapsedTimer wall;
    wall.start();
    std::vector<std::thread> threads;
    for (int r = 0; r < registers; ++r) {
        threads.emplace_back([&, r] {
            try {
                auto db = m_setup.big.open(m_setup.password);
                std::mt19937_64 rng(1000 + r);
                std::vector<double> mine;
                double quantity = 0;
                for (int i = 0; i < perRegister; ++i) {
                    const Ticket t = makeTicket(model, HotProducts, rng, ConcurrentUser, 10);
                    const auto start = std::chrono::steady_clock::now();
                    for (int attempt = 0;; ++attempt) {
                        try {
                            postThroughDataLayer(*db, t);
                            break;
                        } catch (const data::DbError& e) {
                            // A serialization failure or deadlock is retried
                            // as a register would; anything else is fatal.
                            if (attempt >= 5 || !(e.message().contains(QLatin1String("deadlock")) ||
                                                  e.message().contains(QLatin1String("serializ"))))
                                throw;
                            ++retries;
                        }
                    }
                    mine.push_back(std::chrono::duration<double, std::micro>(
                                       std::chrono::steady_clock::now() - start)
                                       .count());
                    for (const TicketLine& l : t.lines)
                        quantity += l.quantity;
                }
                const std::lock_guard lock(mutex);
                latencies.insert(latencies.end(), mine.begin(), mine.end());
                quantityPosted += quantity;
            } catch (const data::DbError& e) {
                const std::lock_guard lock(mutex);
                errors << e.message();
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    const double seconds = wall.elapsed() / 1000.0;
    if (!errors.isEmpty())
        throw data::DbError(errors.first());

    const double stockAfter = check->scalar(stockSql, {HotProducts}).toDouble();
    const qint64 salesAfter = check->scalar(salesSql, {ConcurrentUser}).toLongLong();
    const double lost = (stockBefore - stockAfter) - quantityPosted;
    Sample sample{latencies};
    Figure f{QStringLiteral("%1 cajas a la vez, venta de 10 líneas sobre %2 productos")
                 .arg(registers)
                 .arg(HotProducts),
             QStringLiteral("mediana por venta"),
             sample.median(),
             QString(),
             0,
             QStringLiteral("0 decrementos perdidos"),
             0,
             false,
             QStringLiteral("%1 ventas/s, p99 %2, %3 ventas escritas de %4, decrementos "
                            "perdidos: %5, reintentos: %6")
                 .arg(double(latencies.size()) / seconds, 0, 'f', 0)
                 .arg(formatMicros(sample.p99()))
                 .arg(salesAfter - salesBefore)
                 .arg(latencies.size())
                 .arg(lost, 0, 'g', 6)
                 .arg(retries.load())};
    // met() compares the median with the limit; here the target is about
    // the stock, so the figure carries the verdict in its limit.
    f.absoluteLimit = true;
    f.limit = (lost == 0 && salesAfter - salesBefore == qint64(latencies.size())) ? 1e300 : -1;
    report(f);
}

QString markdownTable(const std::vector<Figure>& figures)
{
    QString out =
        QStringLiteral("| Medición | Caso | Mediana | Comparado con | Mediana | Razón | "
                       "Objetivo | Cumple | Notas |\n|---|---|---|---|---|---|---|---|---|\n");
    for (const Figure& f : figures) {
        out += QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 | %9 |\n")
                   .arg(f.benchmark, f.measured, formatMicros(f.median), f.comparedWith,
                        f.otherMedian > 0 ? formatMicros(f.otherMedian) : QString(),
                        f.otherMedian > 0 ? QString::number(f.ratio(), 'f', 2) + u'×' : QString(),
                        f.target,
                        f.target.isEmpty()
                            ? QString()
                            : (f.met() ? QStringLiteral("sí") : QStringLiteral("**no**")),
                        f.note);
    }
    return out;
}

} // namespace nopalia::bench
