#pragma once

#include "core/Money.h"

#include <QString>

#include <vector>

namespace nopalia::bench {

// A cash sale as the counter would post it, already priced.
struct TicketLine
{
    qint64 product;
    QString name;
    double quantity;
    core::Money price;
    core::Money priceWithoutTax;
    core::Money tax;
    core::Money subtotal;
    core::Money cost;
    int supplier;
    double taxRate;
};

struct Ticket
{
    int user;
    QString when; // "yyyy-MM-dd HH:mm:ss"
    core::Money total;
    core::Money cash;
    core::Money change;
    std::vector<TicketLine> lines;
};

// The rows SalePosting writes for a cash sale to the general public (header,
// one row per line, one relative stock update per product), as fixed
// statements for the raw engine, so the two sides differ only in how they
// reach the engine. The product read is ProductFacts::lookUp's.
namespace PostingSql {
inline const char* const Product = "select * from Tbl_App_Productos where Id = ?";
// Total, Fecha, Credito, Usuario, Corte, Efectivo, EfectivoPagado, Cambio.
inline const char* const Header =
    "INSERT INTO Tbl_App_Saldos (Total, Fecha, Tipo, Descuento, Factura, Credito, Cliente, "
    "Vendedor, Usuario, Corte, Efectivo, EfectivoPagado, Cambio, Tarjeta, Cheque) "
    "VALUES (?, ?, 'Venta', 0, '0', ?, 0, NULL, ?, ?, ?, ?, ?, 0, 0)";
// Codigo, Nombre, Cantidad, PrecioSIVA, Iva, TotalIVA, Precio, Subtotal,
// Total, Fecha, Saldo, Costo, Usuario, Corte, Proveedor (the generated
// products earn no commission).
inline const char* const Line =
    "INSERT INTO Tbl_App_Kardex (Codigo, Nombre, Cantidad, PrecioSIVA, Iva, TotalIVA, Precio, "
    "Subtotal, Total, Fecha, Tipo, Saldo, Costo, Vendedor, Usuario, Corte, Comision, Proveedor) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'Venta', ?, ?, NULL, ?, ?, 0, ?)";
inline const char* const Stock =
    "UPDATE Tbl_App_Productos SET Existencia = Existencia - ? WHERE Id = ?";
// The schema's triggers keep each family's stock value as the stock moves
// and mark the family for the next record of the merchandise value. The sale
// without that record takes its marks away before it commits; left there,
// they were recorded by the next sale of the program's side, inside its time.
inline const char* const UnmarkSqlite =
    "UPDATE TblCtrl_ValorMercancias SET Pendiente = 0 WHERE Pendiente";
inline const char* const UnmarkPostgres =
    "UPDATE TblCtrl_ValorMercancias SET Pendiente = false WHERE Pendiente";
} // namespace PostingSql

} // namespace nopalia::bench
