/*
 * Times the program's operations on the large generated shop and reports each beside a baseline:
 * the same statements run raw through RawEngine, or the same operation on the small shop that
 * holds only the uncut rows. Each benchmark opens its own connections, measures its sides with
 * sideBySide, and passes a Figure to report, which logs it and collects it for runAll, runOnly or
 * markdownTable. Sales written by the posting benchmarks are signed by users 9 and 10 and removed
 * by forgetPostedSales, before and after, so every run sees the shop as generated.
 */
#include "Benchmarks.h"

#include "RawEngine.h"
#include "Ticket.h"

#include "generator/ShopModel.h"

#include "app/UpdaterLauncher.h"
#include "app/ui/CambiaUsuario.h"
#include "app/ui/Principal.h"
#include "app/ui/ScreenWiring.h"
#include "app/ui/login.h"
#include "core/DateTimeText.h"
#include "core/PriceCalc.h"
#include "data/DbError.h"
#include "data/MerchandiseValue.h"
#include "data/Retry.h"
#include "data/Schema.h"
#include "data/Transaction.h"
#include "data/Workstation.h"
#include "pos/Cancellation.h"
#include "pos/CashCut.h"
#include "pos/CashCutSimplified.h"
#include "pos/Checkout.h"
#include "pos/ProductLookup.h"
#include "pos/QuickCatalogue.h"
#include "pos/Reprinting.h"
#include "pos/SaleDraft.h"
#include "pos/SalePosting.h"
#include "ui/FileDialogs.h"
#include "ui/Messages.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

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
// concurrentPosting signs its sales as this user; forgetPostedSales removes its rows too.
constexpr int ConcurrentUser = 10;
// The generated cashier whose last, uncut shift the cut benchmarks read.
constexpr int CutUser = 3;

// The start-up never launches the outside updater.
class NoUpdater final : public app::UpdaterLauncher
{
public:
    // Does nothing, so starting the main window launches no outside process.
    void launch() override {}
};

// Checkout prints the note after posting; the benchmarks print nothing.
class NoPrinter final : public pos::SalePrinter
{
public:
    // All three print calls are empty, so only the database work is timed.
    void printSale(int, bool) override {}
    void printTransfer(int, const QString&) override {}
    void printLayaway(int) override {}
};

// Passes every statement to another connection and keeps each one with its
// values, so the raw side can run exactly what an operation ran. Reads only:
// an operation that opens a transaction through it fails.
class RecordingConnection final : public data::Connection
{
public:
    // One statement kept in the order it ran, with its values already converted to text.
    struct Statement
    {
        QString sql;
        QList<QByteArray> values; // as text, the way the engine is given them
    };

    // Takes the inner connection's engine, so keep writes booleans in that engine's form and
    // dialect-dependent SQL matches.
    explicit RecordingConnection(data::Connection& inner)
        : data::Connection(inner.engine()), m_inner(inner)
    {}

    const std::vector<Statement>& statements() const { return m_statements; }

    QString description() const override { return m_inner.description(); }
    // keep runs first and throws on a null value, so such a statement never reaches the inner
    // connection.
    int exec(const QString& sql, const data::Params& params) override
    {
        keep(sql, params);
        return m_inner.exec(sql, params);
    }
    data::Rows query(const QString& sql, const data::Params& params) override
    {
        keep(sql, params);
        return m_inner.query(sql, params);
    }
    qint64 insert(const QString& sql, const data::Params& params, const QString& key) override
    {
        keep(sql, params);
        return m_inner.insert(sql, params, key);
    }
    // Scripts and transactions are refused, since what is recorded must be rerunnable reads.
    void execScript(const QString&) override { refuse(); }

protected:
    // A data::Transaction opened over the recorder therefore throws as soon as it begins.
    void beginTransaction() override { refuse(); }
    void commitTransaction() override { refuse(); }
    void rollbackTransaction() override { refuse(); }

private:
    [[noreturn]] static void refuse()
    {
        throw data::DbError(QStringLiteral("Solo se graban lecturas"));
    }

    // Converts each value the way the raw engine is given it: Money as its raw integer, booleans
    // as 1/0 on SQLite and true/false on PostgreSQL, dates with a midnight time, and anything else
    // as UTF-8 text. A null would lose its meaning as text, so it is refused.
    void keep(const QString& sql, const data::Params& params)
    {
        Statement st{sql, {}};
        for (const QVariant& v : params) {
            if (v.isNull() || !v.isValid())
                throw data::DbError(QStringLiteral("Un valor nulo no se repite en crudo"), sql);
            if (v.userType() == qMetaTypeId<core::Money>()) {
                st.values << QByteArray::number(qlonglong(v.value<core::Money>().raw()));
                continue;
            }
            switch (v.typeId()) {
            case QMetaType::Bool:
                st.values << (engine() == data::Engine::Sqlite
                                  ? QByteArray(v.toBool() ? "1" : "0")
                                  : QByteArray(v.toBool() ? "true" : "false"));
                break;
            case QMetaType::QDateTime:
                st.values << core::dateTimeText(v.toDateTime()).toUtf8();
                break;
            case QMetaType::QDate:
                st.values
                    << (v.toDate().toString(QStringLiteral("yyyy-MM-dd")) + " 00:00:00").toUtf8();
                break;
            default:
                st.values << v.toString().toUtf8();
                break;
            }
        }
        m_statements.push_back(std::move(st));
    }

    data::Connection& m_inner;
    std::vector<Statement> m_statements;
};

// MAX(Id), not COUNT, is the upper bound of random product ids, so callers assume ids run from 1
// to that maximum with no gaps.
qint64 productCount(data::Connection& db)
{
    return db.scalar(QStringLiteral("SELECT MAX(Id) FROM Tbl_App_Productos")).toLongLong();
}

