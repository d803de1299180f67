#pragma once

#include <QString>

namespace nopalia::installer {

// Where the installer puts the program's shortcut: the desktop folder the
// system reports (on Linux the XDG user directories) and, where there is
// one, the applications menu. An empty folder means none.
struct ShortcutPlaces
{
    QString desktop;
    QString applications;

    static ShortcutPlaces fromSystem();
};

// The freedesktop.org entry that starts the installed program from its
// program folder.
namespace DesktopEntry {

// "NOPALIA Punto de Venta <version>.desktop"
QString fileName();
// The entry for `program` run in `programFolder`, which the program is told
// through NOPALIA_HOME so a folder laid elsewhere than the default is used;
// `icon` is the picture's path.
QString text(const QString& program, const QString& programFolder, const QString& icon);
// One argument of an Exec line, quoted and escaped as the format asks.
QString execArgument(const QString& argument);

} // namespace DesktopEntry

} // namespace nopalia::installer
