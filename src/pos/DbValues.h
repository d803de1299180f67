#pragma once

#include "core/Money.h"

#include <QVariant>

#include <optional>

namespace nopalia::pos {

// Values as the data layer binds them.
inline QVariant dbValue(core::Money amount)
{
    return QVariant::fromValue(amount);
}

inline QVariant orNull(const std::optional<int>& value)
{
    return value ? QVariant(*value) : QVariant();
}

} // namespace nopalia::pos
