#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

namespace nopalia::data {
class Workstation;
}

namespace nopalia::app {

class BusinessDatabase;
class UpdaterLauncher;

// What the main window does when it is created: opens the business and the
// configuration connections, loads the settings into memory and decides
// the updater. Failures never stop the program; they come back as the
// messages to show, in order, and the sign-in still follows.
class Startup : public QObject
{
    Q_OBJECT
public:
    static constexpr int UpdaterIntervalMs = 30 * 60 * 1000;
    static const QString ConfigurationAccessFailed;

    Startup(data::Workstation& workstation, BusinessDatabase& business, UpdaterLauncher& updater,
            QObject* parent = nullptr);

    QStringList run();

    // Started only when setting 1 is exactly "1"; repeats the launch.
    QTimer& updaterTimer() { return m_timer; }

private:
    void decideUpdater(const QString& valor);

    data::Workstation& m_workstation;
    BusinessDatabase& m_business;
    UpdaterLauncher& m_updater;
    QTimer m_timer;
};

} // namespace nopalia::app
