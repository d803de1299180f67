/*
 * Binds the "cmdConfiguracionGeneral" ribbon command to the configuration screen, opened through
 * openSingle under the command's own name. Each time a screen is built, it starts from the main
 * window's current picture and updater state.
 */
#include "app/ui/ConfigurationWiring.h"

#include "app/ui/BackgroundArea.h"
#include "app/ui/Configuracion.h"
#include "app/ui/CounterPrinting.h"
#include "app/ui/Principal.h"
#include "app/ui/ScreenWiring.h"

#include <QMdiSubWindow>
#include <QTimer>

namespace nopalia::app {

namespace {
const QString ConfiguracionGeneral = QStringLiteral("cmdConfiguracionGeneral");
} // namespace

void wireConfigurationCommands(TFrmPrincipal& principal)
{
    wireCommand(principal, ConfiguracionGeneral, [&principal] {
        QMdiSubWindow* sub = principal.openSingle(ConfiguracionGeneral, [&principal]() -> QWidget* {
            // Both values are read when the factory runs, so the screen starts from the main
            // window as it is at that moment.
            const ConfigurationStart start{principal.mdiArea().pictureFile(),
                                           principal.updaterTimer().isActive()};
            auto* screen = new TFrmConfiguracion(principal.workstation(), principal.messages(),
                                                 principal.fileDialogs(),
                                                 CounterPrinting::of(principal).output(), start);
            QObject::connect(screen, &TFrmConfiguracion::rightsChanged, &principal,
                             [&principal] { principal.AplicaPermisos(); });
            return screen;
        });
        // openSingle may give no window. When it does give one, the size is widened to at least
        // the minimum size hint.
        if (sub)
            sub->resize(sub->sizeHint().expandedTo(sub->minimumSizeHint()));
    });
}

} // namespace nopalia::app
