/*
 * Times "Aplicar Cambio Masivo" raising price 1 by 10 % over the first 100 families of the large
 * shop, through inventory::MassPriceChange, against a single UPDATE sent through the raw engine.
 * The workstation acts as PriceUser, who is first granted CambioMasivoDePrecios. Both sides run
 * inside a transaction that is rolled back, so each of the 3 × repeat rounds starts from the same
 * prices. The number of products in those families is counted beforehand for the note.
 */
#include "Benchmarks.h"

#include "RawEngine.h"

#include "data/Connection.h"
#include "data/DbError.h"
#include "data/FixedRows.h"
#include "data/Transaction.h"
#include "data/Workstation.h"
#include "inventory/MassPriceChange.h"

#include <QStringList>
#include <QTemporaryDir>

namespace nopalia::bench {

namespace {

constexpr int PriceUser = 12;
constexpr int Families = 100;

} // namespace

// "Aplicar Cambio Masivo" with one price and a percentage over 100
// families, against the plain UPDATE a developer would write for it; both
// in a transaction rolled back, so every round finds the shop as generated.
void Benchmarks::massPrices()
{
    QTemporaryDir folder;
    data::Workstation ws(folder.path() + u'/');
    ws.setCnn(m_setup.big.open(m_setup.password));
    ws.setIdUsuario(PriceUser);
    data::Connection& db = ws.cnn();
    // Deleting first keeps a single permission row for this user and module across repeated runs.
    db.exec(QStringLiteral("DELETE FROM tbl_app_permisos WHERE Usuario = ? AND Modulo = ?"),
            {PriceUser, int(data::Right::CambioMasivoDePrecios)});
    db.insertRow(QStringLiteral("tbl_app_permisos"),
                 {{"Usuario", PriceUser},
                  {"Modulo", int(data::Right::CambioMasivoDePrecios)},
                  {"Opcion", 0}});

    inventory::MassPriceRequest request;
    QStringList ids;
    // The same family ids, in Id order, fill both the request and the comma-separated IN list that
    // the count and the raw UPDATE use.
    for (const data::Row& r :
         db.query(QStringLiteral("SELECT Id FROM Tbl_App_Familias ORDER BY Id LIMIT %1")
                      .arg(Families))) {
        request.families << r.integer("Id");
        ids << QString::number(r.integer("Id"));
    }
    // Only the first of the five price flags is set, matching the Precio1 column the raw UPDATE
    // changes.
    request.prices = {true, false, false, false, false};
    request.percent = core::Rate::percent(10);
    // Counted once outside the clock; since both sides roll back, the count is the same for every
    // round.
    const qint64 products =
        db.scalar(QStringLiteral("SELECT count(*) FROM Tbl_App_Productos WHERE Familia IN (%1)")
                      .arg(ids.join(u',')))
            .toLongLong();
    // A Precio1 of 1000 becomes 1000 + 1000 * 10 / 100 = 1100, the same 10 % raise the request
    // asks for.
    const QByteArray rawUpdate = QStringLiteral("UPDATE Tbl_App_Productos SET Precio1 = Precio1 + "
                                                "Precio1 * 10 / 100 WHERE Familia IN (%1)")
                                     .arg(ids.join(u','))
                                     .toUtf8();

    auto raw = RawEngine::open(m_setup.big, m_setup.password);
    const auto s = sideBySide(3 * m_setup.repeat, 1,
                              {[&] {
                                   data::Transaction held(db);
                                   const auto out = inventory::MassPriceChange(ws).apply(request);
                                   // A refusal aborts the benchmark as a DbError instead of timing
                                   // a change that did not happen.
                                   if (!out.refusal.isEmpty())
                                       throw data::DbError(out.refusal);
                                   held.rollback();
                               },
                               [&] {
                                   // Three separate calls, so the raw side's time includes the
                                   // begin and rollback round trips as the application side's
                                   // transaction does.
                                   raw->script("BEGIN");
                                   raw->script(rawUpdate.constData());
                                   raw->script("ROLLBACK");
                               }});
    const QString rawSide = m_setup.big.engine() == data::Engine::Sqlite ? QStringLiteral("sqlite3")
                                                                         : QStringLiteral("libpq");
    report(
        {QStringLiteral("Cambio masivo de precios: Precio 1 + 10 % en %1 familias").arg(Families),
         QStringLiteral("MassPriceChange::apply"), s[0].median(),
         QStringLiteral("un UPDATE por %1").arg(rawSide), s[1].median(), QStringLiteral("≤ 2×"),
         2.0, false, QStringLiteral("%1 productos cambiados").arg(products)});
}

} // namespace nopalia::bench