// Builds a cash ticket of random products from firstProduct to firstProduct+products-1. Quantities
// cycle 1, 2, 3, and names, prices, tax, cost and supplier come from the model, so the ticket
// matches the rows the generator wrote.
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
        const core::LinePrice p =
            core::linePrice(l.priceWithoutTax, core::Rate(), core::Rate::fromDouble(l.taxRate),
                            core::Quantity::fromDouble(l.quantity));
        l.price = p.precio;
        l.tax = p.totalIva;
        l.subtotal = p.subtotal;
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
    // Pays with whole hundreds of pesos above the total's whole pesos: a total of 234.50 has 234
    // whole pesos, 234/100 is 2, so the cash is 300.
    t.cash = Money::fromPesos((t.total.raw() / Money::Scale / 100 + 1) * 100);
    t.change = t.cash - t.total;
    return t;
}

// The ticket as the sales grid hands it to checkout; the product facts
// are read afterwards, as checkout does, by SaleDraft::lookUpProducts.
pos::SaleDraft draftOf(const Ticket& t)
{
    // Only what the grid holds is copied; cost and supplier stay with the ticket for the raw side.
    pos::SaleDraft d;
    d.totalTicket = t.total;
    d.ivaPercent = core::Rate::fromDouble(ShopModel::TaxRate);
    for (const TicketLine& l : t.lines) {
        pos::SaleLine line;
        line.productId = int(l.product);
        line.name = l.name;
        line.quantity = core::Quantity::fromDouble(l.quantity);
        line.basePrice = l.priceWithoutTax;
        line.shownPrice = l.price;
        line.lineTotal = l.subtotal;
        d.lines.push_back(line);
    }
    return d;
}

// Only cash is set, so posting takes the ticket as a cash sale whose change it computes itself.
pos::Payment cashPayment(const Ticket& t)
{
    pos::Payment p;
    p.cash = t.cash;
    return p;
}

// GuardaVenta's writing of a cash sale; a refusal is a fault of the run.
int postSale(pos::SalePosting& posting, const pos::SaleDraft& draft, const Ticket& t)
{
    // Returns the note number the posting assigned; a refusal throws, so a rejected sale is never
    // timed as a sale.
    const pos::PostingOutcome outcome =
        posting.post(draft, cashPayment(t), pos::SaleKind::Efectivo);
    if (!outcome.posted())
        throw data::DbError(QStringLiteral("La venta fue rechazada: %1").arg(outcome.refusal));
    return outcome.sale->noteNumber;
}

// The raw engine's side of lookUpProducts followed by post.
void rawLookUpAndPost(RawEngine& raw, const Ticket& t)
{
    // The raw side reads each product before posting, as lookUpProducts does on the program side.
    for (const TicketLine& l : t.lines)
        raw.lookupProduct(l.product);
    raw.post(t);
}

// Closing the shift marks the user's rows; rolled back so it can repeat.
// The cut asks for the right of the register's user (the administrator).
int closeShiftRolledBack(const data::Workstation& ws, int user)
{
    // The rollback undoes the marking, so every repetition marks the same rows again.
    data::Transaction tx(ws.cnn());
    const int marked = pos::CashCut(ws).close(user).marked;
    tx.rollback();
    return marked;
}

// Takes away the sales the posting benchmarks wrote and gives their stock
// back, so the shops stay as generated and the cuts of the last day keep
// comparing the same rows, run after run.
void forgetPostedSales(data::Connection& db)
{
    // The update has four placeholders, two in the SUM and two in the outer IN, hence users twice.
    // Stock is given back before the Kardex rows are deleted, because the sum reads them.
    const data::Params users{PostingUser, ConcurrentUser};
    data::Transaction tx(db);
    db.exec(QStringLiteral("UPDATE Tbl_App_Productos SET Existencia = Existencia + (SELECT "
                           "SUM(k.Cantidad) FROM Tbl_App_Kardex k WHERE k.Codigo = "
                           "Tbl_App_Productos.Id AND k.Usuario IN (?, ?)) WHERE Id IN (SELECT "
                           "Codigo FROM Tbl_App_Kardex WHERE Usuario IN (?, ?))"),
            users + users);
    db.exec(QStringLiteral("DELETE FROM Tbl_App_Kardex WHERE Usuario IN (?, ?)"), users);
    db.exec(QStringLiteral("DELETE FROM Tbl_App_Saldos WHERE Usuario IN (?, ?)"), users);
    tx.commit();
}

// The posting users hold the right to charge a sale, as a cashier does.
void grantPostingRights(data::Connection& db)
{
    // Deleting before inserting keeps a single permission row however many times the benchmarks
    // run.
    data::Transaction tx(db);
    for (const int user : {PostingUser, ConcurrentUser}) {
        db.exec(QStringLiteral("DELETE FROM tbl_app_permisos WHERE Usuario = ? AND Modulo = ?"),
                {user, int(data::Right::Cobrar)});
        db.insertRow(QStringLiteral("tbl_app_permisos"),
                     {{"Usuario", user}, {"Modulo", int(data::Right::Cobrar)}, {"Opcion", 0}});
    }
    tx.commit();
}

// A register signed in as `user` over `connection`, as posting receives it.
struct Register
{
    // folder is declared before ws, so the temporary folder exists when the workstation is built
    // on its path and outlives it on destruction.
    Register(std::unique_ptr<data::Connection> connection, int user) : ws(folder.path() + u'/')
    {
        ws.setCnn(std::move(connection));
        ws.setIdUsuario(user);
    }
    QTemporaryDir folder;
    data::Workstation ws;
};

// Names the raw side's client library for the report text.
QString engineName(const data::DatabaseLocation& l)
{
    return l.engine() == data::Engine::Sqlite ? QStringLiteral("sqlite3") : QStringLiteral("libpq");
}

} // namespace

