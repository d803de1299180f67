// The register that gets killed: "work" posts and cancels sales without
// end until it is killed with SIGKILL; "check" then reads what the database
// kept and says whether every sale is whole. bench/fault/crash-loop.sh
// drives the two in a loop.
//
//   nopalia_crashloop init|work|check|drop PLACE NAME
//
// PLACE and NAME as BaseDeDatos.ini's line 1 and the database's name; the
// PostgreSQL password comes from NOPALIA_TEST_PG_PASSWORD.

#include "core/LocalTime.h"
#include "core/Money.h"
#include "data/DatabaseLocation.h"
#include "data/DbError.h"
#include "data/PgConnection.h"
#include "data/Schema.h"
#include "data/Transaction.h"
#include "data/Workstation.h"
#include "pos/Cancellation.h"
#include "pos/SalePosting.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTextStream>

#include <random>

using namespace nopalia;

namespace {

// Every product starts at InitialStock, which check's stock query compares against.
constexpr int Products = 12;
constexpr double InitialStock = 100000;

QString password()
{
    // The PostgreSQL password comes from the environment, with a built-in fallback when the
    // variable is unset.
    return qEnvironmentVariable("NOPALIA_TEST_PG_PASSWORD", QStringLiteral("qrv507"));
}

// Creates the database and schema, then 12 products priced 1..12 pesos with zero cost and
// InitialStock units, in one transaction.
void init(const data::DatabaseLocation& where)
{
    auto db = where.create(password());
    data::Schema::create(*db, {QStringLiteral("admin"), {}, QStringLiteral("secreto")});
    data::Transaction tx(*db);
    for (int p = 1; p <= Products; ++p)
        db->insertRow(QStringLiteral("Tbl_App_Productos"),
                      {{"Nombre", QStringLiteral("Producto %1").arg(p)},
                       {"Precio1", QVariant::fromValue(core::Money::fromPesos(p))},
                       {"Costo", QVariant::fromValue(core::Money())},
                       {"Existencia", InitialStock},
                       {"TipoProducto", 1}});
    tx.commit();
}

// Posts sales of one to five lines and cancels whole sales and single lines,
// at random, as fast as it can, until it is killed.
[[noreturn]] void work(const data::DatabaseLocation& where)
{
    QTemporaryDir folder;
    data::Workstation ws(folder.path() + u'/');
    ws.setCnn(where.open(password()));
    // Sells as the user with the lowest id.
    ws.setIdUsuario(
        ws.cnn().scalar(QStringLiteral("select Id from Tbl_App_Usuarios order by Id")).toInt());
    std::mt19937 rng(std::random_device{}());
    // A uniform integer in [from, to], both ends included.
    const auto pick = [&](int from, int to) {
        return std::uniform_int_distribution<int>(from, to)(rng);
    };
    const data::Rows products =
        ws.cnn().query(QStringLiteral("select Id from Tbl_App_Productos order by Id"));
    pos::SalePosting posting(ws);
    pos::Cancellation cancellation(ws);
    for (;;) {
        // Actions 1–6 (60%) post a sale, 7–9 (30%) cancel a whole sale, and 10 (10%) cancels a
        // single line.
        const int action = pick(1, 10);
        if (action <= 6) {
            pos::SaleDraft draft;
            core::Money total;
            // One to five lines, each a random product with quantity 1–3 at 1–50 pesos. Price 12 ×
            // quantity 3 gives a line total of 36. The ticket total is the sum of the lines, which
            // check's header query expects.
            for (int n = pick(1, 5); n > 0; --n) {
                pos::SaleLine line;
                line.productId = products[pick(0, int(products.size()) - 1)].toInt("Id");
                line.name = QStringLiteral("Producto");
                const int quantity = pick(1, 3);
                const int price = pick(1, 50);
                line.quantity = core::Quantity::fromWhole(quantity);
                line.basePrice = line.shownPrice = core::Money::fromPesos(price);
                line.lineTotal = core::Money::fromPesos(qint64(price) * quantity);
                total = total + line.lineTotal;
                draft.lines.push_back(line);
            }
            draft.totalTicket = total;
            draft.lookUpProducts(ws.cnn());
            pos::Payment cash;
            // Paid exactly in cash, with no change.
            cash.cash = total;
            // qFatal ends the process, so a refused sale stops the loop instead of being skipped.
            if (!posting.post(draft, cash, pos::SaleKind::Efectivo).posted())
                qFatal("La venta fue rechazada");
        } else {
            // A sale or a line somewhere in what is there, not always the newest.
            const QString table =
                action <= 9 ? QStringLiteral("Tbl_App_Saldos") : QStringLiteral("Tbl_App_Kardex");
            // An empty table gives a null maximum, which toInt turns into 0, so nothing is
            // cancelled.
            const int last =
                ws.cnn().scalar(QStringLiteral("select max(Id) from ") + table).toInt();
            if (last == 0)
                continue;
            // The smallest id at or above a random point. Gaps left by earlier cancellations still
            // land on a row that exists; null means no row lies at or above it.
            const QVariant id = ws.cnn().scalar(QStringLiteral("select min(Id) from ") + table +
                                                    QStringLiteral(" where Id >= ?"),
                                                {pick(1, last)});
            if (id.isNull())
                continue;
            if (action <= 9)
                cancellation.cancelSale(id.toInt());
            else
                cancellation.cancelLine(id.toInt());
        }
    }
}

// Every fault found, one a line; none when every posted sale is whole.
QStringList check(const data::DatabaseLocation& where)
{
    // Each query returns the ids that break one rule. `none` turns each returned row into a line
    // naming the rule and the first column's value.
    auto db = where.open(password());
    QStringList faults;
    const auto none = [&](const QString& what, const QString& sql) {
        for (const data::Row& r : db->query(sql))
            faults << what + QStringLiteral(": ") + r.values().first().toString();
    };
    // Stock: what is not on a live line is still in the store.
    none(QStringLiteral("existencia que no cuadra con las ventas, producto"),
         QStringLiteral("select p.Id from Tbl_App_Productos p where p.Existencia + coalesce("
                        "(select sum(k.Cantidad) from Tbl_App_Kardex k where k.Codigo = p.Id), 0) "
                        "<> %1")
             .arg(InitialStock));
    // Each header equals its lines, and each line carries the header's total.
    none(QStringLiteral("venta cuyo total no es la suma de sus líneas"),
         QStringLiteral("select s.Id from Tbl_App_Saldos s where s.Total <> coalesce("
                        "(select sum(k.Subtotal) from Tbl_App_Kardex k where k.Saldo = s.Id), 0)"));
    // Every line must carry the same Total as its sale header.
    none(QStringLiteral("línea con otro total que su venta, línea"),
         QStringLiteral("select k.Id from Tbl_App_Kardex k join Tbl_App_Saldos s on s.Id = "
                        "k.Saldo where k.Total <> s.Total"));
    // A line whose header no longer exists.
    none(QStringLiteral("línea sin venta, línea"),
         QStringLiteral("select k.Id from Tbl_App_Kardex k where not exists (select 1 from "
                        "Tbl_App_Saldos s where s.Id = k.Saldo)"));
    // A cancellation is all there or not at all.
    none(QStringLiteral("venta cancelada y viva a la vez"),
         QStringLiteral("select c.Id from Tbl_App_SaldosCanceladas c join Tbl_App_Saldos s on "
                        "s.Id = c.Id"));
    // An archived line whose cancelled header is missing.
    none(QStringLiteral("línea archivada sin su venta cancelada, línea"),
         QStringLiteral("select k.Id from Tbl_App_KardexCanceladas k where not exists (select 1 "
                        "from Tbl_App_SaldosCanceladas c where c.Id = k.Saldo)"));
    // A cancelled header whose archived lines don't add up to its total.
    none(QStringLiteral("venta cancelada sin sus líneas archivadas"),
         QStringLiteral("select c.Id from Tbl_App_SaldosCanceladas c where c.Total <> coalesce("
                        "(select sum(k.Subtotal) from Tbl_App_KardexCanceladas k where k.Saldo = "
                        "c.Id), 0)"));
    return faults;
}

} // namespace

