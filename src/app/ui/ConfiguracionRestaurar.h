#pragma once

#include <QString>

class QWidget;

namespace nopalia::data {
class Workstation;
}
namespace nopalia::ui {
class FileDialogs;
class Messages;
} // namespace nopalia::ui

namespace nopalia::app {

// "Restaurar respaldo..." of the configuration screen: a backup chosen by
// the user is checked, then, with this program the only one open on the
// installation, written into the business database (the one in use kept
// aside). The program then ends, to start afresh on what was restored.
class RestaurarRespaldo
{
public:
    static const QString Caption;
    static const QString OnServer;
    static const QString OthersOpen;

    // True when a backup was restored (the program is then ending).
    static bool run(QWidget* parent, data::Workstation& workstation, ui::Messages& messages,
                    ui::FileDialogs& fileDialogs);
};

} // namespace nopalia::app
