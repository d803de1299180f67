/*
 * Gives the purchase history screens their paged lists of stored purchases, and the lines of one
 * purchase. cancellable and all both page over Tbl_App_SaldosCompras by descending s.Id, so the
 * highest Ids come first. lines is a plain query that returns every line at once.
 */
#include "purchasing/PurchaseHistory.h"

#include "data/Connection.h"
#include "data/PagedQuery.h"

namespace nopalia::purchasing {

namespace {
// The page key is the purchase Id: it is written s.Id in the SQL and read back from the Id column.
const QList<data::PagedQuery::Key> NewestFirst{{QStringLiteral("s.Id"), QStringLiteral("Id")}};
}

std::unique_ptr<data::PagedQuery> PurchaseHistory::cancellable()
{
    // Only rows whose Tipo is "Compra" are listed.
    return std::make_unique<data::PagedQuery>(
        m_db,
        QStringLiteral("select s.Id, s.Total, s.Fecha, s.Tipo, s.Proveedor, s.Documento, "
                       "s.TipoPago from Tbl_App_SaldosCompras s where s.Tipo = ?"),
        data::Params{QStringLiteral("Compra")}, NewestFirst,
        data::PagedQuery::Direction::Descending);
}

std::unique_ptr<data::PagedQuery> PurchaseHistory::all()
{
    // The left join keeps purchases whose supplier row is missing, with nomproveedor null.
    return std::make_unique<data::PagedQuery>(
        m_db,
        QStringLiteral("select s.Id, s.Total, s.Fecha, s.Documento, s.TipoPago, "
                       "p.Nombre as nomproveedor from Tbl_App_SaldosCompras s "
                       "left join Tbl_App_Proveedores p on p.Id = s.Proveedor where 1 = 1"),
        data::Params{}, NewestFirst, data::PagedQuery::Direction::Descending);
}

data::Rows PurchaseHistory::lines(int compra)
{
    // Ordered by Id, which is the order in which posting inserted the lines.
    return m_db.query(
        QStringLiteral("select Codigo, Nombre, Cantidad, Precio, Subtotal, Total, "
                       "Fecha from Tbl_App_KardexCompras where Saldo = ? order by Id"),
        {compra});
}

} // namespace nopalia::purchasing
