/*
 * Keeps the accounts payable in TblCtrl_CuentasxPagar and their payments in
 * TblCtrl_KardexCuentasxPagar. list and debt only read; payPartial and payTotal check their own
 * right, then share pay, which reads the balance, lowers it by an update guarded on that balance,
 * and records the payment, all in one transaction retried through retryOnConflict. cancelPayment
 * deletes a payment and adds its amount back to the payable. Payment dates come from now(), which
 * setClock can fix.
 */
#include "purchasing/Payables.h"

#include "data/Connection.h"
#include "data/FixedRows.h"
#include "data/PagedQuery.h"
#include "data/Retry.h"
#include "data/Transaction.h"
#include "data/Workstation.h"

namespace nopalia::purchasing {

using core::Money;

const QString Payables::AboveBalance =
    QStringLiteral("La cantidad es mayor al saldo del documento, gracias");
const QString Payables::ChangedElsewhere =
    QStringLiteral("El documento ya fue pagado o cambió en otra caja; revisa su saldo, gracias");
const QString Payables::PaymentGone = QStringLiteral("El pago ya fue cancelado en otra caja.");

namespace {

// Wraps a Money as a QVariant so it can be passed as a bound query parameter.
QVariant money(Money m)
{
    return QVariant::fromValue(m);
}

} // namespace

Payables::Payables(const data::Workstation& ws) : m_ws(ws), m_db(ws.cnn())
{}

// m_now stays invalid until setClock is called, so payments are stamped with the current time
// unless a clock was set.
QDateTime Payables::now() const
{
    return m_now.isValid() ? m_now : QDateTime::currentDateTime();
}

data::Rows Payables::list(const PayableFilter& filter)
{
    if (filter.empty())
        return {};
    // The false literal comes from the connection's dialect, so the same text works on each
    // database it supports.
    const QString unpaid = QStringLiteral("a.Pagado = %1").arg(m_db.dialect().falseLiteral());
    const QString select =
        QStringLiteral("select a.Id, a.Documento, a.Cantidad, a.Fecha, a.FechaVencimiento, "
                       "a.Saldo, b.Nombre as nomproveedor, a.Proveedor, a.Pagado, a.Status, "
                       "a.Compra from TblCtrl_CuentasxPagar a "
                       "left join Tbl_App_Proveedores b on a.Proveedor = b.Id where ");
    if (filter.todos)
        return m_db.query(select + unpaid + QStringLiteral(" order by a.FechaVencimiento, a.Id"));
    return m_db.query(select + QStringLiteral("a.Proveedor = ? and ") + unpaid +
                          QStringLiteral(" order by a.FechaVencimiento, a.Id"),
                      {*filter.proveedor});
}

Money Payables::debt(const PayableFilter& filter)
{
    // An empty filter gives a default Money without querying.
    if (filter.empty())
        return {};
    const QVariant sum =
        filter.todos
            ? m_db.scalar(QStringLiteral("select sum(Saldo) from TblCtrl_CuentasxPagar"))
            : m_db.scalar(QStringLiteral(
                              "select sum(Saldo) from TblCtrl_CuentasxPagar where Proveedor = ?"),
                          {*filter.proveedor});
    return data::convert::money(sum);
}

bool Payables::overdue(const QDateTime& vencimiento, const QDateTime& now)
{
    // A payable with no due date is never overdue, and one due exactly at `now` is not yet
    // overdue.
    return vencimiento.isValid() && vencimiento < now;
}

QString Payables::question(qint64 documento, const QString& proveedor, Money amount,
                           const QLocale& locale)
{
    // The two-argument arg fills %2 and %3 in one pass, so a supplier name containing "%3" is not
    // itself replaced by the amount.
    return QStringLiteral("¿Realizar pago del documento: %1 del proveedor: %2 por la cantidad "
                          "de: %3?")
        .arg(documento)
        .arg(proveedor, amount.format(locale));
}

PaymentOutcome Payables::payPartial(int cuenta, Money amount)
{
    // The right is checked before the amount, so a user without it is refused whatever they typed.
    if (QString refusal = m_ws.refusedWithout({data::Right::PagoParcial}); !refusal.isEmpty())
        return {0, refusal};
    // A negative amount is refused with the above-balance message; zero passes on to pay.
    if (amount.isNegative())
        return {0, AboveBalance};
    return pay(cuenta, amount);
}

PaymentOutcome Payables::payTotal(int cuenta)
{
    if (QString refusal = m_ws.refusedWithout({data::Right::PagoTotal}); !refusal.isEmpty())
        return {0, refusal};
    // No amount means pay whatever balance the payable has when it is read inside the transaction.
    return pay(cuenta, std::nullopt);
}

PaymentOutcome Payables::pay(int cuenta, std::optional<Money> amount)
{
    return data::retryOnConflict(m_db, [&]() -> PaymentOutcome {
        data::Transaction tx(m_db);
        const data::Rows rows =
            m_db.query(QStringLiteral("select a.Saldo, a.Proveedor, a.Pagado, b.Nombre from "
                                      "TblCtrl_CuentasxPagar a left join Tbl_App_Proveedores b on "
                                      "a.Proveedor = b.Id where a.Id = ?"),
                       {cuenta});
        // A payable that is gone or already marked paid is refused.
        if (rows.isEmpty() || rows.first().boolean("Pagado"))
            return {0, ChangedElsewhere};
        const Money saldo = rows.first().money("Saldo");
        // With a balance of 500, a partial payment of 200 leaves Saldo 300 and Pagado false; a
        // payment of 500 sets Saldo to 0 and Pagado true.
        const Money paid = amount.value_or(saldo);
        if (paid > saldo)
            return {0, AboveBalance};
        // Guarded by the balance read: another register's payment in between
        // changes it and this one is refused instead of overpaying.
        const int changed = m_db.exec(
            QStringLiteral("update TblCtrl_CuentasxPagar set Saldo = Saldo - ?, Pagado = ? "
                           "where Id = ? and Saldo = ? and Pagado = %1")
                .arg(m_db.dialect().falseLiteral()),
            {money(paid), paid == saldo, cuenta, money(saldo)});
        // No row matched the guarded update, so the balance or the paid flag changed after the
        // read.
        if (changed == 0)
            return {0, ChangedElsewhere};
        // The new payment's Id becomes the outcome's pago; the supplier's number and name are
        // copied onto it from the read.
        const qint64 pago = m_db.insertRow(QStringLiteral("TblCtrl_KardexCuentasxPagar"),
                                           {{"Cuenta", cuenta},
                                            {"Cantidad", money(paid)},
                                            {"Fecha", now()},
                                            {"Proveedor", rows.first().toInt("Proveedor")},
                                            {"ProveedorNom", rows.first().text("Nombre")}});
        tx.commit();
        return {pago, {}};
    });
}

// The right is checked outside the retry, once per call.
QString Payables::cancelPayment(qint64 pago)
{
    if (QString refusal = m_ws.refusedWithout({data::Right::CancelacionDePagosAProveedores});
        !refusal.isEmpty())
        return refusal;
    return data::retryOnConflict(m_db, [&] {
        data::Transaction tx(m_db);
        const data::Rows rows = m_db.query(
            QStringLiteral("select Cuenta, Cantidad from TblCtrl_KardexCuentasxPagar where Id = ?"),
            {pago});
        // The delete holds the payment: a second register cancelling it too
        // finds nothing and gives nothing back.
        if (rows.isEmpty() ||
            m_db.exec(QStringLiteral("delete from TblCtrl_KardexCuentasxPagar where Id = ?"),
                      {pago}) == 0)
            return PaymentGone;
        // The payable is reopened even if it was only partly paid; for example a payable of 500
        // with a 200 payment goes back from Saldo 300 to Saldo 500.
        m_db.exec(QStringLiteral("update TblCtrl_CuentasxPagar set Pagado = %1, "
                                 "Saldo = Saldo + ? where Id = ?")
                      .arg(m_db.dialect().falseLiteral()),
                  {money(rows.first().money("Cantidad")), rows.first().toInt("Cuenta")});
        tx.commit();
        // An empty string tells the caller the cancellation was done.
        return QString();
    });
}

// Lists every payment, paged by Id in descending order, so the newest come first.
std::unique_ptr<data::PagedQuery> Payables::payments()
{
    return std::make_unique<data::PagedQuery>(
        m_db, QStringLiteral("select * from TblCtrl_KardexCuentasxPagar where 1 = 1"),
        data::Params{}, QList<data::PagedQuery::Key>{{QStringLiteral("Id"), QStringLiteral("Id")}},
        data::PagedQuery::Direction::Descending);
}

} // namespace nopalia::purchasing
