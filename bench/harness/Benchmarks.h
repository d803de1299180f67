#pragma once

#include "Measure.h"

#include "data/DatabaseLocation.h"

#include <QTextStream>

#include <vector>

namespace nopalia::bench {

// Every benchmark of one engine: the large shop against the raw engine and
// against the small shop (10 000 products and only the uncut shift).
class Benchmarks
{
public:
    struct Setup
    {
        data::DatabaseLocation big;
        data::DatabaseLocation small;
        QString password;
        int repeat = 1; // scales the number of rounds
        int concurrentRegisters = 8;
        int salesPerRegister = 150;
    };

    Benchmarks(Setup setup, QTextStream& log);
    std::vector<Figure> runAll();

private:
    void lookup();
    void nameSearch();
    void cashCut();
    void salesByDay();
    void posting();
    void concurrentPosting();
    void report(const Figure& f);

    Setup m_setup;
    QTextStream& m_log;
    std::vector<Figure> m_figures;
};

// The results of one engine as a Markdown table.
QString markdownTable(const std::vector<Figure>& figures);

} // namespace nopalia::bench
