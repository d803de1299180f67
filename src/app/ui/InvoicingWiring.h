#pragma once

namespace nopalia::app {

class TFrmPrincipal;

// Attaches "Facturación" and "Configuración de Facturación" to the ribbon.
void wireInvoicingCommands(TFrmPrincipal& principal);

// The sales screen's hand-over after a sale posted with "Imprimir Factura
// Sin Ticket": the invoicing screen with the newest sale ticked, closing
// itself once the invoice is generated.
void openInvoicingForSale(TFrmPrincipal& principal);

} // namespace nopalia::app
