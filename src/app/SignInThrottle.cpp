#include "app/SignInThrottle.h"

#include <QThread>

#include <algorithm>

namespace nopalia::app {

namespace {
// Names typed at random must not grow the table without end.
constexpr int MaxNamesKept = 1000;
} // namespace

SignInThrottle::SignInThrottle(Wait wait) : m_wait(std::move(wait))
{
    if (!m_wait)
        m_wait = [](int ms) {
            QThread::msleep(ulong(ms));
        };
}

int SignInThrottle::delayFor(const QString& user) const
{
    const int failures = m_failures.value(user, 0);
    if (failures < FreeAttempts)
        return 0;
    const int doublings = std::min(failures - FreeAttempts, 8);
    return std::min(FirstDelayMs << doublings, MaxDelayMs);
}

void SignInThrottle::beforeAttempt(const QString& user)
{
    const int delay = delayFor(user);
    if (delay > 0)
        m_wait(delay);
}

void SignInThrottle::failed(const QString& user)
{
    if (m_failures.size() >= MaxNamesKept && !m_failures.contains(user)) {
        // Names not yet slowed down go first; a name being slowed keeps its count.
        m_failures.removeIf([](const auto& entry) { return entry.value() < FreeAttempts; });
        if (m_failures.size() >= MaxNamesKept)
            return;
    }
    ++m_failures[user];
}

void SignInThrottle::succeeded(const QString& user)
{
    m_failures.remove(user);
}

} // namespace nopalia::app
