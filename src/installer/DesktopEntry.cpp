/*
 * Finds the folders for launchers and composes the text of a freedesktop.org desktop entry for the
 * installed program. text quotes each Exec argument with execArgument, then passes every value
 * through stringValue. Exec is therefore escaped at both of the format's levels.
 */
#include "installer/DesktopEntry.h"

#include "installer/MediumLayout.h"

#include <QStandardPaths>

namespace nopalia::installer {

ShortcutPlaces ShortcutPlaces::fromSystem()
{
    ShortcutPlaces places;
    places.desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
#ifndef Q_OS_WIN
    // Left empty on Windows, which means no applications launcher.
    places.applications = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
#endif
    return places;
}

namespace DesktopEntry {

namespace {

// A string value of the format: backslash and line breaks escaped.
QString stringValue(QString value)
{
    // The backslash must be replaced first, or the backslashes added for the other characters
    // would be doubled too.
    value.replace(u'\\', QLatin1String("\\\\"));
    value.replace(u'\n', QLatin1String("\\n"));
    value.replace(u'\r', QLatin1String("\\r"));
    value.replace(u'\t', QLatin1String("\\t"));
    return value;
}

} // namespace

QString fileName()
{
    return QString::fromUtf8(MediumLayout::ShortcutName) + QStringLiteral(".desktop");
}

QString execArgument(const QString& argument)
{
    QString quoted;
    for (const QChar c : argument) {
        // Example: a%b"c becomes "a%%b\"c".
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        // A field code would be expanded by the launcher.
        if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    return u'"' + quoted + u'"';
}

QString text(const QString& program, const QString& programFolder, const QString& icon)
{
    // env sets NOPALIA_HOME for the program. A $ in a path is quoted as \$, then written to the
    // file as \\$ by stringValue.
    const QString exec = QStringLiteral("env ") +
                         execArgument(QStringLiteral("NOPALIA_HOME=") + programFolder) + u' ' +
                         execArgument(program);
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Version=1.0\n"
                          "Name=%1\n"
                          "Comment=Punto de venta y administración de la tienda\n"
                          "Exec=%2\n"
                          "Path=%3\n"
                          "Icon=%4\n"
                          "Terminal=false\n"
                          "Categories=Office;Finance;\n")
        .arg(stringValue(QString::fromUtf8(MediumLayout::ShortcutName)), stringValue(exec),
             stringValue(programFolder), stringValue(icon));
}

} // namespace DesktopEntry

} // namespace nopalia::installer
