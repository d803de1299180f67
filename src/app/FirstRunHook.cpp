#include "app/FirstRunHook.h"

namespace nopalia::app {

// Until the first-run window exists the program goes on; start-up reports
// whatever database it cannot reach.
bool ensureFirstRun(const QString&, const QString&, ui::Messages&)
{
    return true;
}

} // namespace nopalia::app
