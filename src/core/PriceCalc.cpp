/*
 * Prices sale lines from a base price held as an exact fraction of ten-thousandths of a peso.
 * Interest, discount and IVA each multiply that fraction by (100 % + rate) / 100 %, and rounding
 * happens only when a figure is turned into Money. Fraction::times cancels common factors across
 * the two operands before multiplying, which keeps numerators and denominators small over a chain
 * of rates. quantityForAmount works the other way, dividing an amount by the exact shown price.
 */
#include "core/PriceCalc.h"

namespace nopalia::core {

namespace {

using decimal::Wide;

Wide absolute(Wide v)
{
    return v < 0 ? -v : v;
}

// Euclid's algorithm on absolute values, so gcd(0, b) is |b| and gcd(0, 0) is 0.
Wide gcd(Wide a, Wide b)
{
    a = absolute(a);
    b = absolute(b);
    while (b != 0) {
        const Wide t = a % b;
        a = b;
        b = t;
    }
    return a;
}

// An exact rational, kept reduced so chains of rates stay far from 128 bits.
struct Fraction
{
    Wide num = 0;
    Wide den = 1;

    // Cross-cancels num against q and p against den, then multiplies. For example, 3/4 times 2/9
    // gives g1 = 3 and g2 = 2, so the result is (1·1)/(2·3) = 1/6.
    Fraction times(Wide p, Wide q) const
    {
        const Wide g1 = gcd(num, q);
        const Wide g2 = gcd(p, den);
        // A gcd is zero only when both of its arguments are; dividing by 1 then avoids a division
        // by zero.
        const Wide a = g1 == 0 ? 1 : g1;
        const Wide b = g2 == 0 ? 1 : g2;
        return {decimal::multiply(num / a, p / b), decimal::multiply(den / b, q / a)};
    }
    // Rounded once to the nearest ten-thousandth, ties to even.
    Money money() const
    {
        return Money::fromRaw(decimal::narrow(decimal::divideHalfEven(num, den)));
    }
};

// 100 % in millionths of a percent: 100 × 1,000,000 = 100,000,000.
constexpr Wide Hundred = Wide(100) * Rate::Scale;

// The exact base in ten-thousandths of a peso.
Fraction exact(const BasePrice& base)
{
    // raw × 100 % / (100 % + included IVA). With 16 % and a typed price of 116.0000 (raw
    // 1,160,000), this reduces to 100,000,000/100, which is exactly 100.0000. With no included
    // IVA, the factor is 1.
    return Fraction{base.amount().raw(), 1}.times(Hundred,
                                                  Hundred + base.includedIva().millionths());
}

// x (100 % + r)
Fraction raised(const Fraction& f, Rate r)
{
    // A discount arrives here as Rate() − discount, which makes the factor (100 % − d) / 100 %.
    return f.times(Hundred + r.millionths(), Hundred);
}

} // namespace

BasePrice BasePrice::fromShown(Money shown, Rate iva)
{
    BasePrice b;
    b.m_amount = shown;
    b.m_includedIva = iva;
    return b;
}

Money BasePrice::rounded() const
{
    return exact(*this).money();
}

bool BasePrice::operator==(const BasePrice& o) const
{
    const Fraction a = exact(*this);
    const Fraction b = exact(o);
    return decimal::multiply(a.num, b.den) == decimal::multiply(b.num, a.den);
}

LinePrice linePrice(const BasePrice& base, Rate discount, Rate iva, Quantity quantity,
                    Rate interest)
{
    // Interest comes first, then the discount, both applied to the unrounded base.
    const Fraction net = raised(raised(exact(base), interest), Rate() - discount);
    LinePrice p;
    p.precioSIVA = net.money();
    p.precio = raised(net, iva).money();
    // IVA is taken from the exact net times the quantity, never from the rounded precioSIVA. For a
    // base of 100.0000 at 16 % and a quantity of 2.500, this gives 40.0000.
    p.totalIva =
        net.times(quantity.thousandths(), Quantity::Scale).times(iva.millionths(), Hundred).money();
    // The subtotal alone is built from the rounded unit price, so it matches the precio shown
    // times the quantity.
    p.subtotal = p.precio.times(quantity);
    return p;
}

Quantity quantityForAmount(Money amount, const BasePrice& base, Rate iva)
{
    const Fraction shown = raised(exact(base), iva);
    // Also keeps the division below from ever having a zero divisor.
    if (shown.num <= 0)
        return Quantity();
    // amount / shown, in thousandths.
    const Wide num = decimal::multiply(decimal::multiply(amount.raw(), shown.den), Quantity::Scale);
    return Quantity::fromThousandths(decimal::narrow(decimal::divideHalfEven(num, shown.num)));
}

LineRates lineRates(bool bearsIva, Rate ticketIva, std::optional<int> discountPercent,
                    bool discountable)
{
    // Rate::percent(10) holds 10,000,000 millionths.
    return {bearsIva ? ticketIva : Rate(),
            discountPercent && discountable ? Rate::percent(*discountPercent) : Rate()};
}

} // namespace nopalia::core
