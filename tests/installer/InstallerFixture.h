#pragma once

#include "data/InstallationLock.h"
#include "installer/Installation.h"
#include "installer/MediumLayout.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <sys/stat.h>

namespace nopalia::test {

// The medium the build laid (the `medium` target).
inline QString builtMedium()
{
    return QStringLiteral(NOPALIA_MEDIUM_DIR "/");
}

// A throwaway machine: a program folder, a desktop and an applications menu
// under one temporary folder, and the built medium.
struct Machine
{
    QTemporaryDir root;
    installer::Installation::Places places;

    explicit Machine(const QString& medium = builtMedium())
    {
        places.medium = medium;
        places.programFolder = root.filePath("NOPALIA_PuntoDeVenta_3") + u'/';
        places.shortcuts.desktop = root.filePath("Escritorio");
        places.shortcuts.applications = root.filePath("local/share/applications");
    }

    QString inProgram(const QString& name) const { return places.programFolder + name; }
    QString database() const
    {
        return inProgram(QLatin1String(installer::MediumLayout::DatabaseFile));
    }
};

// A medium of links to the built one, whose files a test may damage
// without touching the build's.
struct MediumCopy
{
    QTemporaryDir dir;

    MediumCopy()
    {
        QDirIterator it(builtMedium(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString from = it.next();
            const QString to = path(QDir(builtMedium()).relativeFilePath(from));
            QDir().mkpath(QFileInfo(to).path());
            QFile::link(from, to);
        }
    }
    QString root() const { return dir.path() + u'/'; }
    QString path(const QString& relative) const { return dir.filePath(relative); }
    // Replaces the link at `relative` by a copy of its file with `change`
    // made to its bytes.
    void damage(const QString& relative, const std::function<void(QByteArray&)>& change)
    {
        QFile source(builtMedium() + relative);
        source.open(QIODevice::ReadOnly);
        QByteArray bytes = source.readAll();
        change(bytes);
        QFile::remove(path(relative));
        QFile target(path(relative));
        target.open(QIODevice::WriteOnly);
        target.write(bytes);
    }
};

// Every file and folder under `root` with its mode, and each file's size,
// time and contents, to prove that nothing changed. (A folder's own time
// changes with a file moved out and back, which leaves it as it was.)
inline QMap<QString, QByteArray> snapshot(const QString& root)
{
    QMap<QString, QByteArray> seen;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        QByteArray state = QByteArray::number(int(info.permissions()));
        if (info.isFile()) {
            state += ' ' + QByteArray::number(info.size()) + ' ' +
                     QByteArray::number(info.lastModified().toMSecsSinceEpoch());
            QFile f(path);
            if (f.open(QIODevice::ReadOnly))
                state +=
                    ' ' + QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex();
        }
        seen.insert(QDir(root).relativeFilePath(path), state);
    }
    return seen;
}

// The paths whose state differs between two snapshots, for a readable
// failure.
inline std::string changes(const QMap<QString, QByteArray>& before,
                           const QMap<QString, QByteArray>& after)
{
    QStringList changed;
    for (auto it = before.begin(); it != before.end(); ++it)
        if (after.value(it.key()) != it.value())
            changed << it.key();
    for (auto it = after.begin(); it != after.end(); ++it)
        if (!before.contains(it.key()))
            changed << it.key();
    return changed.join(QStringLiteral(", ")).toStdString();
}

// Whether some process holds a lock on the file at `path`, as the kernel
// lists them: asked without taking one, which could turn a starting
// program away.
inline bool lockedByAnyone(const QString& path)
{
    struct stat info
    {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    QFile locks("/proc/locks");
    if (!locks.open(QIODevice::ReadOnly))
        return false;
    const QByteArray inode = ':' + QByteArray::number(qulonglong(info.st_ino)) + ' ';
    return locks.readAll().contains(inode);
}

// The program laid in a machine's program folder, started as its launcher
// does (offscreen), until the test ends.
class RunningProgram
{
public:
    explicit RunningProgram(const Machine& m)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("NOPALIA_HOME", m.places.programFolder);
        env.insert("HOME", m.root.path());
        m_process.setProcessEnvironment(env);
        m_process.setWorkingDirectory(m.places.programFolder);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(m.inProgram(installer::MediumLayout::ProgramFile), {});
        const QString lock = m.inProgram(data::InstallationLock::FileName);
        QElapsedTimer t;
        t.start();
        while (!m_holds && t.elapsed() < 60000 && m_process.state() != QProcess::NotRunning) {
            m_holds = lockedByAnyone(lock);
            QThread::msleep(100);
        }
        // Then until it waits at its first window: its own writes (the
        // database's journal) are done.
        auto last = snapshot(m.root.path());
        for (int still = 0; m_holds && still < 3 && t.elapsed() < 90000;) {
            QThread::msleep(700);
            auto now = snapshot(m.root.path());
            still = now == last ? still + 1 : 0;
            last = std::move(now);
        }
    }
    ~RunningProgram() { stop(); }
    void stop()
    {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
    // Whether the program came up holding its lock.
    bool holdsLock() const { return m_holds; }
    QString output() { return QString::fromUtf8(m_process.readAll()); }

private:
    QProcess m_process;
    bool m_holds = false;
};

} // namespace nopalia::test
