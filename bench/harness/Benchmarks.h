#pragma once

#include "Measure.h"

#include "data/DatabaseLocation.h"

#include <QTextStream>

#include <optional>
#include <vector>

namespace nopalia::bench {

// Every benchmark of one engine: the large shop against the raw engine and
// against the small shop (10 000 products and only the uncut shift); the
// start-up against a shop of 1 000 products. The start-up needs a
// QApplication.
class Benchmarks
{
public:
    struct Setup
    {
        data::DatabaseLocation big;
        data::DatabaseLocation small;
        // A shop of 1 000 products for the start-up; none: not measured.
        std::optional<data::DatabaseLocation> tiny;
        // The large and the 1 000-product shop as the command line named
        // them, for the BaseDeDatos.ini of the start-up.
        QString bigArgument;
        QString tinyArgument;
        QString password;
        int repeat = 1; // scales the number of rounds
        int concurrentRegisters = 8;
        int salesPerRegister = 150;
    };

    Benchmarks(Setup setup, QTextStream& log);
    std::vector<Figure> runAll();
    // Only the benchmarks of one group ("credit", "purchase").
    // Only the benchmarks of one group ("credit", "charts").
    std::vector<Figure> runOnly(const QString& group);

private:
    void lookup();
    void nameSearch();
    void cashCut();
    void merchandiseSnapshot();
    void salesByDay();
    void posting();
    // Returns the sales per second of all the registers together.
    double concurrentPosting(bool withSnapshot);
    void lists();
    void startup();
    // A payment walked over a customer with 1 000 open documents, and the
    // credit screen's list of that customer.
    void credit();
    // A 100-line cash purchase saved against the same writes raw, and the
    // merchandise value of its families on its own.
    void purchase();
    // "Balance General": its datasets against the same statements raw.
    void balanceSheet();
    // One price raised by a percentage over 100 families of the large shop.
    void massPrices();
    // The sales chart and sales against collections over the whole history.
    void charts();
    // "Ventas Por Día", "Ganancias" and "Detalle de Notas" over the last
    // year of history, against the statements they ran, run raw.
    void salesReports();
    void report(const Figure& f);

    Setup m_setup;
    QTextStream& m_log;
    std::vector<Figure> m_figures;
};

// The results of one engine as a Markdown table.
QString markdownTable(const std::vector<Figure>& figures);

} // namespace nopalia::bench
