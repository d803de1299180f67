#pragma once

namespace nopalia::app {

class TFrmPrincipal;

// Attaches the finance ledger ("Captura de Movimientos", the screen
// "Finanzas") and the two sales charts to the ribbon.
void wireFinanceCommands(TFrmPrincipal& principal);

} // namespace nopalia::app
