#pragma once

#include "installer/DesktopEntry.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace nopalia::installer {

// Lays the program folder from an installation medium and removes it again.
// Failures pass silently, as a person installing at a shop cannot act on
// each one; only a copy that was tried and failed is counted, and an
// existing business database is copied aside before the empty one
// replaces it.
class Installation
{
public:
    struct Places
    {
        QString medium;        // the medium's root, with its trailing separator
        QString programFolder; // with its trailing separator
        ShortcutPlaces shortcuts;
    };

    // The four stages a person sees: the folder, the database, the program
    // with its settings file, and the rest (shortcut, pictures, templates).
    static constexpr int Stages = 4;
    // Called as each stage starts, 1 to Stages, and with Stages + 1 at the
    // end, so a window can show the progress while the copying goes on.
    using Progress = std::function<void(int stage)>;

    struct Result
    {
        // Files that were on the medium but could not be laid.
        int failedCopies = 0;
        // Where the database found in the program folder was kept; empty
        // when there was none.
        QString backup;
        // Files the medium does not hold, passed over.
        QStringList missing;
    };

    explicit Installation(Places places);

    Result install(const Progress& progress = {});
    // Deletes what install lays and the folders left empty; a folder that
    // still holds anything (pictures, company databases, backups) stays.
    void uninstall();

    // "NOPALIA_PuntoDeVenta.db.YYYYMMDD-HHMMSS.bak" beside the database.
    static QString backupPath(const QString& database, const QDateTime& when);

    const Places& places() const { return m_places; }

private:
    void copyReplacing(const QString& source, const QString& target, Result& result);
    void layDatabase(Result& result);
    void layShortcuts(Result& result);
    void removeShortcuts();

    Places m_places;
};

} // namespace nopalia::installer
