#pragma once

namespace nopalia::bench {

// The statements a credit payment walk and the credit screen's list run
// (customers::CreditPayments, customers::CreditAccount), as fixed text for
// the raw engine, so both sides differ only in how they reach the engine.
namespace CreditSql {
// Cliente. PostgreSQL appends " for update", as the walk holds them.
inline const char* const Open = "select Id, Cliente, Documento, Saldo from Tbl_App_Credito "
                                "where Cliente = ? and Saldo > 0 order by Fecha, Id";
// Fecha, Cantidad, Cliente, Usuario, Corte.
inline const char* const Payment = "INSERT INTO Tbl_App_SaldosCredito (Fecha, Cantidad, Cliente, "
                                   "Usuario, Corte) VALUES (?, ?, ?, ?, ?)";
// Applied, Pagado, Status, Id, the balance read.
inline const char* const Settle = "update Tbl_App_Credito set Saldo = Saldo - ?, Pagado = ?, "
                                  "Status = ? where Id = ? and Saldo = ?";
// Credito, Cantidad, Fecha, Saldo, Documento, Status, Cliente, Efectivo,
// Tarjeta, Cheque, Usuario, Corte, TipoPago, Referencia.
inline const char* const Application =
    "INSERT INTO Tbl_App_KardexCredito (Credito, Cantidad, Fecha, Saldo, Documento, Status, "
    "Cliente, Efectivo, Tarjeta, Cheque, Usuario, Corte, TipoPago, Referencia) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
// Cliente, Pagado (false): the first page the screen shows.
inline const char* const List =
    "select Id, Cliente, Cantidad, Documento, Fecha, Pagado, FechaVencimiento, Saldo, Status "
    "from Tbl_App_Credito where Cliente = ? and Pagado = ? "
    "order by FechaVencimiento asc, Id asc limit 200";
// Now, Cliente.
inline const char* const Debt =
    "select cast(coalesce(sum(Saldo), 0) as bigint) as Total, "
    "cast(coalesce(sum(case when FechaVencimiento < ? then Saldo else 0 end), 0) as bigint) "
    "as Vencido from Tbl_App_Credito where Cliente = ? and Saldo > 0";
} // namespace CreditSql

} // namespace nopalia::bench
