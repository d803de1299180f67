#pragma once

#include "installer/DesktopEntry.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace nopalia::installer {

// Lays the program folder from an installation medium and removes it again.
// Nothing is touched unless the medium is whole (every file its list names,
// as the list says it) and no program of the folder is open; the new files
// are copied beside the folder first and put in place together, so a copy
// that fails leaves the installation as it was. An installation over
// another keeps its database (upgraded in place), BaseDeDatos.ini and any
// template the shop edited (moved aside with the date); a clean start keeps
// the old database aside instead.
class Installation
{
public:
    struct Places
    {
        QString medium;        // the medium's root, with its trailing separator
        QString programFolder; // with its trailing separator
        ShortcutPlaces shortcuts;
    };

    // The four stages a person sees: checking, copying, putting the files
    // in place with the database, the launchers.
    static constexpr int Stages = 4;
    // Called as each stage starts, 1 to Stages, and with Stages + 1 at the
    // end, so a window can show the progress while the copying goes on.
    using Progress = std::function<void(int stage)>;

    enum class Data
    {
        Keep,       // the database found stays, brought up to date
        CleanStart, // the empty database replaces it; it is kept aside
    };

    struct Result
    {
        // Why nothing was installed (or why it was rolled back); empty on
        // success.
        QString failure;
        // Files of the medium that are absent or damaged (with the failure).
        QStringList missing;
        // Where the database found was kept: the copy before its upgrade,
        // or the whole database on a clean start. Empty when none.
        QString backup;
        bool dataKept = false;
        // The folder the shop's edited templates were moved to; empty when
        // none was edited.
        QString editedTemplates;
        // What the schema upgrade says the administrator should know.
        QStringList notices;
        bool ok() const { return failure.isEmpty(); }
    };

    static const QString ProgramOpen;

    explicit Installation(Places places);

    // Whether the program folder holds a database (an installation to keep).
    bool hasDatabase() const;
    // The medium's files that are absent or do not match its list; the
    // list itself when it is missing.
    QStringList checkMedium() const;

    Result install(Data data = Data::Keep, const Progress& progress = {});
    // Deletes what install lays and the folders left empty; a folder that
    // still holds anything (pictures, company databases, backups) stays.
    // The refusal while a program of the folder is open; empty when done.
    QString uninstall();

    // "NOPALIA_PuntoDeVenta.db.YYYYMMDD-HHMMSS.bak" beside the database.
    static QString backupPath(const QString& database, const QDateTime& when);
    // "Reportes/Editadas-YYYYMMDD-HHMMSS/"
    static QString editedTemplatesFolder(const QDateTime& when);

    const Places& places() const { return m_places; }

private:
    Places m_places;
};

} // namespace nopalia::installer
