#pragma once

namespace nopalia::data {

// The numbers some columns store to say what kind of row it is, shared by
// every subsystem that reads or writes them.

// Tbl_App_Productos.TipoProducto.
enum class ProductKind
{
    Unitario = 1,
    Fraccional = 2,
    Compuesto = 3, // a kit: sold and stocked through its components
    Insumo = 4
};

// Tbl_App_Productos.ComisionTipo.
enum class CommissionKind
{
    Percentage = 1,
    Amount = 2
};

// Tipo of a bank or money movement (Tbl_App_Bancos, tbl_app_movimientosfinanzas).
enum class MovementKind
{
    Retiro = 1,   // money out, stored negative
    Deposito = 2, // money in, stored positive
};

} // namespace nopalia::data
