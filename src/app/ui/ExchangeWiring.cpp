#include "app/ui/ExchangeWiring.h"
#include "app/ui/ScreenWiring.h"

#include "app/ui/Principal.h"
#include "exchange/ui/Importar.h"

namespace nopalia::app {

void wireExchangeCommands(TFrmPrincipal& principal)
{
    wireCommand(principal, QStringLiteral("cmdImportarExcel"), [&principal] {
        principal.openSingle(QStringLiteral("cmdImportarExcel"), [&principal]() -> QWidget* {
            return new exchange::TFrmImportar(principal.workstation(), principal.messages(),
                                              principal.fileDialogs());
        });
    });
}

} // namespace nopalia::app
