#pragma once

namespace nopalia::app {

class TFrmPrincipal;

// Attaches every screen that exists to its main-window command.
void wireScreens(TFrmPrincipal& principal);

} // namespace nopalia::app
