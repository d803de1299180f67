#pragma once

namespace nopalia::customers {
class TFrmClientes;
}

namespace nopalia::app {

class TFrmPrincipal;

// Attaches credit and layaways to the ribbon: "Control de Crédito" with its
// customer search, "Cancelaciones" of payments, "Plazos" and "Apartados".
// Receipts print through CounterPrinting::of(principal).
void wireCreditCommands(TFrmPrincipal& principal);

// "Agregar Saldos Iniciales" of a customers screen opens the opening
// balance dialog for the customer it shows.
void wireOpeningBalances(TFrmPrincipal& principal, customers::TFrmClientes* screen);

} // namespace nopalia::app
