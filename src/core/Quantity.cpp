/*
 * Builds quantities from floats and text through the decimal helpers at three decimals; a float
 * that cannot be converted gives zero, while bad text gives nothing.
 */
#include "core/Quantity.h"

namespace nopalia::core {

Quantity Quantity::fromDouble(double value)
{
    return Quantity(decimal::fromDouble(value, Decimals).value_or(0));
}

std::optional<Quantity> Quantity::fromText(QStringView text)
{
    const auto t = decimal::fromText(text, Decimals);
    if (!t)
        return std::nullopt;
    return Quantity(*t);
}

} // namespace nopalia::core
