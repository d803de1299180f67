/*
 * Declares the program's six options on one Qt parser. parse() fills that parser from the process
 * arguments, and the header's accessors then read what it found. helpText() renders the same
 * parser's option list with its English headings put into Spanish.
 */
#include "app/CommandLine.h"

namespace nopalia::app {

// Placed into the application description in the constructor, so it also shows at the top of
// helpText().
const QString CommandLine::Version = QStringLiteral("3.8");

// init-db and admin-user are built with a value name, so each takes a value; the other four are
// plain flags. Only help and version answer to both a short and a long name.
CommandLine::CommandLine()
    : m_help({QStringLiteral("h"), QStringLiteral("help")},
             QStringLiteral("Muestra estas opciones y termina.")),
      m_version({QStringLiteral("v"), QStringLiteral("version")},
                QStringLiteral("Muestra la versión y termina.")),
      m_initDb(QStringLiteral("init-db"),
               QStringLiteral("Crea la base de datos en UBICACION (una carpeta, o "
                              "postgresql://usuario@servidor:puerto/) y termina, sin ventana. "
                              "Si la carpeta del programa no tiene BaseDeDatos.ini, lo escribe "
                              "apuntando a UBICACION."),
               QStringLiteral("UBICACION")),
      m_adminUser(QStringLiteral("admin-user"),
                  QStringLiteral("Con --init-db: el usuario administrador; su contraseña es la "
                                 "primera línea de la entrada estándar."),
                  QStringLiteral("NOMBRE")),
      m_demo(QStringLiteral("demo"),
             QStringLiteral("Con --init-db: llena la base de datos con una tienda de ejemplo.")),
      m_empty(QStringLiteral("empty"),
              QStringLiteral("Con --init-db: la base de datos sin usuarios; el programa pide el "
                             "administrador al empezar."))
{
    m_parser.setApplicationDescription(
        QStringLiteral("NOPALIA Punto de Venta %1. Sin opciones abre la ventana del programa.")
            .arg(Version));
    // In this mode a single dash also means a long name: -init-db reads as --init-db, not as the
    // letters i, n, i, t and so on.
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Every option must be added before parse() runs, or the parser will not recognise it.
    for (const QCommandLineOption* option :
         {&m_help, &m_version, &m_initDb, &m_adminUser, &m_demo, &m_empty})
        m_parser.addOption(*option);
}

bool CommandLine::parse(const QStringList& arguments)
{
    // Unlike QCommandLineParser::process, this neither prints nor exits on help or version; the
    // caller checks wantsHelp() and the others afterwards.
    return m_parser.parse(arguments);
}

QString CommandLine::helpText() const
{
    QString text = m_parser.helpText();
    // The parser's own headings are in English.
    text.replace(QLatin1String("Usage:"), QLatin1String("Uso:"));
    // replace() changes every match in the whole text, option descriptions included; none of the
    // Spanish descriptions above contains these words.
    text.replace(QLatin1String("Options:"), QLatin1String("Opciones:"));
    text.replace(QLatin1String("[options]"), QLatin1String("[opciones]"));
    return text;
}

} // namespace nopalia::app
