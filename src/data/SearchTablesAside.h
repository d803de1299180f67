#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace nopalia::data {

class Connection;

// Sets the product search tables (the name and code trigram tables, the
// word index and its vocabulary) aside while a bulk write changes much of
// the catalogue, inside the caller's transaction: the triggers that keep
// them row by row are dropped (SQLite) or disabled (PostgreSQL), and
// restore() lays them again and refills the tables once from the products,
// before the caller commits. A rollback brings the triggers back with
// everything else, so a failed write leaves the tables as they were.
class SearchTablesAside
{
public:
    // Inside an open transaction of `db`.
    explicit SearchTablesAside(Connection& db);
    SearchTablesAside(const SearchTablesAside&) = delete;
    SearchTablesAside& operator=(const SearchTablesAside&) = delete;

    // Lays the triggers again and refills the tables; call before commit.
    void restore();

    // Whether writing `rows` products over a catalogue of `catalogue` is
    // better done with the tables aside: the refill reads the whole
    // catalogue, row-by-row upkeep only what is written.
    static bool worthIt(qint64 rows, qint64 catalogue);

    // The triggers that keep the search tables of the products.
    static const QStringList SqliteTriggers;
    static const QString PostgresTrigger;

private:
    Connection& m_db;
    QList<QPair<QString, QString>> m_dropped; // SQLite: name and statement
    bool m_disabled = false;                  // PostgreSQL
    bool m_restored = false;
};

} // namespace nopalia::data
