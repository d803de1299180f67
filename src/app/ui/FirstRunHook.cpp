#include "app/ui/FirstRunHook.h"

#include "app/ui/FirstRun.h"

namespace nopalia::app {

bool ensureFirstRun(const QString& programFolder, const QString&, ui::Messages& messages)
{
    return runFirstRunIfNeeded(programFolder, messages);
}

} // namespace nopalia::app
