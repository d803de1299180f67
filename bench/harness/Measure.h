#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace nopalia::bench {

// Times of one operation in microseconds, per call.
struct Sample
{
    std::vector<double> micros;
    double median() const { return quantile(0.5); }
    double p99() const { return quantile(0.99); }
    double quantile(double q) const;
};

// Runs the operations in turn, `rounds` times, each `calls` times in a row
// per turn, so that what the machine does meanwhile touches every side
// alike. One warm-up turn each is not counted, unless `warmUp` is false
// (what ran before has warmed the caches already).
std::vector<Sample> sideBySide(int rounds, int calls, const std::vector<std::function<void()>>& ops,
                               bool warmUp = true);

// One line of the results table.
struct Figure
{
    QString benchmark;
    QString measured;
    double median = 0; // microseconds
    QString comparedWith;
    double otherMedian = 0; // 0: nothing compared
    QString target;         // empty: no target
    double limit = 0;       // ratio (or, with absoluteLimit, microseconds)
    bool absoluteLimit = false;
    QString note;

    double ratio() const { return otherMedian > 0 ? median / otherMedian : 0; }
    bool met() const { return absoluteLimit ? median <= limit : ratio() <= limit; }
};

QString formatMicros(double micros);

} // namespace nopalia::bench
