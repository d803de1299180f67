/*
 * Seeds a customer of the large shop with 1 000 open credit documents, then times two pairs
 * against the raw engine: paying the whole debt by amount through customers::CreditPayments
 * against RawEngine::creditWalk, and the credit screen's first page plus the debt through
 * customers::CreditAccount against RawEngine::creditList. The workstation lives in a temporary
 * folder and acts as CreditUser, who is granted PagarPorCantidad while seeding. Application-side
 * payments run inside a transaction that is rolled back, so every round walks the same open
 * documents. The seeded customer and its documents are deleted once both figures are reported.
 */
#include "Benchmarks.h"

#include "RawEngine.h"

#include "customers/CreditAccount.h"
#include "customers/CreditPayments.h"
#include "data/Connection.h"
#include "data/DbError.h"
#include "data/Transaction.h"
#include "data/Workstation.h"

#include <QDateTime>
#include <QTemporaryDir>

namespace nopalia::bench {

namespace {

// The user that owns the seeded documents and the workstation, and that receives the pay-by-amount
// right.
constexpr int CreditUser = 11;
constexpr int Documents = 1000;

// A customer owing `Documents` documents of different amounts, opened over
// the last three years, a third of them overdue; removed afterwards.
qint64 indebtedCustomer(data::Connection& db)
{
    data::Transaction tx(db);
    const qint64 cliente =
        db.insertRow(QStringLiteral("Tbl_App_Clientes"),
                     {{"Nombre", QStringLiteral("Cliente de la medición de crédito")},
                      {"Estado", QStringLiteral("Jalisco")},
                      {"Credito", true},
                      {"LimiteCredito", QVariant::fromValue(core::Money::fromPesos(10000000))},
                      {"DiasCredito", 30}});
    const QDateTime now = QDateTime::currentDateTime();
    // For i = 0 the document is 100.00 opened 1 000 days ago and due 30 days later, so overdue; i
    // = 1 is 101.37 due 1 200 days after opening, so not yet due; i = 999 is 1 468.63 opened
    // yesterday.
    for (int i = 0; i < Documents; ++i) {
        const QVariant amount = QVariant::fromValue(core::Money::fromCents(10000 + 137 * i));
        const QDateTime opened = now.addDays(-(Documents - i));
        db.insertRow(QStringLiteral("Tbl_App_Credito"),
                     {{"Cliente", cliente},
                      {"Cantidad", amount},
                      {"Documento", 900000000 + i},
                      {"Fecha", opened},
                      {"Pagado", false},
                      {"FechaVencimiento", opened.addDays(i % 3 == 0 ? 30 : 1200)},
                      {"Saldo", amount},
                      {"Status", QStringLiteral("Sin Pago")},
                      {"Usuario", CreditUser},
                      {"Corte", false}});
    }
    // Deleting first keeps a single permission row for this user and module when the benchmark
    // runs more than once.
    db.exec(QStringLiteral("DELETE FROM tbl_app_permisos WHERE Usuario = ? AND Modulo = ?"),
            {CreditUser, int(data::Right::PagarPorCantidad)});
    db.insertRow(
        QStringLiteral("tbl_app_permisos"),
        {{"Usuario", CreditUser}, {"Modulo", int(data::Right::PagarPorCantidad)}, {"Opcion", 0}});
    // Committing makes the seeded rows visible to the raw connection, which was opened on its own
    // before seeding.
    tx.commit();
    return cliente;
}

void forgetCustomer(data::Connection& db, qint64 cliente)
{
    data::Transaction tx(db);
    db.exec(QStringLiteral("DELETE FROM Tbl_App_Credito WHERE Cliente = ?"), {cliente});
    db.exec(QStringLiteral("DELETE FROM Tbl_App_Clientes WHERE Id = ?"), {cliente});
    tx.commit();
}

} // namespace

void Benchmarks::credit()
{
    // The folder and anything the workstation writes there are removed when it goes out of scope
    // at the end of the method.
    QTemporaryDir folder;
    data::Workstation ws(folder.path() + u'/');
    ws.setCnn(m_setup.big.open(m_setup.password));
    ws.setIdUsuario(CreditUser);
    data::Connection& db = ws.cnn();
    auto raw = RawEngine::open(m_setup.big, m_setup.password);
    const qint64 cliente = indebtedCustomer(db);
    const customers::CreditAccount account(db);
    // Computed once outside the clock; every timed round pays exactly this total.
    const core::Money debt = account.debt(int(cliente), QDateTime::currentDateTime()).total;
    constexpr int Rounds = 10;
    int paidOurs = 0, paidRaw = 0;
    // The payment time for the raw side, as text in the form its statements take.
    const QByteArray when =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();

    // The whole debt paid, every document walked; rolled back each time.
    const auto walk = sideBySide(Rounds * m_setup.repeat, 1,
                                 {[&] {
                                      data::Transaction held(db);
                                      customers::CreditPayments payments(ws);
                                      const auto outcome =
                                          payments.payByAmount(int(cliente), debt, {});
                                      // A refused payment aborts the benchmark as a DbError
                                      // instead of timing a run that paid nothing.
                                      if (!outcome)
                                          throw data::DbError(outcome.refusal);
                                      // Undoes the payment so the next round finds all documents
                                      // still open.
                                      held.rollback();
                                  },
                                  [&] {
                                      paidRaw = raw->creditWalk(cliente, CreditUser, when);
                                  }});
    const QString rawSide = m_setup.big.engine() == data::Engine::Sqlite ? QStringLiteral("sqlite3")
                                                                         : QStringLiteral("libpq");
    // The walk once more outside the clock, to count what it paid.
    {
        data::Transaction held(db);
        const auto outcome = customers::CreditPayments(ws).payByAmount(int(cliente), debt, {});
        // Read inside the transaction, before the rollback removes the rows it counts.
        paidOurs = db.scalar(QStringLiteral("select count(*) from Tbl_App_KardexCredito "
                                            "where Saldo = ?"),
                             {outcome.paymentId})
                       .toInt();
        held.rollback();
    }
    report({QStringLiteral("Pago por cantidad de todo el adeudo (recorre las notas)"),
            QStringLiteral("CreditPayments::payByAmount"), walk[0].median(),
            QStringLiteral("mismas sentencias por %1").arg(rawSide), walk[1].median(),
            QStringLiteral("≤ 2×"), 2.0, false,
            QStringLiteral("%1 notas abiertas, %2 pagadas (%3 por %4)")
                .arg(Documents)
                .arg(paidOurs)
                .arg(paidRaw)
                .arg(rawSide)});

    int rows = 0;
    // Ten times the payment's rounds: 50 at repeat 1, since the list read is much shorter.
    const auto list = sideBySide(
        Rounds * 5 * m_setup.repeat, 1,
        {[&] {
             const QDateTime now = QDateTime::currentDateTime();
             // rows holds the size of the first page that next() returns, which the note compares
             // with the 1 000 documents.
             rows = account.documents(int(cliente), customers::CreditAccount::Filter::Todos, now)
                        .next()
                        .size();
             account.debt(int(cliente), now);
         },
         [&] {
             raw->creditList(cliente);
         }});
    report({QStringLiteral("Control de Crédito: primera página de la lista y adeudo de un cliente"),
            QStringLiteral("CreditAccount::documents + debt"), list[0].median(),
            QStringLiteral("mismas lecturas por %1").arg(rawSide), list[1].median(),
            QStringLiteral("≤ 2×"), 2.0, false,
            QStringLiteral("%1 filas de %2 notas").arg(rows).arg(Documents)});
    // Runs after both figures are reported, so every timed round sees the seeded customer.
    forgetCustomer(db, cliente);
}

} // namespace nopalia::bench
