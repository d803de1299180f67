#pragma once

#include "installer/Installation.h"
#include "installer/MediumLayout.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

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

// The templates the built medium holds, in the order of the list.
inline QStringList templatesOnMedium(const QString& medium = builtMedium())
{
    QStringList present;
    for (const QString& name : installer::MediumLayout::templates())
        if (QFileInfo::exists(medium + "SetupFiles/Reportes/" + name))
            present << name;
    return present;
}

// Every file and folder under `root` with its size, time and contents, to
// prove that nothing changed.
inline QMap<QString, QByteArray> snapshot(const QString& root)
{
    QMap<QString, QByteArray> seen;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        QByteArray state = QByteArray::number(info.size()) + ' ' +
                           QByteArray::number(info.lastModified().toMSecsSinceEpoch()) + ' ' +
                           QByteArray::number(int(info.permissions()));
        if (info.isFile()) {
            QFile f(path);
            if (f.open(QIODevice::ReadOnly))
                state +=
                    ' ' + QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex();
        }
        seen.insert(QDir(root).relativeFilePath(path), state);
    }
    return seen;
}

} // namespace nopalia::test