Benchmarks::Benchmarks(Setup setup, QTextStream& log) : m_setup(std::move(setup)), m_log(log)
{}

// Logs one line: the ratio appears only when a compared median exists, and the verdict only when
// there is a target. Each figure is also kept for runAll, runOnly and the table.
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

// Cleans out earlier posted sales and grants the posting rights first, runs every benchmark in a
// fixed order, then cleans again. The concurrent runs need PostgreSQL and at least one register,
// and startup runs only when a tiny shop is set up.
std::vector<Figure> Benchmarks::runAll()
{
    auto big = m_setup.big.open(m_setup.password);
    forgetPostedSales(*big);
    grantPostingRights(*big);
    lookup();
    nameSearch();
    cashCut();
    salesByDay();
    salesReports();
    merchandiseSnapshot();
    balanceSheet();
    lists();
    posting();
    credit();
    purchase();
    massPrices();
    charts();
    if (m_setup.big.engine() == data::Engine::Postgres && m_setup.concurrentRegisters > 0) {
        // Run without the snapshot first; the second run measures its own stock before and after,
        // so the first one's sales do not skew it.
        const double without = concurrentPosting(false);
        const double with = concurrentPosting(true);
        // Sales per second are turned into microseconds per sale for the median columns: 500
        // sales/s gives 2000 µs.
        report({QStringLiteral("%1 cajas a la vez: con el valor de la mercancía contra sin él")
                    .arg(m_setup.concurrentRegisters),
                QStringLiteral("tiempo por venta del conjunto, con RegistraMercancias"), 1e6 / with,
                QStringLiteral("sin RegistraMercancias"), 1e6 / without, QStringLiteral("≤ 1.5×"),
                1.5, false,
                QStringLiteral("%1 ventas/s contra %2 ventas/s")
                    .arg(with, 0, 'f', 0)
                    .arg(without, 0, 'f', 0)});
    }
    forgetPostedSales(*big);
    if (m_setup.tiny)
        startup();
    return m_figures;
}

// An unknown group runs nothing and returns whatever figures were already collected. Only the
// posting group wraps itself in the cleanup and rights that runAll does.
std::vector<Figure> Benchmarks::runOnly(const QString& group)
{
    if (group == QStringLiteral("credit"))
        credit();
    else if (group == QStringLiteral("purchase"))
        purchase();
    else if (group == QStringLiteral("search"))
        nameSearch();
    else if (group == QStringLiteral("cut"))
        cashCut();
    else if (group == QStringLiteral("balance"))
        balanceSheet();
    else if (group == QStringLiteral("prices"))
        massPrices();
    else if (group == QStringLiteral("charts"))
        charts();
    else if (group == QStringLiteral("reports"))
        salesReports();
    else if (group == QStringLiteral("posting")) {
        auto big = m_setup.big.open(m_setup.password);
        forgetPostedSales(*big);
        grantPostingRights(*big);
        posting();
        forgetPostedSales(*big);
    }
    return m_figures;
}

