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
    // Heads a failure of a known kind of the configuration database.
    static const QString ConfigurationProblem;

    Startup(data::Workstation& workstation, BusinessDatabase& business, UpdaterLauncher& updater,
            QObject* parent = nullptr);

    // The problems to show, in order.
    QStringList run();
    // What the last run() did that the administrator should know (an
    // upgrade and where the copy from before it is).
    const QStringList& notices() const { return m_notices; }

    // Started only when setting 1 is exactly "1"; repeats the launch.
    QTimer& updaterTimer() { return m_timer; }

private:
    void decideUpdater(const QString& valor);

    data::Workstation& m_workstation;
    BusinessDatabase& m_business;
    UpdaterLauncher& m_updater;
    QTimer m_timer;
    QStringList m_notices;
};

} // namespace nopalia::app
