#pragma once

namespace nopalia::app {

class TFrmPrincipal;

// "Configuración General" opens the configuration screen once; a right
// granted or withdrawn there is applied to the ribbon at once.
void wireConfigurationCommands(TFrmPrincipal& principal);

} // namespace nopalia::app
