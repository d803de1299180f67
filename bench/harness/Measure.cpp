/*
 * Gives benchmark samples a nearest-rank quantile, runs operations interleaved turn by turn so
 * load on the machine falls on every side alike, and formats microsecond times with a unit.
 */
#include "Measure.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace nopalia::bench {

double Sample::quantile(double q) const
{
    if (micros.empty())
        return 0;
    std::vector<double> sorted = micros;
    std::sort(sorted.begin(), sorted.end());
    // Nearest rank: with 5 samples and q = 0.5, ceil(2.5) = 3 gives index 2, the middle one; with
    // 10 samples and q = 0.99, ceil(9.9) = 10 gives index 9.
    const auto i = size_t(std::ceil(q * double(sorted.size()))) - 1;
    return sorted[std::min(i, sorted.size() - 1)];
}

std::vector<Sample> sideBySide(int rounds, int calls, const std::vector<std::function<void()>>& ops,
                               bool warmUp)
{
    using Clock = std::chrono::steady_clock;
    std::vector<Sample> samples(ops.size());
    // The turn with r = -1 is the warm-up: it runs and is timed but never recorded.
    for (int r = warmUp ? -1 : 0; r < rounds; ++r) {
        for (size_t k = 0; k < ops.size(); ++k) {
            const auto start = Clock::now();
            for (int c = 0; c < calls; ++c)
                ops[k]();
            const double micros =
                std::chrono::duration<double, std::micro>(Clock::now() - start).count();
            if (r >= 0)
                samples[k].micros.push_back(micros / calls);
        }
    }
    return samples;
}

QString formatMicros(double micros)
{
    if (micros >= 1e6)
        return QStringLiteral("%1 s").arg(micros / 1e6, 0, 'f', 2);
    if (micros >= 1e3)
        return QStringLiteral("%1 ms").arg(micros / 1e3, 0, 'f', micros >= 1e5 ? 0 : 2);
    return QStringLiteral("%1 µs").arg(micros, 0, 'f', 1);
}

} // namespace nopalia::bench
