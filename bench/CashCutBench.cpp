// Cash cut over a year of sales: the per-shift cut must read only the
// user's open rows and the per-day cut only that day's, whatever the size
// of the history. Not built yet; to run it, add
//   add_executable(cashcut_bench bench/CashCutBench.cpp)
//   target_link_libraries(cashcut_bench PRIVATE nopalia_pos)
// and call: cashcut_bench [days=365] [sales per day=1500] [lines per sale=4]
// The timings of a cut should stay flat as the days grow.

#include "core/Money.h"
#include "data/Schema.h"
#include "data/SqliteConnection.h"
#include "data/Transaction.h"
#include "pos/CashCut.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

using namespace nopalia;

namespace {

// Builds days + 1 days of history, because d runs from 0 through days inclusive: days = 365 gives
// 366 days. Only the last day (d == days) writes Corte false, so the cuts below have just one day
// of open rows against a year of already cut ones. Every row goes in under the one transaction
// opened here.
void fill(data::Connection& db, int days, int salesPerDay, int linesPerSale)
{
    // Going back `days` days from now means start.addDays(days) lands on today's date, the date
    // the three compute calls ask for.
    const QDateTime start = QDateTime::currentDateTime().addDays(-days);
    const int users[3] = {1, 2, 3};
    data::Transaction tx(db);
    for (int d = 0; d <= days; ++d) {
        const bool open = d == days; // only today's rows are not yet cut
        for (int s = 0; s < salesPerDay; ++s) {
            // Each sale is 8 hours plus 20 seconds per sale index after the day's start instant.
            // With 1500 sales the last one comes 29,980 s after the first.
            const QDateTime at = start.addDays(d).addSecs(8 * 3600 + s * 20);
            // Users rotate by sale index, so s = 4 goes to user 2, and each user holds about a
            // third of every day's rows.
            const int usuario = users[s % 3];
            // Totals cycle through 100..149 pesos. For example, s = 57 gives 100 + 7 = 107.
            const auto total = QVariant::fromValue(core::Money::fromPesos(100 + s % 50));
            // The header's new id is kept so each Kardex line below can point back to its sale
            // through Saldo.
            const qint64 saldo = db.insertRow("Tbl_App_Saldos", {{"Total", total},
                                                                 {"Fecha", at},
                                                                 {"Tipo", "Venta"},
                                                                 {"EfectivoPagado", total},
                                                                 {"Tarjeta", 0},
                                                                 {"Cheque", 0},
                                                                 {"Usuario", usuario},
                                                                 {"Corte", !open}});
            for (int l = 0; l < linesPerSale; ++l)
                db.insertRow("Tbl_App_Kardex", {{"Codigo", l + 1},
                                                {"Nombre", "Producto"},
                                                {"Cantidad", 1.0},
                                                {"Subtotal", total},
                                                {"Total", total},
                                                {"Fecha", at},
                                                {"Tipo", "Venta"},
                                                {"Saldo", saldo},
                                                {"Usuario", usuario},
                                                {"Corte", !open}});
            // One sale in twenty (s = 0, 20, 40, …) also gets a withdrawal, a credit and a credit
            // payment. This gives the cut rows to read in those tables too.
            if (s % 20 == 0) {
                db.insertRow(
                    "Tbl_App_KardexRetiros",
                    {{"Fecha", at}, {"Cantidad", total}, {"Usuario", usuario}, {"Corte", !open}});
                db.insertRow("Tbl_App_Credito", {{"Fecha", at},
                                                 {"Saldo", total},
                                                 {"Documento", saldo},
                                                 {"Usuario", usuario},
                                                 {"Corte", !open}});
                db.insertRow(
                    "Tbl_App_KardexCredito",
                    {{"Fecha", at}, {"Efectivo", total}, {"Usuario", usuario}, {"Corte", !open}});
            }
        }
    }
    // A single commit for the whole fill. Nothing is visible to the cuts until every day is
    // written.
    tx.commit();
}

// Runs `run` `times` times and returns the mean wall time per run in milliseconds. For example, 20
// runs taking 50,000,000 ns in all give 2.5 ms.
double millis(const std::function<void()>& run, int times = 20)
{
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < times; ++i)
        run();
    return double(t.nsecsElapsed()) / 1e6 / times;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // A missing argument falls back to its default. A non-numeric one gives 0 from toInt.
    const int days = args.value(1, "365").toInt();
    const int salesPerDay = args.value(2, "1500").toInt();
    const int linesPerSale = args.value(3, "4").toInt();

    // The database file lives in the temporary directory, which is removed when `dir` goes out of
    // scope at the end of main.
    QTemporaryDir dir;
    data::SqliteConnection db(dir.filePath("bench.db"), data::SqliteConnection::Mode::Create);
    data::Schema::create(db, {"admin", "Administrador", "bench"});
    QElapsedTimer t;
    t.start();
    fill(db, days, salesPerDay, linesPerSale);
    QTextStream out(stdout);
    out << "filled " << days << " days x " << salesPerDay << " sales x " << linesPerSale
        << " lines in " << t.elapsed() << " ms\n";

    pos::CashCut cut(db);
    // Default-constructed counted amounts, the same object for every timed cut.
    const pos::CutAmounts counted;
    const QDate today = QDate::currentDate();
    out << "per shift, one user: " << millis([&] {
        cut.compute({today, 1, true}, counted, "uno");
    }) << " ms\n";
    out << "per day, one user:   " << millis([&] {
        cut.compute({today, 1, false}, counted, "uno");
    }) << " ms\n";
    out << "per day, Todos:      " << millis([&] {
        cut.compute({today, 0, false}, counted, "Todos");
    }) << " ms\n";
    // Timed once rather than 20 times, because closing changes the rows it reads. It closes user
    // 2's shift after the three read-only cuts above.
    out << "closing one shift:   " << millis([&] { cut.close(2); }, 1) << " ms\n";
    return 0;
}
