#include "purchasing/PurchaseCosting.h"

#include "core/Decimal.h"

namespace nopalia::purchasing {

using core::Money;
using core::Quantity;
using core::Rate;
namespace decimal = core::decimal;

namespace {

constexpr std::int64_t CentRaw = Money::Scale / 100;

// num / den as an amount of two decimals, half away from zero.
Money centsOf(decimal::Wide num, decimal::Wide den)
{
    return Money::fromRaw(decimal::narrow(decimal::divideHalfUp(num, den * CentRaw)) * CentRaw);
}

// The freight and other expenses that fall on one unit of a line: its share
// of the invoice (line amount over subtotal) divided by its quantity. A zero
// subtotal or quantity gives the line no share.
decimal::Wide spreadRaw(Money expenses, Money lineTotal, Money subtotal, Quantity cantidad,
                        decimal::Wide& den)
{
    if (subtotal.isZero() || cantidad.isZero()) {
        den = 1;
        return 0;
    }
    den = decimal::multiply(subtotal.raw(), cantidad.thousandths());
    return decimal::multiply(decimal::multiply(expenses.raw(), lineTotal.raw()), Quantity::Scale);
}

} // namespace

PurchaseLine PurchaseLine::added(qint64 codigo, const QString& nombre, Quantity cantidad,
                                 Money costo, Money precio1, Rate porcentaje, int tipoProducto)
{
    PurchaseLine l;
    l.codigo = codigo;
    l.nombre = nombre;
    l.cantidad = cantidad;
    // The cost as typed: rounding it first would round the line twice.
    l.costoFactura = costo;
    l.totalFactura = PurchaseCosting::shown(costo.times(cantidad));
    l.precioVenta = PurchaseCosting::shown(precio1);
    l.porcentaje = porcentaje;
    l.tipoProducto = tipoProducto;
    return l;
}

Money PurchaseCosting::shown(Money amount)
{
    return amount.roundedHalfUp(2);
}

PurchaseFigures PurchaseCosting::figures(const QList<PurchaseLine>& lines,
                                         const PurchaseCharges& charges)
{
    PurchaseFigures f;
    for (const PurchaseLine& l : lines)
        f.subtotal += l.totalFactura;
    f.descuento = f.subtotal.times(charges.descuento);
    const Money iva = (f.subtotal - f.descuento).times(charges.iva);
    f.iva = shown(iva);
    f.total = shown(f.subtotal - f.descuento + iva);
    return f;
}

PurchaseFigures PurchaseCosting::recalculate(QList<PurchaseLine>& lines,
                                             const PurchaseCharges& charges)
{
    const PurchaseFigures f = figures(lines, charges);
    const Money expenses = charges.flete + charges.otrosGastos;
    const decimal::Wide hundred = Rate::hundred().millionths();
    for (PurchaseLine& l : lines) {
        // The unit cost with the discount taken off and the IVA put on, exact.
        const decimal::Wide rates = decimal::multiply(hundred - charges.descuento.millionths(),
                                                      hundred + charges.iva.millionths());
        const decimal::Wide costNum = decimal::multiply(l.costoFactura.raw(), rates);
        const decimal::Wide costDen = decimal::multiply(hundred, hundred);
        decimal::Wide spreadDen = 1;
        const decimal::Wide spreadNum =
            spreadRaw(expenses, l.totalFactura, f.subtotal, l.cantidad, spreadDen);
        // Each part to the ten-thousandth, then the sum rounded as shown.
        const std::int64_t raw = decimal::narrow(decimal::divideHalfEven(costNum, costDen)) +
                                 decimal::narrow(decimal::divideHalfEven(spreadNum, spreadDen));
        l.costoReal = shown(Money::fromRaw(raw));
        l.precioSugerido = centsOf(
            decimal::multiply(l.costoReal.raw(), hundred + l.porcentaje.millionths()), hundred);
    }
    return f;
}

Money PurchaseCosting::savedTotal(const PurchaseFigures& f, const PurchaseCharges& charges,
                                  bool includeFreight)
{
    return includeFreight ? f.total + charges.flete : f.total;
}

} // namespace nopalia::purchasing
