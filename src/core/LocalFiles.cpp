/*
 * Reads bounded regular files and keeps named paths inside a folder. On Unix, readRegular checks
 * the path with stat, opens it without blocking, checks the open descriptor again with fstat, and
 * then reads into a growing buffer up to one byte past the limit. That extra byte catches a file
 * that grew after it was first checked. Qt resource paths, and every path on other platforms, go
 * through readThroughQt with the same checks done through QFileInfo. inside() normalizes
 * separators, refuses "..", and compares canonical paths so that a link cannot lead out of the
 * folder.
 */
#include "core/LocalFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace nopalia::core::LocalFiles {

namespace {

QString tooLarge(const QString& path, qint64 maxBytes)
{
    // A limit under a megabyte is told in kilobytes, never as "0 MB".
    constexpr qint64 Mb = 1024 * 1024;
    // Examples: 20*1024*1024 gives "20 MB"; 1536*1024 is not a whole number of megabytes and gives
    // "1536 KB"; 500 gives "500 bytes".
    const QString limit = maxBytes >= Mb && maxBytes % Mb == 0
                              ? QStringLiteral("%1 MB").arg(maxBytes / Mb)
                          : maxBytes >= 1024 ? QStringLiteral("%1 KB").arg(maxBytes / 1024)
                                             : QStringLiteral("%1 bytes").arg(maxBytes);
    return QStringLiteral("El archivo %1 es demasiado grande (más de %2)").arg(path, limit);
}

QString notRegular(const QString& path)
{
    return QStringLiteral("%1 no es un archivo normal").arg(path);
}

// Backslashes have already been turned into '/', so a drive path such as C:/ counts as absolute
// alongside a leading '/'.
bool isAbsolute(const QString& path)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:/"));
    return path.startsWith(u'/') || drive.match(path).hasMatch();
}

// The trailing '/' keeps a sibling such as /data/shop2 from passing as inside /data/shop, and the
// size check refuses the folder itself.
bool within(const QString& folder, const QString& path)
{
    const QString base = folder.endsWith(u'/') ? folder : folder + u'/';
    return path.startsWith(base) && path.size() > base.size();
}

Read readThroughQt(const QString& path, qint64 maxBytes, bool* missing)
{
    Read result;
    const QFileInfo info(path);
    if (!info.exists()) {
        if (missing != nullptr)
            *missing = true;
        result.error = QStringLiteral("No existe el archivo %1").arg(path);
        return result;
    }
    if (!info.isFile()) {
        result.error = notRegular(path);
        return result;
    }
    if (info.size() > maxBytes) {
        result.error = tooLarge(path, maxBytes);
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("No se pudo leer %1: %2").arg(path, file.errorString());
        return result;
    }
    // Reading one byte past the limit catches a file that is larger than the size QFileInfo
    // reported.
    result.data = file.read(maxBytes + 1);
    if (result.data.size() > maxBytes) {
        result.data.clear();
        result.error = tooLarge(path, maxBytes);
    }
    return result;
}

} // namespace

Read readRegular(const QString& path, qint64 maxBytes, bool* missing)
{
    Read result;
    if (missing != nullptr)
        *missing = false;
#ifdef Q_OS_UNIX
    // The program's own resources are no pipe nor device.
    if (path.startsWith(u':'))
        return readThroughQt(path, maxBytes, missing);
    const QByteArray name = QFile::encodeName(path);
    struct stat st
    {};
    if (::stat(name.constData(), &st) != 0) {
        // Only a missing entry or a missing directory on the way counts as missing; other
        // failures, such as a denied permission, report the error with missing left false.
        if (missing != nullptr)
            *missing = errno == ENOENT || errno == ENOTDIR;
        result.error = QStringLiteral("No se pudo leer %1: %2")
                           .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        result.error = notRegular(path);
        return result;
    }
    if (st.st_size > maxBytes) {
        result.error = tooLarge(path, maxBytes);
        return result;
    }
    // O_NONBLOCK keeps open from waiting on a FIFO swapped in after the stat, O_CLOEXEC keeps the
    // descriptor out of child processes, and O_NOCTTY stops a terminal from becoming the
    // controlling terminal.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        result.error = QStringLiteral("No se pudo leer %1: %2")
                           .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return result;
    }
    // The file may have been replaced between the look and the open.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        result.error = notRegular(path);
        return result;
    }
    QByteArray data;
    // The stat size plus one byte: a file that has grown fills the buffer and sets off the growth
    // or the limit check. An empty file gets a one-byte buffer and ends on the first zero-length
    // read.
    data.resize(qsizetype(qMin<qint64>(st.st_size, maxBytes) + 1));
    qint64 total = 0;
    while (total < qint64(data.size())) {
        const ssize_t n = ::read(fd, data.data() + total, size_t(qint64(data.size()) - total));
        // A read interrupted by a signal is retried rather than reported.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            result.error = QStringLiteral("No se pudo leer %1: %2")
                               .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
            ::close(fd);
            return result;
        }
        if (n == 0)
            break;
        total += n;
        if (total > maxBytes) {
            ::close(fd);
            result.error = tooLarge(path, maxBytes);
            return result;
        }
        // Doubling is capped at maxBytes+1, so the read that would cross the limit still has room
        // for the one extra byte that triggers the check above. Example: stat size 100 gives a
        // buffer of 101; if it fills, the buffer grows to 202 when the limit allows.
        if (total == qint64(data.size()))
            data.resize(qsizetype(qMin<qint64>(qint64(data.size()) * 2, maxBytes + 1)));
    }
    ::close(fd);
    // Cuts the buffer down to the bytes actually read.
    data.resize(qsizetype(total));
    result.data = std::move(data);
#else
    result = readThroughQt(path, maxBytes, missing);
#endif
    return result;
}

std::optional<QString> inside(const QString& folder, const QString& path)
{
    // Backslashes become '/' so a Windows-style path is checked the same way as a Unix one.
    const QString written = QString(path).replace(u'\\', u'/').trimmed();
    const QString base = QDir::cleanPath(QString(folder).replace(u'\\', u'/'));
    if (written.isEmpty() || base.isEmpty())
        return std::nullopt;
    QString candidate;
    if (isAbsolute(written)) {
        candidate = QDir::cleanPath(written);
    } else {
        // Any ".." part refuses a relative path outright, even one that would stay inside once
        // cleaned, such as a/../b. Absolute paths are cleaned instead and must then pass within().
        for (const QString& part : written.split(u'/'))
            if (part == u"..")
                return std::nullopt;
        candidate = QDir::cleanPath(base + u'/' + written);
    }
    if (!within(base, candidate))
        return std::nullopt;
    // A link inside the folder must not lead out of it.
    const QFileInfo info(candidate);
    // isSymLink also catches a dangling link, for which exists() is false. Its canonical path is
    // empty, so it is refused.
    if (info.exists() || info.isSymLink()) {
        const QString real = info.canonicalFilePath();
        // The folder is also canonicalized, so a folder reached through a link still compares
        // correctly with the resolved path.
        const QString realBase = QFileInfo(base).canonicalFilePath();
        if (real.isEmpty() || realBase.isEmpty() || !within(realBase, real))
            return std::nullopt;
    }
    // Gives back the cleaned path as written, not the link-resolved one.
    return candidate;
}

bool makePrivateFolder(const QString& folder)
{
    // True once the folder exists; whether the permission change took effect is not part of the
    // result.
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        return false;
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return true;
}

void makePrivateFile(const QString& path)
{
    // The result of the permission change is not checked, as in makePrivateFolder.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace nopalia::core::LocalFiles
