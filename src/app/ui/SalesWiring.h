#pragma once

namespace nopalia::pos {
class TFrmVentas;
}

namespace nopalia::app {

class TFrmPrincipal;

// Attaches the counter to the ribbon: the sales screen (its checkout is its
// own, pos::SaleCounter) with what it opens in other subsystems or once per
// main window; cancellations, reprints, the cash cut, withdrawals,
// exchanges, the simplified cut and customers. Every document they print
// goes through CounterPrinting::of(principal).
void wireSalesCommands(TFrmPrincipal& principal);

// A new sales screen with everything it opens wired; null when it could not
// be made.
pos::TFrmVentas* openSalesScreen(TFrmPrincipal& principal);

} // namespace nopalia::app
