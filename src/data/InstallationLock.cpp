/*
 * Takes a lock on a lock file in a folder, shared or exclusive, without ever waiting. On Windows
 * it uses LockFileEx on the file's first byte, and elsewhere flock on the whole file. tryTake()
 * returns an Attempt that carries exactly one of three things: the lock, heldElsewhere when
 * another holder blocks it, or an error text. takeForProgram() takes the shared lock for the
 * running program and records it in s_program, which ofThisProgram() returns and the destructor
 * clears. tryAlone() and share() move that lock between exclusive and shared through relock().
 */
#include "data/InstallationLock.h"

#include "core/LocalFiles.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace nopalia::data {

namespace {

// Not owned: it points at a lock held in some Attempt, and it is cleared only by that lock's
// destructor or by setOfThisProgram().
InstallationLock* s_program = nullptr;

#ifdef Q_OS_WIN
// Byte 0 of the file: shared or exclusive, never waiting.
bool lockHandle(HANDLE h, InstallationLock::Kind kind)
{
    // A zeroed OVERLAPPED sets the offset to 0; with a length of 1, only byte 0 is locked.
    OVERLAPPED at{};
    DWORD flags = LOCKFILE_FAIL_IMMEDIATELY;
    if (kind == InstallationLock::Kind::Exclusive)
        flags |= LOCKFILE_EXCLUSIVE_LOCK;
    return LockFileEx(h, flags, 0, 1, 0, &at) != 0;
}

void unlockHandle(HANDLE h)
{
    OVERLAPPED at{};
    UnlockFileEx(h, 0, 1, 0, &at);
}
#endif

} // namespace

InstallationLock::Attempt InstallationLock::tryTake(const QString& folder, Kind kind)
{
    Attempt attempt;
    const QString path = QDir(folder).filePath(QLatin1String(FileName));
#ifdef Q_OS_WIN
    // OPEN_ALWAYS creates the file when it is missing, and the share flags let every process open
    // it, so only the lock decides who goes on.
    HANDLE h = CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()),
                           GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        attempt.error =
            QStringLiteral("No se pudo abrir %1 (error %2)").arg(path).arg(GetLastError());
        return attempt;
    }
    if (!lockHandle(h, kind)) {
        const DWORD why = GetLastError();
        CloseHandle(h);
        // These codes mean another process holds a conflicting lock; any other failure is reported
        // as an error.
        if (why == ERROR_LOCK_VIOLATION || why == ERROR_SHARING_VIOLATION ||
            why == ERROR_IO_PENDING)
            attempt.heldElsewhere = true;
        else
            attempt.error = QStringLiteral("No se pudo bloquear %1 (error %2)").arg(path).arg(why);
        return attempt;
    }
    attempt.lock.reset(new InstallationLock(reinterpret_cast<qintptr>(h), kind));
#else
    // O_CREAT with 0600 creates a lock file that only its owner may read or write. O_CLOEXEC keeps
    // the descriptor out of child processes, which would otherwise keep holding the flock.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        attempt.error = QStringLiteral("No se pudo abrir %1: %2")
                            .arg(path, QString::fromLocal8Bit(strerror(errno)));
        return attempt;
    }
    if (::flock(fd, (kind == Kind::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB) != 0) {
        const int why = errno;
        ::close(fd);
        // With LOCK_NB, EWOULDBLOCK means a conflicting lock is held, not a failure.
        if (why == EWOULDBLOCK)
            attempt.heldElsewhere = true;
        else
            attempt.error = QStringLiteral("No se pudo bloquear %1: %2")
                                .arg(path, QString::fromLocal8Bit(strerror(why)));
        return attempt;
    }
    attempt.lock.reset(new InstallationLock(fd, kind));
#endif
    return attempt;
}

const QString InstallationLock::BusyForProgram =
    QStringLiteral("Se está instalando o restaurando el sistema en esta carpeta; abre el programa "
                   "de nuevo cuando termine, gracias");

InstallationLock::Attempt InstallationLock::takeForProgram(const QString& programFolder)
{
    // The folder is prepared before the lock file inside it is opened.
    core::LocalFiles::makePrivateFolder(programFolder);
    Attempt attempt = tryTake(programFolder, Kind::Shared);
    // Only a taken lock is recorded; the Attempt still owns it, so the caller must keep it alive
    // for as long as ofThisProgram() is used.
    if (attempt.lock)
        setOfThisProgram(attempt.lock.get());
    return attempt;
}

InstallationLock::~InstallationLock()
{
    // The pointer is cleared before the handle closes, so ofThisProgram() never returns a lock
    // that has been destroyed.
    if (s_program == this)
        s_program = nullptr;
#ifdef Q_OS_WIN
    const HANDLE h = reinterpret_cast<HANDLE>(m_handle);
    unlockHandle(h);
    CloseHandle(h);
#else
    ::close(int(m_handle));
#endif
}

bool InstallationLock::relock(Kind kind)
{
#ifdef Q_OS_WIN
    // Windows cannot turn one lock into the other: let go and take the
    // other, and take the shared one back when that fails.
    const HANDLE h = reinterpret_cast<HANDLE>(m_handle);
    unlockHandle(h);
    if (lockHandle(h, kind)) {
        m_kind = kind;
        return true;
    }
    // m_kind still holds the old kind, since it changes only after a successful lock.
    lockHandle(h, m_kind);
    return false;
#else
    // A conversion that is refused may have dropped the lock it had: take
    // that one again.
    const auto operation = [](Kind k) {
        return (k == Kind::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
    };
    if (::flock(int(m_handle), operation(kind)) != 0) {
        ::flock(int(m_handle), operation(m_kind));
        return false;
    }
    m_kind = kind;
    return true;
#endif
}

bool InstallationLock::tryAlone()
{
    // Short-circuit: a lock that is already exclusive returns true without being touched.
    return m_kind == Kind::Exclusive || relock(Kind::Exclusive);
}

void InstallationLock::share()
{
    if (m_kind == Kind::Exclusive)
        relock(Kind::Shared);
}

InstallationLock* InstallationLock::ofThisProgram()
{
    return s_program;
}

void InstallationLock::setOfThisProgram(InstallationLock* lock)
{
    s_program = lock;
}

} // namespace nopalia::data
