/*
 * Connects the three data exchange commands to screens that the main window opens through
 * openSingle. Because the command id is also the openSingle key, each screen exists at most once,
 * and triggering its command again brings the open one forward. Each factory builds its screen
 * from the main window's workstation, message and file-dialog services at the moment of opening.
 * The bulk e-mail screen also receives a mail account loaded from the system folder.
 */
#include "app/ui/ExchangeWiring.h"
#include "app/ui/ScreenWiring.h"

#include "app/ui/Principal.h"
#include "exchange/MailAccount.h"
#include "exchange/ui/CorreoMasivo.h"
#include "exchange/ui/Importar.h"
#include "exchange/ui/ImportarDB.h"

namespace nopalia::app {

void wireExchangeCommands(TFrmPrincipal& principal)
{
    wireCommand(principal, QStringLiteral("cmdImportarExcel"), [&principal] {
        principal.openSingle(QStringLiteral("cmdImportarExcel"), [&principal]() -> QWidget* {
            return new exchange::TFrmImportar(principal.workstation(), principal.messages(),
                                              principal.fileDialogs());
        });
    });
    wireCommand(principal, QStringLiteral("cmdImportarBaseDeDatos"), [&principal] {
        principal.openSingle(QStringLiteral("cmdImportarBaseDeDatos"), [&principal]() -> QWidget* {
            return new exchange::TFrmImportarDB(principal.workstation(), principal.messages(),
                                                principal.fileDialogs());
        });
    });
    wireCommand(principal, QStringLiteral("cmdCorreoMasivo"), [&principal] {
        // This factory runs only when no bulk e-mail window is open, so the account is loaded once
        // per window.
        principal.openSingle(QStringLiteral("cmdCorreoMasivo"), [&principal]() -> QWidget* {
            // Read at each opening, so a changed nopalia.conf counts at once.
            return new exchange::TFrmCorreoMasivo(
                principal.workstation(), principal.messages(),
                exchange::MailAccount::load(principal.workstation().CarpetaSistema()));
        });
    });
}

} // namespace nopalia::app
