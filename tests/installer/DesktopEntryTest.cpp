/*
 * Checks how installer::DesktopEntry quotes and escapes launcher text, and how
 * ShortcutPlaces::fromSystem finds the desktop and applications folders from HOME and the XDG
 * variables.
 */
#include "installer/DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace nopalia::installer;

namespace {

TEST(DesktopEntry, ExecArgumentsAreQuotedSoNoPathRunsAsACommandOrFieldCode)
{
    const struct
    {
        const char* argument;
        const char* quoted;
    } cases[] = {
        {"/home/ana/NOPALIA_PuntoDeVenta_3/NOPALIA_PuntoDeVenta_3",
         "\"/home/ana/NOPALIA_PuntoDeVenta_3/NOPALIA_PuntoDeVenta_3\""},
        {"/home/ana/Mi Tienda/p", "\"/home/ana/Mi Tienda/p\""},
        {"/t/$(rm -rf ~)/p", "\"/t/\\$(rm -rf ~)/p\""},
        {"/t/`id`/p", "\"/t/\\`id\\`/p\""},
        {"/t/a\"b/p", "\"/t/a\\\"b/p\""},
        {"/t/a\\b", "\"/t/a\\\\b\""},
        {"/t/100%f", "\"/t/100%%f\""},
    };
    // execArgument wraps the path in double quotes, puts a backslash before $, `, " and \, and
    // turns % into %%, so 100%f stays literal instead of becoming a field code.
    for (const auto& c : cases)
        EXPECT_EQ(DesktopEntry::execArgument(QString::fromUtf8(c.argument)),
                  QString::fromUtf8(c.quoted))
            << c.argument;
    // The entry's own escaping doubles the backslash once more.
    const QString text = DesktopEntry::text("/t/a\\b/p", "/t/a\\b/", "/t/a\\b/i.png");
    // One backslash in the path becomes two inside the quoted Exec argument and four after the
    // entry's own value escaping, while Path is not quoted and only doubles it.
    EXPECT_TRUE(text.contains("Exec=env \"NOPALIA_HOME=/t/a\\\\\\\\b/\" \"/t/a\\\\\\\\b/p\"\n"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("Path=/t/a\\\\b/\n")) << text.toStdString();
}

TEST(DesktopEntry, TheDesktopIsTheOneTheUserDirectoriesName)
{
    const QTemporaryDir home;
    // Only config/user-dirs.dirs is written; data/ is never created, yet applications is still
    // expected under it.
    QDir().mkpath(home.filePath("config"));
    QFile dirs(home.filePath("config/user-dirs.dirs"));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_DESKTOP_DIR=\"$HOME/Escritorio\"\n");
    dirs.close();
    // qgetenv returns a null array for an unset variable, and restore uses that to unset it again
    // instead of setting it empty.
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath("data").toUtf8());
    const ShortcutPlaces places = ShortcutPlaces::fromSystem();
    const auto restore = [](const char* name, const QByteArray& value) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    // Restored before any expectation, so the changed HOME and XDG variables don't leak into later
    // tests.
    restore("HOME", oldHome);
    restore("XDG_CONFIG_HOME", oldConfig);
    restore("XDG_DATA_HOME", oldData);
    // $HOME in user-dirs.dirs is expanded to the temporary home, and applications sits under
    // XDG_DATA_HOME.
    EXPECT_EQ(places.desktop, home.filePath("Escritorio"));
    EXPECT_EQ(places.applications, home.filePath("data/applications"));
}

} // namespace
