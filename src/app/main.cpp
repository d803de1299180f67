#include "app/InitDatabase.h"
#include "app/Principal.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

namespace {

QString argumentAfter(const QStringList& args, const QString& flag)
{
    const qsizetype i = args.indexOf(flag);
    return (i >= 0 && i + 1 < args.size()) ? args[i + 1] : QString();
}

} // namespace

int main(int argc, char* argv[])
{
    bool initDb = false;
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--init-db") == 0)
            initDb = true;

    if (initDb) {
        QCoreApplication app(argc, argv);
        const QStringList args = app.arguments();
        QTextStream in(stdin);
        QTextStream err(stderr);
        const QString location = argumentAfter(args, QStringLiteral("--init-db"));
        if (location.isEmpty() || location.startsWith(QLatin1String("--"))) {
            err << "Uso: nopalia --init-db UBICACION --admin-user NOMBRE [--demo]\n";
            return 2;
        }
        return nopalia::app::initDatabase(location,
                                          argumentAfter(args, QStringLiteral("--admin-user")), in,
                                          err, args.contains(QStringLiteral("--demo")));
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("NOPALIA Punto de Venta 3.0"));
    nopalia::app::TFrmPrincipal window;
    window.showMaximized();
    return QApplication::exec();
}
