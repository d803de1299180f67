/*
 * Tests data::retryOnConflict and how engine conflicts reach callers as DbError. The first test
 * runs a counting work lambda through a table of cases: a set number of conflicts before success,
 * some other failure, and a call made while an outer Transaction is open. Each case checks the
 * result, the message and how many times the work ran. The second test provokes a real conflict on
 * the engine in use, a lock wait running out on SQLite or a deadlock between two threads on
 * PostgreSQL. It then checks that the error is flagged as a conflict and carries the shared
 * message and a non-empty detail.
 */
#include "TestDatabase.h"

#include "data/DbError.h"
#include "data/Retry.h"
#include "data/SqliteConnection.h"
#include "data/Transaction.h"

#include <QThread>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

using namespace nopalia;
using data::DbError;

namespace {

TEST(RetryTest, AConflictIsTriedAgainAndAnyOtherFailureIsNot)
{
    test::TestDatabase t;
    // One row per scenario; expectedTries counts calls to the work lambda, and succeeds tells
    // whether retryOnConflict must return 7 or throw.
    const struct
    {
        const char* name;
        int conflictsFirst; // conflicts before the work succeeds
        bool otherFailure;
        bool insideTransaction;
        int expectedTries;
        bool succeeds;
    } cases[] = {
        {"succeeds after two conflicts", 2, false, false, 3, true},
        {"gives up after the last try", 99, false, false, data::ConflictAttempts, false},
        {"another failure goes up at once", 0, true, false, 1, false},
        {"inside a transaction only the outer unit can retry", 99, false, true, 1, false},
    };
    for (const auto& c : cases) {
        int tries = 0;
        // tries is declared inside the loop, so each case counts from zero. With conflictsFirst 2,
        // calls 1 and 2 throw conflicts and call 3 returns 7, which gives the expected 3 tries.
        const auto work = [&] {
            ++tries;
            if (c.otherFailure)
                throw DbError(QStringLiteral("no such table: x"));
            if (tries <= c.conflictsFirst)
                throw DbError::conflict(QStringLiteral("deadlock detected"), QString());
            return 7;
        };
        // The outer Transaction lives until the end of the iteration, so the retry runs inside it;
        // one try despite 99 conflicts shows the conflict is passed straight up there.
        std::optional<data::Transaction> outer;
        if (c.insideTransaction)
            outer.emplace(t.db());
        try {
            EXPECT_EQ(data::retryOnConflict(t.db(), work), 7) << c.name;
            EXPECT_TRUE(c.succeeds) << c.name;
        } catch (const DbError& e) {
            EXPECT_FALSE(c.succeeds) << c.name;
            if (!c.otherFailure) {
                // A conflict that exhausts the tries must carry DbError::ConflictMessage, not the
                // text the work threw with; another failure keeps its own message, so it is not
                // checked.
                EXPECT_EQ(e.message(), DbError::ConflictMessage) << c.name;
            }
        }
        EXPECT_EQ(tries, c.expectedTries) << c.name;
    }
}

// The engines' own conflicts reach the caller as conflicts, worded in
// Spanish, with the engine's text kept for developers.
TEST(RetryTest, TheEnginesConflictsAreRecognised)
{
    test::TestDatabase t;
    t.db().execScript("create table pareja (id integer primary key, n integer)");
    t.db().exec("insert into pareja (id, n) values (1, 0)");
    t.db().exec("insert into pareja (id, n) values (2, 0)");
    std::unique_ptr<data::Connection> other;
    if (test::TestDatabase::onPostgres())
        other = t.openAnother();
    else // waits 50 ms instead of the registers' 5 s for the writer ahead
        other = std::make_unique<data::SqliteConnection>(
            t.location().path(), data::SqliteConnection::Mode::OpenExisting, 50);

    std::optional<DbError> caught;
    if (!test::TestDatabase::onPostgres()) {
        // The first connection holds an open write, so starting a Transaction on the second must
        // fail once its 50 ms wait runs out.
        data::Transaction holding(t.db());
        t.db().exec("update pareja set n = 1 where id = 1");
        try {
            data::Transaction tx(*other);
        } catch (const DbError& e) {
            caught = e;
        }
    } else {
        // Each holds one row and asks for the other's: the server breaks the
        // deadlock by failing one of them.
        std::atomic<int> holding{0};
        // Each thread locks its own row, then waits on the shared counter until both hold one
        // before asking for the other's; without that wait one thread could commit before the
        // other started and no deadlock would arise.
        const auto cross = [&](data::Connection* c, int mine, int theirs) {
            try {
                data::Transaction tx(*c);
                c->exec("update pareja set n = 1 where id = ?", {mine});
                ++holding;
                while (holding.load() < 2)
                    QThread::msleep(1);
                c->exec("update pareja set n = 2 where id = ?", {theirs});
                tx.commit();
            } catch (const DbError& e) {
                caught = e;
            }
        };
        std::thread first(cross, &t.db(), 1, 2);
        std::thread second(cross, other.get(), 2, 1);
        first.join();
        second.join();
    }
    ASSERT_TRUE(caught.has_value());
    EXPECT_TRUE(caught->isConflict());
    EXPECT_EQ(caught->message(), DbError::ConflictMessage);
    EXPECT_FALSE(caught->detail().isEmpty());
}

} // namespace
