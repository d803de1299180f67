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

// The statements of a posted cash sale (header, one row per line, one
// relative stock update per line), shared by every side that posts, so the
// sides differ only in how they reach the engine.
namespace PostingSql {
inline const char* const Header =
    "INSERT INTO Tbl_App_Saldos (Total, Fecha, Tipo, Descuento, Efectivo, Cambio, Factura, "
    "Credito, Cliente, Tarjeta, Cheque, EfectivoPagado, Usuario, Corte) "
    "VALUES (?, ?, 'Venta', 0, ?, ?, '0', ?, 0, 0, 0, ?, ?, ?)";
inline const char* const Line =
    "INSERT INTO Tbl_App_Kardex (Codigo, Nombre, Precio, Subtotal, Total, Fecha, Tipo, Saldo, "
    "Cantidad, Costo, Proveedor, Iva, PrecioSIVA, TotalIVA, Usuario, Corte, Comision) "
    "VALUES (?, ?, ?, ?, ?, ?, 'Venta', ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)";
inline const char* const Stock =
    "UPDATE Tbl_App_Productos SET Existencia = Existencia - ? WHERE Id = ?";
} // namespace PostingSql

} // namespace nopalia::bench
