/*
 * Lists the .fr3 templates built into the program's resources and copies them into two subfolders
 * of a program folder. The same full set goes to both folders; install stops at the first folder
 * it cannot make or file it cannot copy, and returns the count copied so far with that error.
 */
#include "reports/ShippedTemplates.h"

#include "core/LocalFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace nopalia::reports {

QStringList ShippedTemplates::names()
{
    // Only plain files are listed, sorted by name.
    return QDir(QString::fromLatin1(ResourceFolder))
        .entryList({QStringLiteral("*.fr3")}, QDir::Files, QDir::Name);
}

ShippedTemplates::Result ShippedTemplates::install(const QString& programFolder)
{
    Result result;
    const QStringList files = names();
    // A failure on "Reportes" returns before "RestoreReports" is tried.
    for (const char* sub : {"Reportes", "RestoreReports"}) {
        const QString folder = QDir(programFolder).filePath(QLatin1String(sub));
        if (!core::LocalFiles::makePrivateFolder(folder)) {
            result.error = QStringLiteral("No se pudo crear la carpeta %1").arg(folder);
            return result;
        }
        for (const QString& name : files) {
            const QString target = QDir(folder).filePath(name);
            // Existing files are neither overwritten nor counted.
            if (QFileInfo::exists(target))
                continue;
            if (!QFile::copy(QString::fromLatin1(ResourceFolder) + name, target)) {
                result.error = QStringLiteral("No se pudo copiar la plantilla %1").arg(target);
                return result;
            }
            // Copies from the program's resources come read-only; the
            // designer saves over them.
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
            // The count spans both folders, so a fresh install of three templates reports six.
            ++result.copied;
        }
    }
    return result;
}

} // namespace nopalia::reports
