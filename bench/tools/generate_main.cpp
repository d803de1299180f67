// nopalia_genshop: creates a database with the schema and fills it with a
// generated shop (see ShopGenerator).

#include "generator/BenchLocation.h"
#include "generator/ShopGenerator.h"

#include "data/DbError.h"
#include "data/Schema.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

using namespace nopalia;

int main(int argc, char* argv[])
{
    // A core application is enough here, because the generator builds no windows.
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser cli;
    cli.setApplicationDescription(
        QStringLiteral("Crea una base de datos con el esquema y la llena con una tienda grande."));
    cli.addHelpOption();
    // A default scale whose fields become the defaults shown in each number option's help.
    const bench::ShopScale d;
    // Registers an option with value name N and the given default, and returns a copy so its value
    // can be read after parsing.
    auto number = [&](const char* name, const char* help, qint64 def) {
        QCommandLineOption o(QString::fromLatin1(name), QString::fromUtf8(help),
                             QStringLiteral("N"), QString::number(def));
        cli.addOption(o);
        return o;
    };
    const QCommandLineOption dbOpt(
        QStringLiteral("db"),
        QStringLiteral("Archivo SQLite o postgresql://usuario@servidor:puerto/base (contraseña "
                       "en NOPALIA_BENCH_PG_PASSWORD)."),
        QStringLiteral("UBICACION"));
    cli.addOption(dbOpt);
    const auto products = number("products", "Productos.", d.products);
    const auto families = number("families", "Familias.", d.families);
    const auto customers = number("customers", "Clientes.", d.customers);
    const auto sales = number("sales", "Ventas.", d.sales);
    const auto lines = number("lines", "Líneas de venta.", d.lines);
    const auto users = number("users", "Cajeros.", d.users);
    const auto days = number("days", "Días de historia.", d.days);
    const QCommandLineOption lastDay(QStringLiteral("last-day"),
                                     QStringLiteral("Último día (yyyy-MM-dd); hoy si falta."),
                                     QStringLiteral("FECHA"));
    cli.addOption(lastDay);
    const QCommandLineOption uncut(QStringLiteral("uncut-only"),
                                   QStringLiteral("Solo las filas del último turno sin corte."));
    cli.addOption(uncut);
    const QCommandLineOption method(QStringLiteral("method"),
                                    QStringLiteral("insert o copy (solo PostgreSQL)."),
                                    QStringLiteral("METODO"));
    cli.addOption(method);
    const QCommandLineOption schemaVersion(
        QStringLiteral("schema-version"),
        QStringLiteral("Escribe la versión del esquema que pone y termina (las tiendas "
                       "guardadas con otra se generan de nuevo)."));
    cli.addOption(schemaVersion);
    cli.process(app);
    // Handled before --db is checked, so printing the schema version needs no database.
    if (cli.isSet(schemaVersion)) {
        out << data::Schema::latestVersion() << "\n";
        return 0;
    }

    if (!cli.isSet(dbOpt)) {
        err << "Falta --db\n";
        return 2;
    }
    bench::ShopGenerator::Options options;
    bench::ShopScale& s = options.scale;
    // Values are parsed with toLongLong or toInt, which give 0 for text that is not a number.
    s.products = cli.value(products).toLongLong();
    s.families = cli.value(families).toInt();
    s.customers = cli.value(customers).toInt();
    s.sales = cli.value(sales).toLongLong();
    s.lines = cli.value(lines).toLongLong();
    s.users = cli.value(users).toInt();
    s.days = cli.value(days).toInt();
    s.uncutOnly = cli.isSet(uncut);
    // Without --last-day the scale keeps its own lastDay; a date that does not parse as yyyy-MM-dd
    // exits with 2.
    if (cli.isSet(lastDay)) {
        s.lastDay = QDate::fromString(cli.value(lastDay), Qt::ISODate);
        if (!s.lastDay.isValid()) {
            err << "Fecha no válida: " << cli.value(lastDay) << "\n";
            return 2;
        }
    }
    // Without --method, Options keeps its default method; any word other than insert or copy exits
    // with 2.
    if (cli.isSet(method)) {
        const QString m = cli.value(method);
        if (m == u"insert")
            options.method = bench::TableWriter::Method::Insert;
        else if (m == u"copy")
            options.method = bench::TableWriter::Method::Copy;
        else {
            err << "Método no válido: " << m << "\n";
            return 2;
        }
    }

    try {
        const data::DatabaseLocation where = bench::BenchLocation::resolve(cli.value(dbOpt));
        const QString password = bench::BenchLocation::password();
        std::unique_ptr<data::Connection> db;
        // An existing database is filled as it is; a new one is created and given the schema and
        // an admin account first.
        if (where.exists(password)) {
            db = where.open(password);
        } else {
            db = where.create(password);
            // The admin password comes from NOPALIA_BENCH_ADMIN_PASSWORD, or a built-in default
            // when that variable is not set.
            data::Schema::create(*db, {QStringLiteral("admin"), QStringLiteral("Administrador"),
                                       qEnvironmentVariable("NOPALIA_BENCH_ADMIN_PASSWORD",
                                                            QStringLiteral("secreto"))});
        }
        out << "Generando en " << db->description() << "\n" << Qt::flush;
        // Each progress message is indented by two spaces and flushed, so progress shows while the
        // generator runs.
        bench::ShopGenerator generator(*db, options, [&](const QString& text) {
            out << "  " << text << "\n" << Qt::flush;
        });
        generator.run();
    } catch (const data::DbError& e) {
        err << e.message() << "\n";
        return 1;
    }
    return 0;
}
