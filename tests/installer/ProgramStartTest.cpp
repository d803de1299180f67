/*
 * Installs into a throwaway Machine and starts the installed program on a private Xvfb server,
 * finding its windows by title through xwininfo. VirtualDisplay owns the server for the test's
 * lifetime. reachesWindow starts the program, polls the window tree and then kills the program.
 * The test expects the first-start window, then adds a user straight into the database, then
 * expects the sign-in window both from the program folder and from another working folder.
 */
#include "InstallerFixture.h"

#include "data/Schema.h"
#include "data/SqliteConnection.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

using namespace nopalia;
using test::Machine;

namespace {

// An X server of the test's own, so the program's windows can be looked up
// by their titles as a person would see them.
class VirtualDisplay
{
public:
    VirtualDisplay()
    {
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        m_xwininfo = QStandardPaths::findExecutable("xwininfo");
        if (xvfb.isEmpty() || m_xwininfo.isEmpty())
            return;
        // With -displayfd 1, Xvfb chooses a free display number and writes it on its stdout, so
        // parallel tests never collide on a fixed display.
        m_server.start(xvfb,
                       {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
        QElapsedTimer t;
        t.start();
        // Waits up to 15 s for that line, giving up early if the server dies.
        while (!m_server.canReadLine() && t.elapsed() < 15000 &&
               m_server.state() != QProcess::NotRunning)
            m_server.waitForReadyRead(500);
        const QByteArray line = m_server.readLine().trimmed();
        // An empty line leaves m_display empty, so ok() is false and the test skips.
        if (!line.isEmpty())
            m_display = ":" + QString::fromLatin1(line);
    }
    ~VirtualDisplay()
    {
        m_server.kill();
        m_server.waitForFinished(5000);
    }

    bool ok() const { return !m_display.isEmpty(); }
    const QString& name() const { return m_display; }

    QString windows() const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", m_display);
        p.setProcessEnvironment(env);
        // -root -tree prints every window of the display, each with its name in double quotes.
        p.start(m_xwininfo, {"-root", "-tree"});
        p.waitForFinished(10000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

private:
    QProcess m_server;
    QString m_xwininfo;
    QString m_display;
};

// Starts the program laid in the machine's program folder, as its launcher
// does (or from `workingFolder`, as a menu entry without a folder does),
// and waits for a window of that title.
bool reachesWindow(const Machine& m, const VirtualDisplay& display, const QString& title,
                   QString* why, const QString& workingFolder = {})
{
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display.name());
    env.insert("QT_QPA_PLATFORM", "xcb");
    // Removing WAYLAND_DISPLAY and forcing xcb keep the program on the Xvfb server, where xwininfo
    // can see its windows.
    env.remove("WAYLAND_DISPLAY");
    env.insert("NOPALIA_HOME", m.places.programFolder);
    env.insert("HOME", m.root.path());
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(workingFolder.isEmpty() ? m.places.programFolder : workingFolder);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(m.inProgram(installer::MediumLayout::ProgramFile), {});
    bool found = false;
    QElapsedTimer t;
    t.start();
    // Polls every 250 ms for up to 30 s; waitForFinished returning true means the program has
    // exited, which ends the wait as a miss.
    while (!found && t.elapsed() < 30000 && !program.waitForFinished(250))
        found = display.windows().contains("\"" + title);
    if (!found)
        *why = display.windows() + QString::fromUtf8(program.readAll());
    program.kill();
    program.waitForFinished(5000);
    return found;
}

TEST(InstalledProgram, StartsAtTheFirstStartWindowAndThenAtTheSignIn)
{
    Machine m;
    ASSERT_TRUE(installer::Installation(m.places).install().ok());
    const VirtualDisplay display;
    if (!display.ok())
        GTEST_SKIP() << "no Xvfb or xwininfo on this machine";

    QString why;
    EXPECT_TRUE(reachesWindow(m, display, "NOPALIA Punto de Venta - Primer inicio", &why))
        << why.toStdString();
    {
        data::SqliteConnection db(m.database());
        EXPECT_FALSE(data::Schema::hasUsers(db));
        // With a first user in place, the next start should go to the sign-in window instead of
        // the first-start one.
        data::Schema::addFirstUser(db, {"dueña", "", "Nopal 24"});
    }
    EXPECT_TRUE(reachesWindow(m, display, "Acceso Ramblor", &why)) << why.toStdString();
    // The same start, but with the temporary root as the working folder instead of the program
    // folder.
    EXPECT_TRUE(reachesWindow(m, display, "Acceso Ramblor", &why, m.root.path()))
        << why.toStdString();
}

} // namespace
