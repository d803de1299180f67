#pragma once

#include "core/Money.h"
#include "core/Quantity.h"
#include "core/Rate.h"

#include <QList>
#include <QString>

namespace nopalia::purchasing {

// One line of the purchase being captured, with the amounts as the screen
// shows them (two decimals): what is shown is what is stored.
struct PurchaseLine
{
    qint64 codigo = 0;
    QString nombre;
    core::Quantity cantidad;
    core::Money costoFactura;   // unit cost on the invoice, as typed
    core::Money totalFactura;   // costoFactura x cantidad rounded once, fixed when added
    core::Money costoReal;      // landed unit cost
    core::Money precioVenta;    // new sale price; starts as the product's Precio1
    core::Money precioSugerido; // costoReal raised by the family's mark-up
    core::Rate porcentaje;      // the family's mark-up
    int tipoProducto = 0;

    // A line as "Agregar" fills it: the cost as typed, its total and
    // Precio1 rounded as shown.
    static PurchaseLine added(qint64 codigo, const QString& nombre, core::Quantity cantidad,
                              core::Money costo, core::Money precio1, core::Rate porcentaje,
                              int tipoProducto);
};

// The figures of the invoice below the grid.
struct PurchaseFigures
{
    core::Money subtotal;  // sum of the lines' totalFactura
    core::Money descuento; // Descuento % of the subtotal
    core::Money iva;       // IVA % of the subtotal less the discount, as shown
    core::Money total;     // subtotal - descuento + iva, as shown ("Total Factura")
};

// What the purchase adds to the invoice cost: freight, other expenses,
// discount and IVA percentages. An empty box counts as zero.
struct PurchaseCharges
{
    core::Money flete;
    core::Money otrosGastos;
    core::Rate descuento;
    core::Rate iva;
};

// The landed-cost computation of a purchase: the invoice figures, and per
// line the discounted and taxed unit cost plus its share of freight and
// other expenses (by invoice amount, over its quantity), and the suggested
// price from the family's mark-up. Exact arithmetic; each shown figure is
// rounded once to two decimals, half away from zero, as the screen shows it.
class PurchaseCosting
{
public:
    static PurchaseFigures figures(const QList<PurchaseLine>& lines,
                                   const PurchaseCharges& charges);
    // Recomputes costoReal and precioSugerido of every line; returns the
    // figures.
    static PurchaseFigures recalculate(QList<PurchaseLine>& lines, const PurchaseCharges& charges);
    // The amount as the screen shows it: two decimals, half away from zero.
    static core::Money shown(core::Money amount);
    // The total saved with the header: with the freight when the user says
    // so (never asked when the freight is zero).
    static core::Money savedTotal(const PurchaseFigures& f, const PurchaseCharges& charges,
                                  bool includeFreight);
};

} // namespace nopalia::purchasing
