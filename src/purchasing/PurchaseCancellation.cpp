/*
 * Cancels a purchase in one transaction that cancel retries through retryOnConflict. It first
 * deletes the header, which decides whether this register wins. Then it lowers stock for each
 * purchase line in one StockBatch, and finally deletes the lines and the payable tied to the
 * purchase.
 */
#include "purchasing/PurchaseCancellation.h"

#include "core/Quantity.h"
#include "data/Connection.h"
#include "data/FixedRows.h"
#include "data/Retry.h"
#include "data/Transaction.h"
#include "data/Workstation.h"
#include "inventory/StockBatch.h"

namespace nopalia::purchasing {

const QString PurchaseCancellation::AlreadyCancelled =
    QStringLiteral("La compra ya fue cancelada en otra caja.");

PurchaseCancellation::PurchaseCancellation(const data::Workstation& ws) : m_ws(ws), m_db(ws.cnn())
{}

// The text is returned exactly as the confirmation dialog shows it.
QString PurchaseCancellation::question(int compra)
{
    return QStringLiteral("De verdad quieres cencelar la compra No. %1").arg(compra);
}

QString PurchaseCancellation::cancel(int compra)
{
    if (QString refusal = m_ws.refusedWithout({data::Right::CancelacionesDeCompras});
        !refusal.isEmpty())
        return refusal;
    return data::retryOnConflict(m_db, [&] {
        data::Transaction tx(m_db);
        // Tipo "Compra" limits the lookup to purchases, so an Id of another kind of record is
        // treated as already cancelled.
        const data::Rows header = m_db.query(
            QStringLiteral("select Almacen from Tbl_App_SaldosCompras where Id = ? and Tipo = ?"),
            {compra, QStringLiteral("Compra")});
        // The delete holds the purchase: a second register deleting it too
        // waits, then finds nothing and moves no stock.
        if (header.isEmpty() ||
            m_db.exec(QStringLiteral("delete from Tbl_App_SaldosCompras where Id = ?"), {compra}) ==
                0)
            return AlreadyCancelled;
        // A positive Almacen sends stock out of that warehouse; zero or less lowers the main
        // store.
        const int almacen = header.first().toInt("Almacen");
        inventory::StockBatch moves(m_db);
        // Purchase lines point at their header through the Saldo column, and they are taken in Id
        // order.
        for (const data::Row& line :
             m_db.query(QStringLiteral("select Codigo, Cantidad from Tbl_App_KardexCompras "
                                       "where Saldo = ? order by Id"),
                        {compra})) {
            const core::Quantity cantidad = core::Quantity::fromDouble(line.real("Cantidad"));
            if (almacen > 0)
                moves.lowerInWarehouse(line.toInt("Codigo"), almacen, cantidad);
            else
                moves.lower(line.toInt("Codigo"), cantidad);
        }
        // Stock moves are applied before the lines they were read from are deleted.
        moves.apply();
        m_db.exec(QStringLiteral("delete from Tbl_App_KardexCompras where Saldo = ?"), {compra});
        // Only the payable is removed; payments already recorded in the payment kardex are left as
        // they are.
        m_db.exec(QStringLiteral("delete from TblCtrl_CuentasxPagar where Compra = ?"), {compra});
        tx.commit();
        return QString();
    });
}

} // namespace nopalia::purchasing
