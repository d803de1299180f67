#pragma once

#include <QHash>
#include <QString>

#include <functional>

namespace nopalia::app {

// Slows down guessing: after three failed sign-ins in a row under one user
// name (at "Entrar" or "Cambiar Usuario" alike), each further attempt for
// that name waits before it is checked, one second and then twice as long
// each time, up to a limit. A success clears the count. The wait is handed
// in, so tests record it instead of sleeping.
class SignInThrottle
{
public:
    using Wait = std::function<void(int milliseconds)>;
    static constexpr int FreeAttempts = 3;
    static constexpr int FirstDelayMs = 1000;
    static constexpr int MaxDelayMs = 16000;

    // Without `wait` the thread sleeps.
    explicit SignInThrottle(Wait wait = {});

    // How long the next attempt for `user` waits.
    int delayFor(const QString& user) const;
    // Waits that long.
    void beforeAttempt(const QString& user);
    void failed(const QString& user);
    void succeeded(const QString& user);

private:
    Wait m_wait;
    QHash<QString, int> m_failures;
};

} // namespace nopalia::app
