#pragma once

#include "data/Connection.h"
#include "data/DbError.h"

namespace nopalia::data {

// How often a unit of work is tried when another register keeps getting in
// its way.
inline constexpr int ConflictAttempts = 5;

// How many conflicts this process has tried again so far (all threads);
// benchmarks and tests read it to see whether registers collided at all.
int conflictsRetried();

// Waits a little before the next try, longer each time and a little
// different for every register, so two that collided do not collide again.
void pauseBeforeRetry(int attempt);

// Runs `work`, one whole transaction on `db`, and runs it again when it ends
// in a conflict with another register (a deadlock, a serialization failure,
// a database held too long); the transaction has rolled back by then, so
// nothing of the failed try remains. After the last try the conflict goes to
// the caller with its Spanish message. Inside a transaction already open
// only the outer unit can be redone, so the conflict goes up at once.
template <typename Work> auto retryOnConflict(Connection& db, Work&& work) -> decltype(work())
{
    if (db.inTransaction())
        return work();
    for (int attempt = 1;; ++attempt) {
        try {
            return work();
        } catch (const DbError& e) {
            if (!e.isConflict() || attempt >= ConflictAttempts)
                throw;
        }
        pauseBeforeRetry(attempt);
    }
}

} // namespace nopalia::data
