#include "CashCutFixture.h"
#include "Register.h"

#include "data/DbError.h"
#include "data/Retry.h"
#include "pos/Cancellation.h"
#include "pos/Exchange.h"

#include <QStringList>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

using namespace nopalia;

namespace {

// Two registers, each on a connection of its own, acting on the same rows at
// the same moment (on PostgreSQL row locks meet; on SQLite the writers queue).
class ConcurrencyTest : public test::CounterFixture
{
protected:
    ConcurrencyTest()
    {
        a = product("Azucar", 20, 1000);
        b = product("Cafe", 50, 1000);
    }

    // Runs work(register, k) for k = 0 and 1 at once; a database failure in
    // either (a deadlock shown to the cashier) fails the test.
    void onTwoRegisters(const std::function<void(data::Workstation&, int)>& work)
    {
        test::Register one(t.openAnother(), admin);
        test::Register two(t.openAnother(), admin);
        std::mutex mutex;
        QStringList failures;
        const auto run = [&](data::Workstation* station, int k) {
            try {
                work(*station, k);
            } catch (const data::DbError& e) {
                const std::lock_guard lock(mutex);
                failures << e.message() + u' ' + e.detail();
            }
        };
        std::thread first(run, &one.ws(), 0);
        std::thread second(run, &two.ws(), 1);
        first.join();
        second.join();
        EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
    }

    int saleOf(std::initializer_list<std::pair<int, double>> lines)
    {
        const int s = sale({.total = 100});
        for (const auto& [p, q] : lines)
            line(s, p, QStringLiteral("x"), q, 10, 100);
        return s;
    }

    int a = 0, b = 0;
};

TEST_F(ConcurrencyTest, OppositeExchangesAndCancellationsNeverDeadlock)
{
    constexpr int Rounds = 30;
    // Register 0 cancels sales written A then B and swaps A for B; register
    // 1 cancels sales written B then A and swaps B for A. Stock touched in
    // the order of the document would lock A and B in opposite orders.
    QList<int> sales[2];
    for (int i = 0; i < Rounds; ++i) {
        sales[0].append(saleOf({{a, 1}, {b, 2}}));
        sales[1].append(saleOf({{b, 2}, {a, 1}}));
    }
    const pos::ExchangeProduct pa{a, "Azucar", core::Money::fromPesos(20)};
    const pos::ExchangeProduct pb{b, "Cafe", core::Money::fromPesos(50)};
    std::atomic<int> refused{0};
    const int retriedBefore = data::conflictsRetried();
    onTwoRegisters([&](data::Workstation& station, int k) {
        pos::Exchange exchange(station);
        pos::Cancellation cancellation(station);
        for (int i = 0; i < Rounds; ++i) {
            if (!exchange.perform(k == 0 ? pa : pb, k == 0 ? pb : pa).done())
                ++refused;
            if (!cancellation.cancelSale(sales[k][i]))
                ++refused;
        }
    });
    EXPECT_EQ(refused.load(), 0);
    // Not even a deadlock broken by the server and tried again.
    EXPECT_EQ(data::conflictsRetried(), retriedBefore);
    // The exchanges cancel out; every sale gave its stock back once.
    EXPECT_DOUBLE_EQ(stock(a), 1000 + 2 * Rounds * 1);
    EXPECT_DOUBLE_EQ(stock(b), 1000 + 2 * Rounds * 2);
    EXPECT_EQ(count("select count(*) from tbl_app_saldoscanceladas"), 2 * Rounds);
    EXPECT_EQ(count("select count(*) from tbl_app_kardex where codigo = ?",
                    {pos::Exchange::ExchangeCode}),
              2 * Rounds);
}

TEST_F(ConcurrencyTest, TwoRegistersCancellingTheSameSalesReturnTheStockOnce)
{
    constexpr int Sales = 40;
    QList<int> sales;
    for (int i = 0; i < Sales; ++i)
        sales.append(saleOf({{a, 1}, {b, 2}}));
    std::atomic<int> done{0};
    std::mutex mutex;
    QStringList refusals;
    onTwoRegisters([&](data::Workstation& station, int) {
        pos::Cancellation cancellation(station);
        for (const int s : sales) {
            const auto outcome = cancellation.cancelSale(s);
            if (outcome) {
                ++done;
                continue;
            }
            const std::lock_guard lock(mutex);
            refusals << outcome.refusal;
            EXPECT_EQ(outcome.refusal, pos::Cancellation::saleGone(s));
        }
    });
    EXPECT_EQ(done.load(), Sales);
    EXPECT_EQ(refusals.size(), Sales);
    EXPECT_DOUBLE_EQ(stock(a), 1000 + Sales);
    EXPECT_DOUBLE_EQ(stock(b), 1000 + 2 * Sales);
    EXPECT_EQ(count("select count(*) from tbl_app_saldoscanceladas"), Sales);
    EXPECT_EQ(count("select count(*) from tbl_app_kardexcanceladas"), 2 * Sales);
    EXPECT_EQ(count("select count(*) from tbl_app_saldos"), 0);
}

TEST_F(ConcurrencyTest, TwoRegistersCancellingTheSameLinesLowerTheTotalOnce)
{
    constexpr int Lines = 30;
    const int s = sale({.total = Lines * 10});
    QList<int> lines;
    for (int i = 0; i < Lines; ++i)
        lines.append(line(s, i % 2 ? a : b, QStringLiteral("x"), 1, 10, Lines * 10));
    std::atomic<int> done{0}, refused{0};
    onTwoRegisters([&](data::Workstation& station, int) {
        pos::Cancellation cancellation(station);
        for (int i = 0; i < Lines; ++i) {
            const auto outcome = cancellation.cancelLine(lines[i]);
            (outcome ? done : refused)++;
            if (!outcome) {
                EXPECT_EQ(outcome.refusal, pos::Cancellation::LineGone);
            }
        }
    });
    EXPECT_EQ(done.load(), Lines);
    EXPECT_EQ(refused.load(), Lines);
    EXPECT_TRUE(db().query("select Total from tbl_app_saldos where id = ?", {s})
                    .first()
                    .money("Total")
                    .isZero());
    EXPECT_DOUBLE_EQ(stock(a), 1000 + Lines / 2);
    EXPECT_DOUBLE_EQ(stock(b), 1000 + Lines / 2);
}

} // namespace
