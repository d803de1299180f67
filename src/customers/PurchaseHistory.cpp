/*
 * Reads one customer's sales from Tbl_App_Saldos and Tbl_App_Kardex for the purchase history,
 * filtered by the customer number fixed at construction.
 */
#include "customers/PurchaseHistory.h"

#include "data/Connection.h"

namespace nopalia::customers {

core::Money PurchaseHistory::totalComprado()
{
    // Summed row by row as Money; a customer with no sales gets the default Money.
    core::Money sum;
    for (const data::Row& row : m_db.query(
             QStringLiteral("select Total from Tbl_App_Saldos where Cliente = ?"), {m_cliente}))
        sum += row.money("Total");
    return sum;
}

data::Rows PurchaseHistory::sales()
{
    // The left joins keep a sale whose salesperson or customer row was deleted, with a null name.
    return m_db.query(
        QStringLiteral("select s.Id, s.Fecha, s.Total, s.Efectivo, s.Tarjeta, s.Cheque, s.Credito, "
                       "v.Nombre as Vendedor, c.Nombre as Cliente from Tbl_App_Saldos s "
                       "left join Tbl_App_Vendedores v on v.Id = s.Vendedor "
                       "left join Tbl_App_Clientes c on c.Id = s.Cliente "
                       "where s.Cliente = ? order by s.Id"),
        {m_cliente});
}

data::Rows PurchaseHistory::lines(int sale)
{
    return m_db.query(QStringLiteral("select Codigo, Nombre, Cantidad, Precio, Subtotal "
                                     "from Tbl_App_Kardex where Saldo = ? order by Id"),
                      {sale});
}

} // namespace nopalia::customers
