#pragma once

namespace nopalia::app {

class TFrmPrincipal;

// Attaches the data exchange tools of "Herramientas" to the ribbon: the
// spreadsheet import, the database import and the bulk e-mail.
void wireExchangeCommands(TFrmPrincipal& principal);

} // namespace nopalia::app
