/*
 * Counts retries across all threads in an atomic and sleeps for a random, growing pause: attempt 2
 * sleeps 40 to 79 ms.
 */
#include "data/Retry.h"

#include <QRandomGenerator>
#include <QThread>

#include <atomic>

namespace nopalia::data {

namespace {
std::atomic<int> retried{0};
}

int conflictsRetried()
{
    return retried.load();
}

void pauseBeforeRetry(int attempt)
{
    ++retried;
    const int base = 20 * attempt;
    QThread::msleep(unsigned(base + QRandomGenerator::global()->bounded(base)));
}

} // namespace nopalia::data
