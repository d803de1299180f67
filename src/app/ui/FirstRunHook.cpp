/*
 * Forwards the start-up check unchanged to runFirstRunIfNeeded.
 */
#include "app/ui/FirstRunHook.h"

#include "app/ui/FirstRun.h"

namespace nopalia::app {

bool ensureFirstRun(const QString& programFolder, const QString& workingFolder,
                    ui::Messages& messages)
{
    return runFirstRunIfNeeded(programFolder, workingFolder, messages);
}

} // namespace nopalia::app
