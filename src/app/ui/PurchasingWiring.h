#pragma once

namespace nopalia::app {

class TFrmPrincipal;

// Attaches purchasing to the ribbon: "Captura de Compras" with its reprint
// and cancellation windows, "Orden de Compra" with its history, and
// "Cuentas por Pagar" with the payment cancellation window. Documents go
// out through CounterPrinting::of(principal).
void wirePurchasingCommands(TFrmPrincipal& principal);

} // namespace nopalia::app
