#pragma once

#include "core/Money.h"
#include "core/PriceCalc.h"
#include "core/Quantity.h"

#include <QString>

namespace nopalia::pos {

// One line of the sale ticket. The nine columns of the counter's grid are
// the fields marked with their column number; the rest is what the ticket
// remembers about the product so that it recomputes without the database.
struct TicketLine
{
    QString quantityText;      // 1: as typed, or "0.000" when sold by amount
    core::Quantity quantity;   //    the same as a number
    QString name;              // 2: product Nombre, or the typed name of a generic line
    core::Money shownPrice;    // 3: unit price after discount, with IVA when it bears IVA
    core::Money total;         // 4: quantity x shown price
    QString code;              // 5: "Id/CodigoDeBarras"; "0" for a generic line
    double stock = 0;          // 6: stock when the line was added
    core::BasePrice basePrice; // 7: price-level price without IVA, before discount
    qint64 productId = 0;      // 8: product Id; 0 for a generic line

    bool bearsIva = false; // product Grabable; a generic line bears none
    int productType = 0;   // TipoProducto; 0 for a generic line

    bool isGeneric() const { return productId == 0; }
};

} // namespace nopalia::pos
