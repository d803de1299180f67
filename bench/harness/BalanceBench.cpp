/*
 * Measures the balance sheet report on the large shop. First its datasets are timed against the
 * same statements run raw. Then the whole report is timed against the full merchandise
 * recomputation alone, each inside a transaction that is rolled back, so every repetition starts
 * from the same data.
 */
#include "Benchmarks.h"

#include "RawEngine.h"

#include "data/Connection.h"
#include "data/Transaction.h"
#include "data/Workstation.h"
#include "reports/BalanceSheet.h"

#include <QDate>
#include <QDir>

namespace nopalia::bench {

void Benchmarks::balanceSheet()
{
    // "Balance General" on the large shop: its five datasets against the
    // same statements raw, then the whole run (both merchandise records,
    // the payables snapshot and the datasets) rolled back so it repeats.
    data::Workstation ws(QDir::tempPath() + u'/');
    ws.setCnn(m_setup.big.open(m_setup.password));
    ws.setIdUsuario(1);
    // User 1 is granted the BalanceGeneral right only when it is refused. The grant is written
    // outside any transaction, so it stays for later runs.
    if (!ws.refusedWithout({data::Right::BalanceGeneral}).isEmpty())
        ws.cnn().insertRow(
            QStringLiteral("tbl_app_permisos"),
            {{"Usuario", 1}, {"Modulo", int(data::Right::BalanceGeneral)}, {"Opcion", 0}});
    auto raw = RawEngine::open(m_setup.big, m_setup.password);
    const QDate day = QDate::currentDate();
    // Every raw statement gets this single value: the end of today as "yyyy-MM-dd 23:59:59".
    const QByteArray end = (day.toString(QStringLiteral("yyyy-MM-dd")) + " 23:59:59").toUtf8();
    const std::vector<reports::BalanceSheet::Query> queries = reports::BalanceSheet::queries();
    int rows = 0;
    // 9 × repeat rounds of one call per side; rows keeps the dataset count of the last call for
    // the note.
    const auto s =
        sideBySide(9 * m_setup.repeat, 1,
                   {[&] { rows = reports::BalanceSheet::datasets(ws.cnn(), day).size(); },
                    [&] {
                        for (const auto& q : queries)
                            raw->rows(q.sql, {end});
                    }});
    // The note states the catalogue size read from the shop itself rather than from a scale.
    const QString products =
        QStringLiteral("%1 productos")
            .arg(ws.cnn()
                     .scalar(QStringLiteral("SELECT COUNT(*) FROM Tbl_App_Productos"))
                     .toLongLong());
    // The limit 2 bounds how far the report may exceed the raw statements, the ratio named by "≤
    // 2×".
    report({QStringLiteral("«Balance General»: sus cinco conjuntos de datos"), products,
            s[0].median(), QStringLiteral("las mismas consultas crudas"), s[1].median(),
            QStringLiteral("≤ 2×"), 2, false,
            QStringLiteral("%1 conjuntos; historias hasta el fin del día").arg(rows)});

    auto whole = [&] {
        data::Transaction tx(ws.cnn());
        reports::BalanceSheet::run(ws, day);
        // The rollback undoes the merchandise records and payables snapshot that run wrote, so the
        // next round computes them again.
        tx.rollback();
    };
    auto records = [&] {
        data::Transaction tx(ws.cnn());
        ws.recordAllMerchandise();
        tx.rollback();
    };
    // 3 × repeat rounds, since each call recomputes every family; this figure carries no target.
    const auto w = sideBySide(3 * m_setup.repeat, 1, {whole, records});
    report({QStringLiteral("«Balance General» completo (registros y conjuntos, deshecho)"),
            products, w[0].median(), QStringLiteral("solo el recálculo completo de la mercancía"),
            w[1].median(), QString(), 0, false,
            QStringLiteral("el recálculo completo es lo que cuesta")});
}

} // namespace nopalia::bench
