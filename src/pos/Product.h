#pragma once

#include "core/Money.h"
#include "data/Rows.h"
#include "data/StoredCodes.h"

#include <QString>

#include <array>

namespace nopalia::pos {

// The columns of a Tbl_App_Productos row the counter works with.
struct Product
{
    qint64 id = 0;
    QString nombre;
    QString codigoDeBarras;
    QString codigoProveedor;
    std::array<core::Money, 5> precios{}; // Precio1 ... Precio5, without IVA
    core::Money costo;
    double existencia = 0;
    int tipoProducto = 0;
    int tiempoResurtido = 0; // minimum sale quantity
    bool grabable = false;   // bears IVA
    qint64 familia = 0;
    qint64 proveedor = 0;

    static Product fromRow(const data::Row& row);
    // The price of a price level, 0 ("Precio 1") to 4 ("Precio 5").
    core::Money price(int level) const;
};

} // namespace nopalia::pos
