#include "core/Rate.h"

namespace nopalia::core {

Rate Rate::fromDouble(double percentage)
{
    return Rate(decimal::fromDouble(percentage, Decimals).value_or(0));
}

std::optional<Rate> Rate::fromText(QStringView text)
{
    const auto m = decimal::fromText(text, Decimals);
    if (!m)
        return std::nullopt;
    return Rate(*m);
}

std::optional<Rate> Rate::fromFactor(double factor)
{
    // A factor carries two more decimals than its percentage.
    const auto m = decimal::fromDouble(factor, Decimals + 2);
    if (!m)
        return std::nullopt;
    return Rate(*m);
}

} // namespace nopalia::core
