#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

namespace nopalia::app {

// The program's options. Without any, the window starts; the others make a
// database or print and end, with no window.
class CommandLine
{
public:
    CommandLine();

    // `arguments` as the process got them, program name first. False when
    // an option is unknown or lacks its value; error() says which.
    bool parse(const QStringList& arguments);
    QString error() const { return m_parser.errorText(); }

    bool wantsHelp() const { return m_parser.isSet(m_help); }
    bool wantsVersion() const { return m_parser.isSet(m_version); }
    bool makesDatabase() const { return m_parser.isSet(m_initDb); }
    // Neither a database to make nor a text to print: the window.
    bool startsWindow() const { return !wantsHelp() && !wantsVersion() && !makesDatabase(); }

    QString location() const { return m_parser.value(m_initDb); }
    QString adminUser() const { return m_parser.value(m_adminUser); }
    bool demo() const { return m_parser.isSet(m_demo); }
    bool empty() const { return m_parser.isSet(m_empty); }
    // Words left over: the program takes none.
    QStringList leftOver() const { return m_parser.positionalArguments(); }

    // The options and what each does, for --help and for a mistake.
    QString helpText() const;
    static const QString Version;

private:
    QCommandLineParser m_parser;
    QCommandLineOption m_help;
    QCommandLineOption m_version;
    QCommandLineOption m_initDb;
    QCommandLineOption m_adminUser;
    QCommandLineOption m_demo;
    QCommandLineOption m_empty;
};

} // namespace nopalia::app
