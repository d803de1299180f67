#pragma once

#include <QString>

#include <functional>

namespace nopalia::app {

class TFrmPrincipal;

// Attaches every screen that exists to its main-window command.
void wireScreens(TFrmPrincipal& principal);

// Connects command `id` to what opens its screen and marks it wired, so it is
// not given the "not available yet" message.
void wireCommand(TFrmPrincipal& principal, const QString& id, const std::function<void()>& open);

} // namespace nopalia::app
