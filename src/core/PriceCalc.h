#pragma once

#include "core/Money.h"
#include "core/Quantity.h"
#include "core/Rate.h"

#include <optional>

namespace nopalia::core {

// A unit price without IVA, held exactly. A catalogue price is a plain
// four-decimal amount; a price the cashier types as shown (with IVA) is kept
// as that amount over (1 + IVA), so every figure derived from it, the price
// shown first of all, comes back exactly as typed.
class BasePrice
{
public:
    BasePrice() = default;
    // A price without IVA. Implicit: every catalogue price is one.
    BasePrice(Money net) : m_amount(net) {}
    // The price typed with `iva` included.
    static BasePrice fromShown(Money shown, Rate iva);

    // Four decimals, ties to even: what column 7 shows and a quotation keeps.
    Money rounded() const;
    Money amount() const { return m_amount; }
    Rate includedIva() const { return m_includedIva; }
    bool isNegative() const { return m_amount.isNegative(); }
    bool isZero() const { return m_amount.isZero(); }

    // Equal as exact values, however each was built.
    bool operator==(const BasePrice& o) const;

private:
    Money m_amount;
    Rate m_includedIva;
};

// The prices of one sale line, each rounded once to four decimals, ties to
// even, from the exact base.
struct LinePrice
{
    Money precioSIVA; // unit price without IVA, after the discount (and any plan interest)
    Money precio;     // unit price with IVA when the line bears it: the price shown
    Money totalIva;   // precioSIVA x quantity x IVA / 100, from the exact unit price
    Money subtotal;   // quantity x the four-decimal precio
};

// The one price computation of the system: ticket, checkout checks,
// posting, branch transfers. `iva` is 0 for a line that bears none,
// `discount` 0 for none; `interest` raises the base first (an instalment
// plan).
LinePrice linePrice(const BasePrice& base, Rate discount, Rate iva, Quantity quantity,
                    Rate interest = Rate());

// The IVA and the discount one line of a ticket is priced with.
struct LineRates
{
    Rate iva;
    Rate discount;
};

// A line bears the ticket's IVA only when its product does, and takes the
// ticket's discount (a whole percentage, none when absent) unless it is
// undiscountable: a generic line was charged undiscounted on the ticket.
LineRates lineRates(bool bearsIva, Rate ticketIva, std::optional<int> discountPercent,
                    bool discountable);

// The quantity that `amount` buys at `base` plus `iva`, to the thousandth,
// ties to even. Zero when the price is not positive.
Quantity quantityForAmount(Money amount, const BasePrice& base, Rate iva);

} // namespace nopalia::core
