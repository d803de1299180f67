#include "app/ui/ScreenWiring.h"

#include "app/Commands.h"
#include "app/ui/CambiaUsuario.h"
#include "app/ui/Principal.h"

#include <QAction>

namespace nopalia::app {

// One place where commands meet their screens. Commands whose screens are
// not here stay on the ribbon, governed by their rights, and do nothing.
void wireScreens(TFrmPrincipal& principal)
{
    QObject::connect(principal.command(command::CambiarUsuario), &QAction::triggered, &principal,
                     [&principal] {
                         if (auto* dialog = principal.longLived<TFrmCambiaUsuario>())
                             principal.openModal(*dialog);
                     });
}

} // namespace nopalia::app
