#pragma once

#include <QFutureWatcher>
#include <QObject>

#include <functional>

class QProgressBar;
class QTimer;

namespace nopalia::data {
class Connection;
class Workstation;
} // namespace nopalia::data
namespace nopalia::ui {

class Messages;

// The screens' helper for long reads: runs the read on a worker thread over
// a connection of its own, so the window keeps painting; a busy bar shows
// when it takes longer than 100 ms. The read hands back what to do with its
// result, which runs on the screen's thread. Where no second connection can
// be opened the read runs at once on the workstation's.
class BackgroundQuery final : public QObject
{
    Q_OBJECT
public:
    using Apply = std::function<void()>;
    using Work = std::function<Apply(data::Connection&)>;

    BackgroundQuery(data::Workstation& ws, ui::Messages& messages, QProgressBar* busy,
                    QWidget* parent);
    ~BackgroundQuery() override;

    void run(Work work);
    bool isRunning() const { return m_awaiting; }
    // Blocks until the running read ends and applies its result.
    void waitForFinished();

    static constexpr int BusyAfterMs = 100;

private:
    void finished();

    data::Workstation& m_ws;
    ui::Messages& m_messages;
    QProgressBar* m_busy;
    QTimer* m_busyTimer;
    QFutureWatcher<Apply> m_watcher;
    Work m_pending; // asked for while another read ran
    bool m_awaiting = false;
};

} // namespace nopalia::ui
