#pragma once

namespace nopalia::app {

class TFrmPrincipal;

// Attaches the sales, customer and quotation reports to the ribbon. Each
// opens once (a second press brings it to the front) and previews through
// the main window's report output; "Ventas por Producto" gets the product
// search it asks for.
void wireReportCatalogueCommands(TFrmPrincipal& principal);

} // namespace nopalia::app