void Benchmarks::lookup()
{
    auto big = m_setup.big.open(m_setup.password);
    auto small = m_setup.small.open(m_setup.password);
    auto raw = RawEngine::open(m_setup.big, m_setup.password);
    const qint64 nBig = productCount(*big);
    const qint64 nSmall = productCount(*small);
    // Each side looks up codes of its own: were both to read the same
    // product in turn, the first would fetch its pages from disk and the
    // second would find them in the system's cache.
    std::mt19937_64 rng(42);
    std::uniform_int_distribution<qint64> pickBig(1, nBig), pickSmall(1, nSmall);
    std::vector<QString> bigCodes, smallCodes;
    std::vector<QByteArray> rawCodes;
    for (int i = 0; i < 4096; ++i) {
        bigCodes.push_back(ShopModel::barcode(pickBig(rng)));
        rawCodes.push_back(ShopModel::barcode(pickBig(rng)).toUtf8());
        smallCodes.push_back(ShopModel::barcode(pickSmall(rng)));
    }
    const QString sql = QStringLiteral("SELECT * FROM Tbl_App_Productos WHERE CodigoDeBarras = ?");
    size_t a = 0, b = 0, c = 0;
    qint64 found = 0;
    // Three sides: the program's connection on the big shop, the raw engine on the big shop, and
    // the connection on the small shop. a, b and c count the calls of each.
    const auto s = sideBySide(
        21 * m_setup.repeat, 200,
        {[&] { found += big->query(sql, {bigCodes[a++ % bigCodes.size()]}).size(); },
         [&] { found += raw->lookupBarcode(rawCodes[b++ % rawCodes.size()]) > 0 ? 1 : 0; },
         [&] {
             found += small->query(sql, {smallCodes[c++ % smallCodes.size()]}).size();
         }});
    // Every code exists, so each call must find exactly one row: the total found must equal the
    // calls made.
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
    // The same big-shop timings reported again, this time against the small shop, to show how
    // lookup scales with catalogue size.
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
    auto raw = RawEngine::open(m_setup.big, m_setup.password);
    const qint64 nBig = productCount(*big);
    const pos::ProductLookup lookup(*big);
    const pos::QuickCatalogue catalogue(*big);
    const QString target = QStringLiteral("< 50 ms");
    // The product search's own query (its first screenful of 300), beside
    // the same statement run raw: a word spread over the whole alphabet, one
    // whose names all sit late in it, a rare text of several words, two
    // letters and a text found nowhere.
    const struct
    {
        const char* what;
        const char* text;
    } names[] = {
        {"palabra repartida «molido»", "molido"},
        {"palabra agrupada al final «tortillas»", "tortillas"},
        {"varias palabras raras «nopal molido 1 kg»", "nopal molido 1 kg"},
        {"dos letras «ca»", "ca"},
        {"texto que no está «zzqx»", "zzqx"},
    };
    for (const auto& c : names) {
        const QString text = QString::fromUtf8(c.text);
        // The plain comparison the program would run (over the stored folded
        // name where PostgreSQL keeps one).
        const QString plain =
            big->productNameForms(QStringLiteral("Id"), QStringLiteral("Nombre"), text).sql;
        int found = 0;
        const auto s = sideBySide(
            5 * m_setup.repeat, 1,
            {[&] { found = lookup.listByName(text, 0).size(); },
             [&] {
                 // The whole comparison in one statement, in name order, raw.
                 raw->rows(QStringLiteral("select Id, Nombre, Precio1, Existencia, CodigoDeBarras "
                                          "from tbl_app_productos where %1 order by Nombre, Id "
                                          "limit %2")
                               .arg(plain)
                               .arg(pos::ProductLookup::MaxListed),
                           {data::Dialect::containsPattern(text).toUtf8()});
             }});
        // The limit 50,000 µs with true is compared with the median itself, not with a ratio,
        // matching the "< 50 ms" target.
        report({QStringLiteral("Buscar productos por nombre: %1").arg(QString::fromUtf8(c.what)),
                QStringLiteral("%1 productos, ProductLookup::listByName").arg(nBig), s[0].median(),
                QStringLiteral("la comparación directa en un SELECT por %1")
                    .arg(engineName(m_setup.big)),
                s[1].median(), target, 50'000.0, true, QStringLiteral("%1 filas").arg(found)});
    }

    // 256 codes from a fixed seed; a and b index them cyclically, and a goes on counting in the
    // listByCode case below.
    std::mt19937_64 rng(11);
    std::uniform_int_distribution<qint64> pick(1, nBig);
    std::vector<QString> codes;
    for (int i = 0; i < 256; ++i)
        codes.push_back(ShopModel::barcode(pick(rng)));
    size_t a = 0, b = 0;
    // The raw side binds "0" to the id, so only the bar code or supplier code can match a
    // generated product, whose ids start at 1.
    const QString byCodeSql = QStringLiteral("select * from tbl_app_productos where id = ? or "
                                             "CodigoDeBarras = ? or CodigoProveedor = ?");
    const auto counter = sideBySide(
        15 * m_setup.repeat, 50,
        {[&] {
             if (!lookup.byCode(codes[a++ % codes.size()]))
                 throw data::DbError(QStringLiteral("Un código de barras no se encontró"));
         },
         [&] {
             const QByteArray code = codes[b++ % codes.size()].toUtf8();
             raw->rows(byCodeSql, {QByteArrayLiteral("0"), code, code});
         }});
    report({QStringLiteral("Código en el mostrador (ProductLookup::byCode)"),
            QStringLiteral("%1 productos").arg(nBig), counter[0].median(),
            QStringLiteral("mismo SELECT por %1").arg(engineName(m_setup.big)), counter[1].median(),
            QStringLiteral("≤ 2×"), 2.0, false, QString()});

    // Single-sided cases: a compared median of 0 makes report print no ratio, and only the 50 ms
    // bound applies.
    const struct
    {
        const char* what;
        std::function<int()> run;
    } others[] = {
        {"Buscar productos por código: código de barras completo",
         [&] {
             return lookup.listByCode(codes[a++ % codes.size()]).size();
         }},
        {"Buscar productos por código: «750», en todos",
         [&] {
             return lookup.listByCode(QStringLiteral("750")).size();
         }},
        {"Buscar productos por código: dos cifras «75»",
         [&] {
             return lookup.listByCode(QStringLiteral("75")).size();
         }},
        {"Buscar productos por código: texto que no está",
         [&] {
             return lookup.listByCode(QStringLiteral("zzqx")).size();
         }},
        {"Catálogo rápido: abrir (por familia)",
         [&] {
             return catalogue.list(pos::QuickCatalogue::Order::Familia).size();
         }},
        {"Catálogo rápido: filtrar «molido»",
         [&] {
             return catalogue.listByName(QStringLiteral("molido")).size();
         }},
        {"Catálogo rápido: filtrar «nopal molido 1 kg»",
         [&] {
             return catalogue.listByName(QStringLiteral("nopal molido 1 kg")).size();
         }},
    };
    for (const auto& c : others) {
        int found = 0;
        const auto s = sideBySide(5 * m_setup.repeat, 1, {[&] {
                                      found = c.run();
                                  }});
        report({QString::fromUtf8(c.what), QStringLiteral("%1 productos").arg(nBig), s[0].median(),
                QString(), 0, target, 50'000.0, true, QStringLiteral("%1 filas").arg(found)});
    }
}

void Benchmarks::cashCut()
{
    auto big = m_setup.big.open(m_setup.password);
    auto small = m_setup.small.open(m_setup.password);
    const QString uncutSales =
        QStringLiteral("SELECT COUNT(*) FROM Tbl_App_Saldos WHERE Usuario = ? AND Corte = ?");
    // Rows of the cashier not yet cut, in each shop; the small shop holds only such rows.
    const qint64 bigRows = big->scalar(uncutSales, {CutUser, false}).toLongLong();
    const qint64 smallRows = small->scalar(uncutSales, {CutUser, false}).toLongLong();
    const qint64 history =
        big->scalar(QStringLiteral("SELECT COUNT(*) FROM Tbl_App_Saldos")).toLongLong();
    // The generated cashier's last day: the shift still open, and the day
    // the small shop holds.
    const QDate day = big->scalar(QStringLiteral("SELECT MAX(Fecha) FROM Tbl_App_Saldos WHERE "
                                                 "Usuario = ?"),
                                  {CutUser})
                          .toDateTime()
                          .date();
    const pos::CashCut bigCut(*big), smallCut(*small);
    const pos::CutAmounts counted;
    const QString cajero = QStringLiteral("Cajero %1").arg(CutUser);
    const QString versus = QStringLiteral("solo las filas sin corte");
    const QString history1 = QStringLiteral("historia de un año");

    // true selects the cashier's shift, where the day cuts below pass false.
    const pos::CutSelection shift{day, CutUser, true};
    core::Money bigTotal, smallTotal;
    const auto s =
        sideBySide(15 * m_setup.repeat, 5,
                   {[&] { bigTotal = bigCut.compute(shift, counted, cajero).totals.total1; },
                    [&] {
                        smallTotal = smallCut.compute(shift, counted, cajero).totals.total1;
                    }});
    report({QStringLiteral("Corte por turno: sumas (CashCut::compute)"), history1, s[0].median(),
            versus, s[1].median(), QStringLiteral("≤ 2×"), 2.0, false,
            QStringLiteral("%1 ventas sin corte del usuario (%2 en la pequeña) entre %3 ventas; "
                           "ventas del turno %4 (%5 en la pequeña)")
                .arg(bigRows)
                .arg(smallRows)
                .arg(history)
                .arg(bigTotal.format(QLocale(QLocale::Spanish, QLocale::Mexico)),
                     smallTotal.format(QLocale(QLocale::Spanish, QLocale::Mexico)))});

    // Both registers sign in as user 1, whose right the cut asks for, and close cashier 3's shift.
    Register bigCutter(m_setup.big.open(m_setup.password), 1);
    Register smallCutter(m_setup.small.open(m_setup.password), 1);
    int bigMarked = 0, smallMarked = 0;
    const auto c = sideBySide(9 * m_setup.repeat, 2,
                              {[&] { bigMarked = closeShiftRolledBack(bigCutter.ws, CutUser); },
                               [&] {
                                   smallMarked = closeShiftRolledBack(smallCutter.ws, CutUser);
                               }});
    report(
        {QStringLiteral("Corte por turno: cerrar el turno (CashCut::close, revertido)"), history1,
         c[0].median(), versus, c[1].median(), QStringLiteral("≤ 2×"), 2.0, false,
         QStringLiteral("%1 filas marcadas (%2 en la pequeña)").arg(bigMarked).arg(smallMarked)});

    const struct
    {
        const char* what;
        pos::CutSelection selection;
    } days[] = {
        {"Corte del día: un cajero", {day, CutUser, false}},
        {"Corte del día: «Todos»", {day, 0, false}},
    };
    for (const auto& d : days) {
        const auto t = sideBySide(9 * m_setup.repeat, 3,
                                  {[&] { bigCut.compute(d.selection, counted, cajero); },
                                   [&] {
                                       smallCut.compute(d.selection, counted, cajero);
                                   }});
        report({QString::fromUtf8(d.what), history1, t[0].median(), versus, t[1].median(),
                QStringLiteral("≤ 2×"), 2.0, false,
                QStringLiteral("día %1").arg(day.toString(Qt::ISODate))});
    }

    // The cut of the day for "Todos" beside the engine running the very
    // statements the cut ran, with the same values, every value read.
    RecordingConnection recorder(*big);
    pos::CashCut(recorder).compute({day, 0, false}, counted, cajero);
    auto raw = RawEngine::open(m_setup.big, m_setup.password);
    const auto replay = [&] {
        for (const RecordingConnection::Statement& st : recorder.statements())
            raw->rows(st.sql, st.values);
    };
    const auto all = sideBySide(9 * m_setup.repeat, 3,
                                {[&] {
                                     bigCut.compute({day, 0, false}, counted, cajero);
                                 },
                                 replay});
    report({QStringLiteral("Corte del día: «Todos»"), history1, all[0].median(),
            QStringLiteral("las mismas %1 sentencias por %2")
                .arg(recorder.statements().size())
                .arg(engineName(m_setup.big)),
            all[1].median(), QStringLiteral("≤ 2×"), 2.0, false,
            QStringLiteral("día %1").arg(day.toString(Qt::ISODate))});

    // Lines of the simplified cut of the same day in both shops, counted for the note.
    const pos::CashCutSimplified bigSimple(*big), smallSimple(*small);
    int bigLines = 0, smallLines = 0;
    const auto simple = sideBySide(9 * m_setup.repeat, 2,
                                   {[&] { bigLines = bigSimple.lines(day).size(); },
                                    [&] {
                                        smallLines = smallSimple.lines(day).size();
                                    }});
    report({QStringLiteral("Corte simplificado del día"), history1, simple[0].median(), versus,
            simple[1].median(), QStringLiteral("≤ 2×"), 2.0, false,
            QStringLiteral("%1 renglones (%2 en la pequeña)").arg(bigLines).arg(smallLines)});
}

void Benchmarks::merchandiseSnapshot()
{
    // The full recomputation of every family (first run, imports, the
    // balance sheet); the sale records only what it touched (see posting).
    // Rolled back so it can repeat.
    data::Workstation bigWs(QDir::tempPath() + u'/'), smallWs(QDir::tempPath() + u'/');
    bigWs.setCnn(m_setup.big.open(m_setup.password));
    smallWs.setCnn(m_setup.small.open(m_setup.password));
    // The rollback discards what recordAllMerchandise wrote, so each round recomputes every family
    // from scratch.
    auto snapshot = [](data::Workstation& ws) {
        data::Transaction tx(ws.cnn());
        ws.recordAllMerchandise();
        tx.rollback();
    };
    const auto s = sideBySide(3 * m_setup.repeat, 1,
                              {[&] { snapshot(bigWs); },
                               [&] {
                                   snapshot(smallWs);
                               }});
    report({QStringLiteral("Valor de la mercancía recalculado completo (recordAllMerchandise)"),
            QStringLiteral("%1 productos").arg(productCount(bigWs.cnn())), s[0].median(),
            QStringLiteral("%1 productos").arg(productCount(smallWs.cnn())), s[1].median(),
            QString(), 0, false,
            QStringLiteral("balance general, importaciones; ya no tras cada venta")});
}

void Benchmarks::lists()
{
    // Opening "Cancelaciones" and "Reimpresión": the first page of their
    // list, against the same statement raw and against the small shop.
    data::Workstation bigWs(QDir::tempPath() + u'/'), smallWs(QDir::tempPath() + u'/');
    bigWs.setCnn(m_setup.big.open(m_setup.password));
    smallWs.setCnn(m_setup.small.open(m_setup.password));
    auto raw = RawEngine::open(m_setup.big, m_setup.password);
    const qint64 history =
        bigWs.cnn().scalar(QStringLiteral("SELECT COUNT(*) FROM Tbl_App_Saldos")).toLongLong();
    const qint64 smallHistory =
        smallWs.cnn().scalar(QStringLiteral("SELECT COUNT(*) FROM Tbl_App_Saldos")).toLongLong();
    // The raw statements limit to the same page size the paged lists fetch first.
    const int page = data::PagedQuery::DefaultPageSize;
    const struct
    {
        const char* what;
        std::function<int(data::Workstation&)> open;
        QString rawSql;
    } cases[] = {
        {"Abrir «Cancelaciones» (primera página)",
         [](data::Workstation& ws) { return pos::Cancellation(ws).sales().next().size(); },
         QStringLiteral("select Id, Total, Fecha, Tipo from tbl_app_saldos where lower(tipo) = "
                        "'venta' order by id desc limit %1")
             .arg(page)},
        {"Abrir «Reimpresión» (primera página)",
         [](data::Workstation& ws) { return pos::Reprinting(ws.cnn()).allSales().next().size(); },
         QStringLiteral("select Id, Total, Fecha, Efectivo, Cambio, Cliente, Credito from "
                        "tbl_app_saldos where lower(tipo) = 'venta' order by fecha desc, id desc "
                        "limit %1")
             .arg(page)},
    };
    // Three sides: the program on the big shop, the raw statement, and the program on the small
    // shop. Two figures come out of them: an absolute 100 ms bound against raw, then a ratio
    // against the small shop.
    for (const auto& c : cases) {
        int shown = 0;
        const auto t = sideBySide(9 * m_setup.repeat, 3,
                                  {[&] { shown = c.open(bigWs); }, [&] { raw->rows(c.rawSql, {}); },
                                   [&] {
                                       c.open(smallWs);
                                   }});
        const QString name = QString::fromUtf8(c.what);
        report({name, QStringLiteral("%1 ventas").arg(history), t[0].median(),
                QStringLiteral("mismo SELECT por %1").arg(engineName(m_setup.big)), t[1].median(),
                QStringLiteral("< 100 ms"), 100'000.0, true,
                QStringLiteral("%1 filas; %2 ventas (pequeña): %3")
                    .arg(shown)
                    .arg(smallHistory)
                    .arg(formatMicros(t[2].median()))});
        report({name, QStringLiteral("%1 ventas").arg(history), t[0].median(),
                QStringLiteral("%1 ventas").arg(smallHistory), t[2].median(),
                QStringLiteral("plana: ≤ 2×"), 2.0, false, QString()});
    }
}

void Benchmarks::salesByDay()
{
    auto big = m_setup.big.open(m_setup.password);
    const data::Dialect& d = big->dialect();
    const QDateTime last =
        big->scalar(QStringLiteral("SELECT MAX(Fecha) FROM Tbl_App_Saldos")).toDateTime();
    // The window is the 365 days ending at midnight after the latest sale, so the whole generated
    // year falls inside it.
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
    Register counter(m_setup.big.open(m_setup.password), PostingUser);
    data::Connection* big = &counter.ws.cnn();
    auto raw = RawEngine::open(m_setup.big, m_setup.password);
    pos::SalePosting posting(counter.ws);
    // Names, prices, tax and cost depend only on the product id; supplier takes the default
    // supplier count.
    const ShopModel model{ShopScale{}};
    const qint64 n = productCount(*big);
    constexpr int Rounds = 20, Calls = 10;
    // With repeat 1 this is 210 tickets for 20 rounds of 10 calls, one round to spare.
    const int tickets = (Rounds * m_setup.repeat + 1) * Calls;
    std::mt19937_64 rng(7);

    // Posting alone: the products of both sides are read beforehand,
    // outside the clock, so both write to rows already in memory.
    std::vector<Ticket> ours, theirs;
    std::vector<pos::SaleDraft> drafts;
    for (int i = 0; i < tickets; ++i) {
        ours.push_back(makeTicket(model, n, rng, PostingUser, 10));
        drafts.push_back(draftOf(ours.back()));
        drafts.back().lookUpProducts(*big);
        theirs.push_back(makeTicket(model, n, rng, PostingUser, 10));
        for (const TicketLine& l : theirs.back().lines)
            raw->lookupProduct(l.product);
    }
    // On SQLite the write-ahead log goes back into the database file in a
    // checkpoint, run by the commit that finds the log past its size: with
    // two sides writing in turn, that falls on one side round after round,
    // whichever writes the more. Each side's round ends with the checkpoint
    // of what it wrote instead, inside its time.
    const bool sqlite = big->engine() == data::Engine::Sqlite;
    // Checkpoints on every Calls-th call on SQLite, that is once per round of that side.
    const auto ownCheckpoint = [sqlite](int& calls, const std::function<void()>& checkpoint) {
        if (sqlite && ++calls % Calls == 0)
            checkpoint();
    };
    int ourCalls = 0, theirCalls = 0;
    // The sale is captured by value because the lambda passed in is a temporary.
    const auto ourSide = [&](const std::function<void()>& sale) {
        return [&, sale] {
            sale();
            ownCheckpoint(ourCalls, [&] { big->query(QStringLiteral("PRAGMA wal_checkpoint")); });
        };
    };
    const auto theirSide = [&](const std::function<void()>& sale) {
        return [&, sale] {
            sale();
            ownCheckpoint(theirCalls, [&] { raw->script("PRAGMA wal_checkpoint"); });
        };
    };
    size_t a = 0, b = 0;
    const auto s = sideBySide(Rounds * m_setup.repeat, Calls,
                              {ourSide([&] {
                                   postSale(posting, drafts[a], ours[a]);
                                   ++a;
                               }),
                               theirSide([&] { raw->post(theirs[b++]); })});
    const QString rawSide = QStringLiteral("mismas filas por %1").arg(engineName(m_setup.big));
    report({QStringLiteral("Venta de contado de 10 líneas (encabezado, líneas, existencias)"),
            QStringLiteral("SalePosting::post"), s[0].median(), rawSide, s[1].median(),
            QStringLiteral("≤ 2×"), 2.0, false, QStringLiteral("una transacción por venta")});

    // As checkout runs it: the ten products read, then the sale posted.
    const auto lookedUp = [&](Ticket& t) {
        t = makeTicket(model, n, rng, PostingUser, 10);
        pos::SaleDraft d = draftOf(t);
        d.lookUpProducts(*big);
        return d;
    };
    const auto l = sideBySide(
        Rounds * m_setup.repeat, Calls,
        {ourSide([&] {
             Ticket t;
             const pos::SaleDraft d = lookedUp(t);
             postSale(posting, d, t);
         }),
         theirSide([&] { rawLookUpAndPost(*raw, makeTicket(model, n, rng, PostingUser, 10)); })});
    report({QStringLiteral("Venta de contado de 10 líneas con la lectura de sus productos"),
            QStringLiteral("lookUpProducts + SalePosting::post"), l[0].median(),
            QStringLiteral("mismas lecturas y filas por %1").arg(engineName(m_setup.big)),
            l[1].median(), QStringLiteral("≤ 2×"), 2.0, false, QString()});

    // The whole of "Aceptar": the products read, the sale posted and the
    // merchandise value recorded (Checkout::guardaVenta), against the raw
    // sale without any snapshot.
    NoPrinter printer;
    // The register's workstation is shared with posting, so both sign as PostingUser.
    pos::Checkout checkout(counter.ws, printer);
    const auto g = sideBySide(
        Rounds * m_setup.repeat, Calls,
        {ourSide([&] {
             Ticket t;
             const pos::SaleDraft d = lookedUp(t);
             const pos::CheckoutResult r =
                 checkout.guardaVenta(d, cashPayment(t), pos::SaleKind::Efectivo);
             if (!r.outcome.posted() || !r.followUpError.isEmpty())
                 throw data::DbError(QStringLiteral("La venta fue rechazada"));
         }),
         theirSide([&] { rawLookUpAndPost(*raw, makeTicket(model, n, rng, PostingUser, 10)); })});
    report({QStringLiteral("Venta de contado como la cobra el mostrador, con el valor de la "
                           "mercancía"),
            QStringLiteral("Checkout::guardaVenta (lectura, venta, RegistraMercancias)"),
            g[0].median(),
            QStringLiteral("lecturas y venta por %1, sin valor de la mercancía")
                .arg(engineName(m_setup.big)),
            g[1].median(), QStringLiteral("≤ 2×"), 2.0, false,
            QStringLiteral("registra solo las familias que la venta toca")});
}

// Runs one thread per register, each with its own connection, selling ten lines drawn from the
// first 100 products so stock updates collide. It then checks that the stock fell by exactly the
// quantity sold and that every sale was written. Returns sales per second over the wall time.
double Benchmarks::concurrentPosting(bool withSnapshot)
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
    // The data layer's own retry counter before the run; its difference after joining counts the
    // retries made inside posting.
    const int retriedInside = data::conflictsRetried();
    QStringList errors;
    const ShopModel model{ShopScale{}};
    QElapsedTimer wall;
    wall.start();
    std::vector<std::thread> threads;
    for (int r = 0; r < registers; ++r) {
        threads.emplace_back([&, r] {
            try {
                Register counter(m_setup.big.open(m_setup.password), ConcurrentUser);
                data::Connection* db = &counter.ws.cnn();
                pos::SalePosting posting(counter.ws);
                // Each register gets its own seed, so registers sell different tickets.
                std::mt19937_64 rng(1000 + r);
                std::vector<double> mine;
                double quantity = 0;
                for (int i = 0; i < perRegister; ++i) {
                    const Ticket t = makeTicket(model, HotProducts, rng, ConcurrentUser, 10);
                    // Timing starts before the retry loop, so a sale's latency includes its
                    // retries.
                    const auto start = std::chrono::steady_clock::now();
                    for (int attempt = 0;; ++attempt) {
                        try {
                            // The draft is rebuilt on every attempt, so products are read again
                            // after a conflict.
                            pos::SaleDraft draft = draftOf(t);
                            draft.lookUpProducts(*db);
                            postSale(posting, draft, t);
                            if (withSnapshot)
                                counter.ws.RegistraMercancias();
                            break;
                        } catch (const data::DbError& e) {
                            // Posting retries a conflict itself; one that
                            // outlasts those tries is tried again as a
                            // cashier would. Anything else is fatal.
                            if (attempt >= 5 || !e.isConflict())
                                throw;
                            ++retries;
                        }
                    }
                    mine.push_back(std::chrono::duration<double, std::micro>(
                                       std::chrono::steady_clock::now() - start)
                                       .count());
                    // Quantity is added only after a successful post, so the stock check compares
                    // against sales actually written.
                    for (const TicketLine& l : t.lines)
                        quantity += l.quantity;
                }
                // Each thread merges its latencies and quantity once, under the mutex.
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
    // Wall time starts before the threads, so it includes opening each register's connection.
    const double seconds = wall.elapsed() / 1000.0;
    if (!errors.isEmpty())
        throw data::DbError(errors.first());

    const double stockAfter = check->scalar(stockSql, {HotProducts}).toDouble();
    const qint64 salesAfter = check->scalar(salesSql, {ConcurrentUser}).toLongLong();
    // Zero when the stock drop equals the posted quantity; 1000 units sold with a drop of only 997
    // gives −3. The quantities are small whole numbers, so the double sum is exact.
    const double lost = (stockBefore - stockAfter) - quantityPosted;
    Sample sample{latencies};
    Figure f{QStringLiteral("%1 cajas a la vez por SalePosting%3, venta de 10 líneas sobre %2 "
                            "productos")
                 .arg(registers)
                 .arg(HotProducts)
                 .arg(withSnapshot ? QStringLiteral(" y RegistraMercancias") : QString()),
             withSnapshot ? QStringLiteral("mediana por venta (lectura, post y valor de la "
                                           "mercancía)")
                          : QStringLiteral("mediana por venta (lectura de productos y post)"),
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
                 .arg(retries.load() + data::conflictsRetried() - retriedInside)};
    // met() compares the median with the limit; here the target is about
    // the stock, so the figure carries the verdict in its limit.
    f.absoluteLimit = true;
    // With absoluteLimit, a limit of 1e300 is met by any median and −1 by none, so the figure
    // passes only when nothing was lost and every sale was written.
    f.limit = (lost == 0 && salesAfter - salesBefore == qint64(latencies.size())) ? 1e300 : -1;
    report(f);
    return double(latencies.size()) / seconds;
}

void Benchmarks::startup()
{
    // An installation per shop: a working folder whose BaseDeDatos.ini
    // names the shop, and a program folder with a configuration database.
    struct Installation
    {
        QTemporaryDir working, program;
        QString businessFile;
        ui::ScriptedMessages messages;
        ui::ScriptedFileDialogs fileDialogs;
        NoUpdater updater;
    };
    // Splits the shop argument at its last slash: "/data/tienda.db" writes "/data/" into
    // BaseDeDatos.ini and keeps "tienda.db" as the business file.
    auto install = [&](Installation& i, const QString& where) {
        const qsizetype slash = where.lastIndexOf(u'/');
        QFile ini(i.working.filePath(QStringLiteral("BaseDeDatos.ini")));
        if (!i.working.isValid() || !i.program.isValid() ||
            !ini.open(QIODevice::WriteOnly | QIODevice::Text))
            throw data::DbError(QStringLiteral("No se pudo preparar la carpeta de trabajo"));
        ini.write((where.left(slash + 1) + u'\n').toUtf8());
        ini.close();
        i.businessFile = where.mid(slash + 1);
        QSettings conf(i.program.filePath(QStringLiteral("nopalia.conf")), QSettings::IniFormat);
        conf.setValue(QStringLiteral("database/password"), m_setup.password);
        conf.sync();
        // The program refuses a password file others can read.
        QFile::setPermissions(conf.fileName(), QFile::ReadOwner | QFile::WriteOwner);
        // Creates the configuration database in the program folder, with the schema and an admin
        // user, so startup finds it ready.
        auto configuration =
            data::DatabaseLocation::resolve(i.program.path() + u'/').create(QString());
        data::Schema::create(*configuration,
                             {QStringLiteral("admin"), {}, QStringLiteral("secreto")});
    };
    Installation big, tiny;
    install(big, m_setup.bigArgument);
    install(tiny, m_setup.tinyArgument);

    // From the main window's construction (connections, settings) to the
    // sign-in window shown, as the program starts.
    QStringList problems;
    // Builds the main window and sign-in window anew on each call, as the program does at start. A
    // hidden sign-in window, a missing connection or any message shown is collected as a problem.
    auto start = [&](Installation& i) {
        app::TFrmPrincipal principal({i.messages, i.fileDialogs, i.updater, i.working.path() + u'/',
                                      i.program.path() + u'/', i.businessFile});
        app::TFrmLogin login(principal, i.messages);
        principal.keepDialog(new app::TFrmCambiaUsuario(principal, i.messages, &principal));
        app::wireScreens(principal);
        login.show();
        // Lets the queued events of showing the window run before the check.
        QCoreApplication::processEvents();
        if (!login.isVisible() || !principal.workstation().hasCnn())
            problems << QStringLiteral("La ventana de acceso no quedó lista");
        problems << i.messages.shown;
        i.messages.shown.clear();
    };
    const auto s = sideBySide(9 * m_setup.repeat, 1,
                              {[&] { start(big); },
                               [&] {
                                   start(tiny);
                               }});
    // Problems are checked only after every round has been measured, and the first one found fails
    // the benchmark.
    if (!problems.isEmpty())
        throw data::DbError(QStringLiteral("Arranque: %1").arg(problems.first()));
    report({QStringLiteral("Arranque hasta la ventana de acceso"),
            QStringLiteral("%1 productos").arg(productCount(*m_setup.big.open(m_setup.password))),
            s[0].median(),
            QStringLiteral("%1 productos").arg(productCount(*m_setup.tiny->open(m_setup.password))),
            s[1].median(), QStringLiteral("≤ 1.1×"), 1.1, false,
            QStringLiteral("TFrmPrincipal (conexiones y configuración) y TFrmLogin mostrada, "
                           "sin pantalla")});
}

// One Markdown row per figure. The compared median and ratio are blank when there is none, and
// "Cumple" is blank when there is no target.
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