// Exit codes: 2 for a usage error or unknown command, 1 for faults found or a database error, and
// 0 otherwise. "work" only ends when killed, through qFatal or by an exception.
int main(int argc, char** argv)
{
    nopalia::core::settleLocalTimeZone();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream out(stdout);
    if (args.size() != 4) {
        out << "uso: nopalia_crashloop init|work|check|drop LUGAR NOMBRE\n";
        return 2;
    }
    const auto where = data::DatabaseLocation::resolve(args[2], args[3]);
    try {
        if (args[1] == QLatin1String("init")) {
            init(where);
        } else if (args[1] == QLatin1String("work")) {
            work(where);
        } else if (args[1] == QLatin1String("check")) {
            // Prints the live and cancelled sale counts, then one fault per line.
            const QStringList faults = check(where);
            auto db = where.open(password());
            out << db->scalar(QStringLiteral("select count(*) from Tbl_App_Saldos")).toInt()
                << " ventas, "
                << db->scalar(QStringLiteral("select count(*) from Tbl_App_SaldosCanceladas"))
                       .toInt()
                << " canceladas";
            for (const QString& f : faults)
                out << "\n" << f;
            out << "\n";
            return faults.isEmpty() ? 0 : 1;
        } else if (args[1] == QLatin1String("drop")) {
            // Only PostgreSQL databases are dropped; for SQLite, drop does nothing.
            if (where.engine() == data::Engine::Postgres)
                data::PgConnection::dropDatabase(where.pg(), password());
        } else {
            out << "orden desconocida: " << args[1] << "\n";
            return 2;
        }
    } catch (const data::DbError& e) {
        out << e.message() << "\n";
        return 1;
    }
    return 0;
}
