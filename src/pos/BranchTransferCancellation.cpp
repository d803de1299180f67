/*
 * Lists the transfer notes and their lines for the history screen, and cancels a note. A
 * cancellation first checks the HistorialTraspasos right. Then, in a transaction retried on
 * conflict, it deletes the header, puts each line's quantity back into stock (a kit's through its
 * components) and deletes the lines. cancel returns an empty string on success and otherwise the
 * text to show.
 */
#include "pos/BranchTransferCancellation.h"

#include "data/Connection.h"
#include "data/Retry.h"
#include "data/StoredCodes.h"
#include "data/Transaction.h"
#include "data/Workstation.h"
#include "inventory/StockBatch.h"

namespace nopalia::pos {

const QString BranchTransferCancellation::Cancelled = QStringLiteral("Traspaso Cancelado!");
const QString BranchTransferCancellation::AlreadyCancelled =
    QStringLiteral("El traspaso ya fue cancelado.");

QString BranchTransferCancellation::question(qint64 saldo)
{
    return QStringLiteral("Estas seguro de querer cancelar el traspaso No. ") +
           QString::number(saldo) + QStringLiteral("???");
}

// Pages are keyed and sorted on Id, descending, so the highest note numbers come first.
data::PagedQuery BranchTransferCancellation::notes() const
{
    return data::PagedQuery(m_ws.cnn(),
                            QStringLiteral("select Id, Total, Fecha, Cliente from "
                                           "tbl_app_saldostraspasos where 1 = 1"),
                            {}, {{QStringLiteral("Id"), QStringLiteral("Id")}},
                            data::PagedQuery::Direction::Descending);
}

data::Rows BranchTransferCancellation::lines(qint64 saldo)
{
    return m_ws.cnn().query(
        QStringLiteral("select * from tbl_app_kardextraspasos where Saldo = ? order by Id"),
        {saldo});
}

QString BranchTransferCancellation::cancel(qint64 saldo)
{
    // Without the right, the refusal text comes back before any database work is done.
    if (QString refusal = m_ws.refusedWithout({data::Right::HistorialTraspasos});
        !refusal.isEmpty())
        return refusal;
    data::Connection& db = m_ws.cnn();
    // retryOnConflict may run this lambda more than once, so the transaction and all writes live
    // inside it.
    return data::retryOnConflict(db, [&]() -> QString {
        data::Transaction tx(db);
        // Deleting the note first holds it: a second register cancelling it
        // meanwhile waits, then finds nothing and returns nothing.
        if (db.exec(QStringLiteral("delete from tbl_app_saldostraspasos where Id = ?"), {saldo}) ==
            0)
            return AlreadyCancelled;
        inventory::StockBatch moves(db);
        // The left join keeps lines whose product row is deleted; those come back with a null
        // TipoProducto.
        for (const data::Row& line :
             db.query(QStringLiteral("select K.Codigo, K.Cantidad, P.TipoProducto from "
                                     "tbl_app_kardextraspasos K left join Tbl_App_Productos P "
                                     "on P.Id = K.Codigo where K.Saldo = ? order by K.Id"),
                      {saldo})) {
            if (line.isNull("TipoProducto"))
                continue; // the product is gone
            // A kit line puts its quantity back through the kit's components; any other product
            // gets its own stock raised.
            if (line.toInt("TipoProducto") == int(data::ProductKind::Compuesto))
                moves.raiseComponents(line.toInt("Codigo"),
                                      core::Quantity::fromDouble(line.real("Cantidad")));
            else
                moves.raise(line.toInt("Codigo"),
                            core::Quantity::fromDouble(line.real("Cantidad")));
        }
        moves.apply();
        // The lines are deleted only after their quantities have been read for the stock moves
        // above.
        db.exec(QStringLiteral("delete from tbl_app_kardextraspasos where Saldo = ?"), {saldo});
        tx.commit();
        // An empty string is the success value that callers test.
        return {};
    });
}

} // namespace nopalia::pos
