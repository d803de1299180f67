#pragma once

// Units of work are the logic's: a screen calls one operation, which opens
// its own.
#if defined(NOPALIA_SCREEN) && !defined(NOPALIA_SCREEN_RUNS_STATEMENTS)
#error "A screen may not include data/Transaction.h: the operation it calls opens its own"
#endif

namespace nopalia::data {

class Connection;

// One unit of work: all of its statements or none. Leaving scope without
// commit() rolls back, also when an exception passes through. Nested
// transactions on one connection become savepoints.
class Transaction
{
public:
    explicit Transaction(Connection& connection);
    ~Transaction() noexcept;
    Transaction(Transaction&& other) noexcept;
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    Transaction& operator=(Transaction&&) = delete;

    void commit();
    void rollback();

private:
    Connection* m_connection;
    bool m_open = true;
};

} // namespace nopalia::data
