#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace nopalia::data {

class Connection;

// A write that changes much of the product catalogue at once (an import,
// a copy from another database), inside the caller's transaction. The
// triggers that keep the product search tables (the name and code trigram
// tables, the word index and its vocabulary) and the families' merchandise
// values row by row are set aside: dropped on SQLite, disabled on
// PostgreSQL. restore() lays them again, refills the search tables once
// from the products and recomputes the values, before the caller commits.
// A rollback brings the triggers back with everything else, so a failed
// write leaves every table as it was.
class BulkCatalogueWrite
{
public:
    // Inside an open transaction of `db`.
    explicit BulkCatalogueWrite(Connection& db);
    BulkCatalogueWrite(const BulkCatalogueWrite&) = delete;
    BulkCatalogueWrite& operator=(const BulkCatalogueWrite&) = delete;

    // Lays the triggers again, refills the search tables and recomputes
    // the merchandise values; call before commit.
    void restore();

    // Whether writing `rows` products over a catalogue of `catalogue` is
    // better done this way: the refill reads the whole catalogue,
    // row-by-row upkeep only what is written.
    static bool worthIt(qint64 rows, qint64 catalogue);

    // The triggers set aside.
    static const QStringList SqliteTriggers;
    static const QStringList PostgresTriggers;

private:
    Connection& m_db;
    QList<QPair<QString, QString>> m_dropped; // SQLite: name and statement
    QStringList m_disabled;                   // PostgreSQL
    bool m_restored = false;
};

} // namespace nopalia::data
