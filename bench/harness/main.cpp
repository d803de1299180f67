// nopalia_bench: runs every benchmark on the large and the small shop of one
// engine and writes the figures as a Markdown table.

#include "Benchmarks.h"

#include "core/LocalTime.h"
#include "generator/BenchLocation.h"

#include "data/DbError.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QTextStream>

using namespace nopalia;

// Returns 2 for missing or inconsistent arguments, 1 for a DbError or an output file that cannot
// be opened, and 0 otherwise.
int main(int argc, char* argv[])
{
    // As the program does: every date the benchmarks read pays for it otherwise.
    nopalia::core::settleLocalTimeZone();
    // The start-up benchmark builds the main window; no screen is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral("Mide la tienda grande contra el motor directo "
                                                 "y contra la tienda pequeña."));
    cli.addHelpOption();
    const QCommandLineOption big(QStringLiteral("big"),
                                 QStringLiteral("Tienda grande (archivo o postgresql://...)."),
                                 QStringLiteral("UBICACION"));
    const QCommandLineOption small(QStringLiteral("small"),
                                   QStringLiteral("Tienda pequeña: 10 000 productos y solo el "
                                                  "turno sin corte."),
                                   QStringLiteral("UBICACION"));
    const QCommandLineOption tiny(QStringLiteral("tiny"),
                                  QStringLiteral("Tienda de 1 000 productos para el arranque "
                                                 "(sin ella no se mide)."),
                                  QStringLiteral("UBICACION"));
    const QCommandLineOption output(QStringLiteral("out"),
                                    QStringLiteral("Archivo Markdown con las cifras."),
                                    QStringLiteral("ARCHIVO"));
    // Any value that is not a positive number (0, negative, text) is raised to 1 by the qMax
    // below.
    const QCommandLineOption repeat(QStringLiteral("repeat"),
                                    QStringLiteral("Multiplica las rondas (1 por omisión)."),
                                    QStringLiteral("N"), QStringLiteral("1"));
    // Unlike repeat and sales-per-register, this value is passed through without a lower bound.
    const QCommandLineOption registers(QStringLiteral("registers"),
                                       QStringLiteral("Cajas simultáneas en PostgreSQL (8)."),
                                       QStringLiteral("N"), QStringLiteral("8"));
    const QCommandLineOption perRegister(QStringLiteral("sales-per-register"),
                                         QStringLiteral("Ventas por caja (150)."),
                                         QStringLiteral("N"), QStringLiteral("150"));
    const QCommandLineOption only(
        QStringLiteral("only"),
        QStringLiteral(
            "Solo un grupo de mediciones (credit, search, cut, posting, purchase, balance, "
            "prices, charts, reports)."),
        QStringLiteral("GRUPO"));
    cli.addOptions({big, small, tiny, output, repeat, registers, perRegister, only});
    cli.process(app);
    // Both shops are required; without them no benchmark runs.
    if (!cli.isSet(big) || !cli.isSet(small)) {
        err << "Faltan --big y --small\n";
        return 2;
    }
    // Positional fields: tiny starts empty and is set below only when --tiny is given; the big and
    // tiny arguments are also passed as typed.
    bench::Benchmarks::Setup setup{bench::BenchLocation::resolve(cli.value(big)),
                                   bench::BenchLocation::resolve(cli.value(small)),
                                   std::nullopt,
                                   cli.value(big),
                                   cli.value(tiny),
                                   bench::BenchLocation::password(),
                                   qMax(1, cli.value(repeat).toInt()),
                                   cli.value(registers).toInt(),
                                   qMax(1, cli.value(perRegister).toInt())};
    // Without --tiny, tiny stays unset, and the help text says start-up is then not measured.
    if (cli.isSet(tiny))
        setup.tiny = bench::BenchLocation::resolve(cli.value(tiny));
    // Shops on different engines would not be comparable; tiny is checked only when set.
    if (setup.big.engine() != setup.small.engine() ||
        (setup.tiny && setup.tiny->engine() != setup.big.engine())) {
        err << "Las tiendas deben estar en el mismo motor\n";
        return 2;
    }
    try {
        // Flushed so the heading shows before the long benchmark runs start.
        out << "Midiendo " << setup.big.description() << " contra " << setup.small.description()
            << "\n"
            << Qt::flush;
        bench::Benchmarks benchmarks(setup, out);
        // --only runs one named group; otherwise every group runs.
        const auto figures =
            cli.isSet(only) ? benchmarks.runOnly(cli.value(only)) : benchmarks.runAll();
        // Figures go to a file only with --out; Truncate replaces any earlier table.
        if (cli.isSet(output)) {
            QFile file(cli.value(output));
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
                err << file.errorString() << ": " << file.fileName() << "\n";
                return 1;
            }
            file.write(bench::markdownTable(figures).toUtf8());
        }
    } catch (const data::DbError& e) {
        err << e.message() << "\n";
        return 1;
    }
    return 0;
}
