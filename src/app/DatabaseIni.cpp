/*
 * Reads and writes the first line of the database location file. read loads the file through
 * readRegular with a 64 KiB limit, keeps the text up to the first newline, trims it and drops a
 * leading byte-order mark. readPlace returns just that text. writePlace goes through QSaveFile, so
 * the old file stays until commit succeeds, and afterwards restricts permissions to the owner.
 */
#include "app/DatabaseIni.h"

#include "core/LocalFiles.h"
#include "data/DbError.h"

#include <QFile>
#include <QSaveFile>

namespace nopalia::app::DatabaseIni {

Line1 read(const QString& iniPath)
{
    Line1 line;
    const core::LocalFiles::Read file =
        core::LocalFiles::readRegular(iniPath, 64 * 1024, &line.missing);
    if (!file.ok()) {
        // A missing file gets its own message; any other failure keeps readRegular's error text.
        line.error = line.missing ? QStringLiteral("No existe %1").arg(iniPath) : file.error;
        return line;
    }
    const qsizetype end = file.data.indexOf('\n');
    // Example: "/srv/datos/\r\nrest" is cut at the \n, and trimmed() removes the \r, giving
    // "/srv/datos/". A file without a newline is taken whole.
    line.place = QString::fromUtf8(end < 0 ? file.data : file.data.left(end)).trimmed();
    // A file saved by Notepad may start with a byte-order mark.
    if (line.place.startsWith(QChar(0xFEFF)))
        line.place = line.place.mid(1).trimmed();
    if (line.place.isEmpty())
        line.error = QStringLiteral("%1 está vacío").arg(iniPath);
    return line;
}

QString readPlace(const QString& iniPath)
{
    return read(iniPath).place;
}

void writePlace(const QString& iniPath, const QString& place)
{
    QSaveFile file(iniPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        throw data::DbError(file.errorString() + QStringLiteral(": ") + iniPath);
    file.write(place.toUtf8() + '\n');
    if (!file.commit())
        throw data::DbError(file.errorString() + QStringLiteral(": ") + iniPath);
    // Set after commit, since commit replaces the file; the result of the call is not checked.
    QFile::setPermissions(iniPath, QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace nopalia::app::DatabaseIni
