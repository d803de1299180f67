#pragma once

namespace nopalia::pos {
class TFrmVentas;
}

namespace nopalia::app {

class TFrmPrincipal;

// Attaches the counter to the ribbon: the sales screen with its checkout,
// credit sale, transfer and customer choice; cancellations, reprints, the
// cash cut, withdrawals, exchanges, the simplified cut and customers. Every
// document they print goes through CounterPrinting::of(principal).
void wireSalesCommands(TFrmPrincipal& principal);

// A new sales screen with everything it opens wired; null when it could not
// be made.
pos::TFrmVentas* openSalesScreen(TFrmPrincipal& principal);

} // namespace nopalia::app
