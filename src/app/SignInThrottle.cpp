/*
 * Counts failed sign-ins for each name in a local hash and, when the store gives a connection, in
 * Tbl_App_AccesosFallidos; the wait uses the larger of the two counts. beforeAttempt comes before
 * each check, and failed or succeeded after it: failed adds to both counts and succeeded clears
 * both. Names are cut to MaxNameLength characters first, so every method uses the same key. The
 * hash and the table are each capped at MaxNamesKept names, and names still under FreeAttempts
 * failures are pruned first.
 */
#include "app/SignInThrottle.h"

#include "data/Connection.h"
#include "data/DbError.h"

#include <QDateTime>
#include <QThread>

#include <algorithm>

namespace nopalia::app {

namespace {

// Two names that share their first 100 characters share one count.
QString keyOf(const QString& user)
{
    return user.left(SignInThrottle::MaxNameLength);
}

} // namespace

SignInThrottle::SignInThrottle(Wait wait, Store store)
    : m_wait(std::move(wait)), m_store(std::move(store))
{
    // The default wait blocks the calling thread for the whole delay.
    if (!m_wait)
        m_wait = [](int ms) {
            QThread::msleep(ulong(ms));
        };
}

int SignInThrottle::failures(const QString& user) const
{
    const QString key = keyOf(user);
    int count = m_failures.value(key, 0);
    if (data::Connection* db = m_store ? m_store() : nullptr) {
        try {
            const QVariant stored = db->scalar(
                QStringLiteral("select Fallas from Tbl_App_AccesosFallidos where Usuario = ?"),
                {key});
            // The database count wins when it is larger, so local 1 and stored 4 give 4 and
            // failures at other registers slow this one too; a missing row reads as 0.
            count = std::max(count, stored.toInt());
        } catch (const data::DbError&) {
            // A database without the table, or unreachable: this run's count.
        }
    }
    return count;
}

int SignInThrottle::delayFor(const QString& user) const
{
    const int count = failures(user);
    if (count < FreeAttempts)
        return 0;
    // Worked through: 3 failures wait 1000 ms, 4 wait 2000, 5 wait 4000, 6 wait 8000, and 7 or
    // more are held at 16000; capping the shift at 8 keeps a huge count from overflowing it.
    const int doublings = std::min(count - FreeAttempts, 8);
    return std::min(FirstDelayMs << doublings, MaxDelayMs);
}

void SignInThrottle::beforeAttempt(const QString& user)
{
    const int delay = delayFor(user);
    if (delay > 0)
        m_wait(delay);
}

void SignInThrottle::countInDatabase(const QString& key)
{
    data::Connection* db = m_store ? m_store() : nullptr;
    if (!db)
        return;
    const QDateTime now = QDateTime::currentDateTime();
    const QString bump = QStringLiteral(
        "update Tbl_App_AccesosFallidos set Fallas = Fallas + 1, Fecha = ? where Usuario = ?");
    try {
        // A positive result means the name already had a row and has just been bumped.
        if (db->exec(bump, {now, key}) > 0)
            return;
        // A new name needs a row, so the table is first checked against the cap.
        const int names =
            db->scalar(QStringLiteral("select count(*) from Tbl_App_AccesosFallidos")).toInt();
        if (names >= MaxNamesKept) {
            // Names not yet slowed down go first; a name being slowed keeps its count.
            db->exec(QStringLiteral("delete from Tbl_App_AccesosFallidos where Fallas < ?"),
                     {FreeAttempts});
            // If pruning left the table still full, this failure is not stored there; the local
            // count still takes it.
            if (db->scalar(QStringLiteral("select count(*) from Tbl_App_AccesosFallidos"))
                    .toInt() >= MaxNamesKept)
                return;
        }
        // If the retried bump also fails, the outer catch ends the attempt quietly.
        try {
            db->exec(QStringLiteral("insert into Tbl_App_AccesosFallidos (Usuario, Fallas, Fecha) "
                                    "values (?, 1, ?)"),
                     {key, now});
        } catch (const data::DbError&) {
            // Another register counted the first failure meanwhile.
            db->exec(bump, {now, key});
        }
    } catch (const data::DbError&) {
        // Read-only or unreachable: this run's count still slows the guessing.
    }
}

void SignInThrottle::failed(const QString& user)
{
    const QString key = keyOf(user);
    // The database is counted first; the local count is updated on its own, so a full table and a
    // full hash can each drop the name.
    countInDatabase(key);
    // A key already present always gets its increment; only a new key meets the cap, after names
    // under FreeAttempts have been pruned.
    if (m_failures.size() >= MaxNamesKept && !m_failures.contains(key)) {
        m_failures.removeIf([](const auto& entry) { return entry.value() < FreeAttempts; });
        if (m_failures.size() >= MaxNamesKept)
            return;
    }
    ++m_failures[key];
}

void SignInThrottle::succeeded(const QString& user)
{
    const QString key = keyOf(user);
    // The local count is cleared even when the database delete fails.
    m_failures.remove(key);
    if (data::Connection* db = m_store ? m_store() : nullptr) {
        try {
            db->exec(QStringLiteral("delete from Tbl_App_AccesosFallidos where Usuario = ?"),
                     {key});
        } catch (const data::DbError&) {
            // The count stays; the wait it causes is the worst outcome.
        }
    }
}

} // namespace nopalia::app
