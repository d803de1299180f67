/*
 * Runs a screen's read on a worker thread over a second connection, then applies what the read
 * hands back on the screen's thread. Only one read is in flight at a time. One asked for meanwhile
 * waits in m_pending, where a newer request replaces it, and it starts once finished has applied
 * the current result.
 */
#include "ui/BackgroundQuery.h"

#include "data/DbError.h"
#include "data/ReaderConnection.h"
#include "data/Workstation.h"
#include "ui/Messages.h"

#include <QProgressBar>
#include <QTimer>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

namespace nopalia::ui {

BackgroundQuery::BackgroundQuery(data::Workstation& ws, ui::Messages& messages, QProgressBar* busy,
                                 QWidget* parent)
    : QObject(parent), m_ws(ws), m_messages(messages), m_busy(busy), m_busyTimer(new QTimer(this))
{
    // A range of 0 to 0 turns the bar into an endless busy indicator with no percentage.
    m_busy->setRange(0, 0);
    m_busy->hide();
    m_busyTimer->setSingleShot(true);
    m_busyTimer->setInterval(BusyAfterMs);
    // The bar appears only if the read outlasts the timer, since finished stops the timer and
    // hides the bar.
    connect(m_busyTimer, &QTimer::timeout, m_busy, &QWidget::show);
    connect(&m_watcher, &QFutureWatcher<Apply>::finished, this, &BackgroundQuery::finished);
}

BackgroundQuery::~BackgroundQuery()
{
    // The read owns its connection; it ends on its own, its result unused.
    m_watcher.disconnect();
}

void BackgroundQuery::run(Work work)
{
    if (m_awaiting) {
        m_pending = std::move(work);
        return;
    }
    auto* parent = static_cast<QWidget*>(this->parent());
    std::shared_ptr<data::Connection> reader;
    try {
        reader = data::openReader(m_ws.cnn(), m_ws.databaseAccess());
    } catch (const data::DbError&) {
        reader.reset(); // read on the screen's connection instead
    }
    // Without a second connection the read and its result run at once on the screen's connection,
    // with no busy bar and no queue.
    if (!reader) {
        ui::guarded(m_messages, parent, [&] { work(m_ws.cnn())(); });
        return;
    }
    m_busyTimer->start();
    m_awaiting = true;
    ui::Messages* messages = &m_messages;
    m_watcher.setFuture(
        QtConcurrent::run([reader, work = std::move(work), messages, parent]() -> Apply {
            try {
                return work(*reader);
            } catch (const data::DbError& e) {
                return [messages, parent, text = e.message()] {
                    messages->error(parent, text);
                };
            }
        }));
}

void BackgroundQuery::finished()
{
    // Once per read, whether the signal or a test's wait comes first.
    if (!m_awaiting || !m_watcher.isFinished())
        return;
    m_awaiting = false;
    m_busyTimer->stop();
    m_busy->hide();
    if (const Apply apply = m_watcher.result())
        apply();
    if (m_pending)
        run(std::exchange(m_pending, {}));
}

void BackgroundQuery::waitForFinished()
{
    while (m_awaiting) {
        m_watcher.waitForFinished();
        finished();
    }
}

} // namespace nopalia::ui
