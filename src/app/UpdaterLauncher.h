#pragma once

#include <QString>

namespace nopalia::app {

// Starts the outside updater program. Behind an interface so that tests can
// count launches without running anything.
class UpdaterLauncher
{
public:
    virtual ~UpdaterLauncher() = default;
    virtual void launch() = 0;
};

// Starts "RamblorUpdater" (".exe" on Windows) from the working folder,
// without arguments and without waiting; a missing or failing program is
// not reported.
class ProcessUpdaterLauncher final : public UpdaterLauncher
{
public:
    explicit ProcessUpdaterLauncher(QString workingFolder);
    void launch() override;
    QString program() const;

private:
    QString m_workingFolder;
};

} // namespace nopalia::app
