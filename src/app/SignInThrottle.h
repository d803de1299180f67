#pragma once

#include <QHash>
#include <QString>

#include <functional>

namespace nopalia::data {
class Connection;
}

namespace nopalia::app {

// Slows down guessing: after three failed sign-ins in a row under one user
// name (at "Entrar" or "Cambiar Usuario" alike), each further attempt for
// that name waits before it is checked, one second and then twice as long
// each time, up to a limit. A success clears the count. The count is kept
// in the database (Tbl_App_AccesosFallidos), so closing and opening the
// program, or trying at another register, starts nothing afresh; without a
// reachable database it is kept for this run. The wait is handed in, so
// tests record it instead of sleeping.
class SignInThrottle
{
public:
    using Wait = std::function<void(int milliseconds)>;
    // The database the count is kept in now; null when none is open.
    using Store = std::function<data::Connection*()>;
    static constexpr int FreeAttempts = 3;
    static constexpr int FirstDelayMs = 1000;
    static constexpr int MaxDelayMs = 16000;
    // Names typed at random must not grow the table without end.
    static constexpr int MaxNamesKept = 1000;
    // Longer names are counted by their beginning.
    static constexpr int MaxNameLength = 100;

    // Without `wait` the thread sleeps.
    explicit SignInThrottle(Wait wait = {}, Store store = {});

    void setStore(Store store) { m_store = std::move(store); }

    // How long the next attempt for `user` waits.
    int delayFor(const QString& user) const;
    // Waits that long.
    void beforeAttempt(const QString& user);
    void failed(const QString& user);
    void succeeded(const QString& user);

private:
    int failures(const QString& user) const;
    void countInDatabase(const QString& user);

    Wait m_wait;
    Store m_store;
    QHash<QString, int> m_failures;
};

} // namespace nopalia::app
