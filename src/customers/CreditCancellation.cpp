/*
 * Lists credit payments and cancels a whole payment. After the right check, a retried transaction
 * does four things in order. It holds the payment row, then holds its applications joined with
 * their documents. It adds each applied amount back to its document with a recomputed status.
 * Finally it deletes the applications and the payment. A payment already missing at the hold or at
 * the delete gives Gone.
 */
#include "customers/CreditCancellation.h"

#include "customers/CreditAccount.h"
#include "data/Connection.h"
#include "data/Retry.h"
#include "data/Transaction.h"
#include "data/Workstation.h"

namespace nopalia::customers {

using core::Money;

const QString CreditCancellation::Question = QStringLiteral("¿Borrar este movimiento?");
const QString CreditCancellation::Gone =
    QStringLiteral("El pago ya fue cancelado en otra caja, gracias!");

data::PagedQuery CreditCancellation::payments(int pageSize) const
{
    // The left join keeps payments whose customer row no longer exists; their Nombre is null.
    return data::PagedQuery(
        m_ws.cnn(),
        QStringLiteral("select p.Id, p.Fecha, p.Cantidad, c.Nombre from Tbl_App_SaldosCredito p "
                       "left join Tbl_App_Clientes c on c.Id = p.Cliente where p.Id > 0"),
        {}, {{QStringLiteral("p.Id"), QStringLiteral("Id")}},
        data::PagedQuery::Direction::Descending, pageSize);
}

CreditCancellation::Outcome CreditCancellation::cancel(qint64 paymentId)
{
    // An empty refusal means the right is held; any other text is returned as the outcome.
    if (QString refusal = m_ws.refusedWithout({data::Right::CancelacionDePagos});
        !refusal.isEmpty())
        return {refusal};
    data::Connection& c = m_ws.cnn();
    // Each run of the lambda opens its own transaction.
    return data::retryOnConflict(c, [&]() -> Outcome {
        data::Transaction tx(c);
        // A second register cancelling the same payment waits here. Once the first commits, this
        // finds no row and gives Gone.
        if (c.query(QStringLiteral("select Id from Tbl_App_SaldosCredito where Id = ?") +
                        c.dialect().forUpdate(),
                    {paymentId})
                .isEmpty())
            return {Gone};
        // The applications with their documents, held, in one statement; a
        // document deleted with its sale has nothing to restore and is left
        // out by the join.
        const data::Rows applications =
            c.query(QStringLiteral("select k.Credito, k.Cantidad as Aplicado, d.Cantidad, d.Saldo "
                                   "from Tbl_App_KardexCredito k "
                                   "join Tbl_App_Credito d on d.Id = k.Credito "
                                   "where k.Saldo = ? order by k.Credito") +
                        c.dialect().forUpdate(),
                    {paymentId});
        for (const data::Row& a : applications) {
            const Money applied = a.money("Aplicado");
            // The restored balance is today's balance plus what this payment took. For a document
            // of 500 with a balance of 200 and 300 applied, the restored balance is 500, so the
            // status is "Sin Pago". With 100 applied it would be 300, shown as partly paid.
            const Money restored = a.money("Saldo") + applied;
            // Back to "Sin Pago" once the whole amount is owed again, however
            // many payments it took to settle it.
            const QString status = restored == a.money("Cantidad")
                                       ? creditstatus::SinPago
                                       : creditstatus::partial(restored, m_ws.locale());
            // The update is relative, and Pagado is always cleared because something is owed
            // again.
            c.exec(QStringLiteral("update Tbl_App_Credito set Saldo = Saldo + ?, Pagado = ?, "
                                  "Status = ? where Id = ?"),
                   {QVariant::fromValue(applied), false, status, a.integer("Credito")});
        }
        // This also removes applications whose document was left out by the join.
        c.exec(QStringLiteral("delete from Tbl_App_KardexCredito where Saldo = ?"), {paymentId});
        // Anything other than exactly one deleted row returns Gone before the commit.
        if (c.exec(QStringLiteral("delete from Tbl_App_SaldosCredito where Id = ?"), {paymentId}) !=
            1)
            return {Gone};
        tx.commit();
        return {};
    });
}

} // namespace nopalia::customers
