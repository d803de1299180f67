#pragma once

namespace nopalia::app {

class TFrmPrincipal;

// Attaches the labels and the stock, purchase, cash-flow, balance sheet and
// transfer reports to the ribbon. The labels' empty "Código" opens the
// product search in its label mode.
void wireStockReportCommands(TFrmPrincipal& principal);

} // namespace nopalia::app
