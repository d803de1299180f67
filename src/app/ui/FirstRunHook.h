#pragma once

#include <QString>

namespace nopalia::ui {
class Messages;
}

namespace nopalia::app {

// Called before the main window is created. When the program folder or its
// database is missing, the first-run window lays them out. True when the
// installation exists and the program goes on; false ends the program.
bool ensureFirstRun(const QString& programFolder, const QString& workingFolder,
                    ui::Messages& messages);

} // namespace nopalia::app
