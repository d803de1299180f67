/*
 * Sets the product search tables aside for a bulk write. The constructor finds the triggers that
 * keep these tables and are live now, stops them and records what it stopped. restore() undoes
 * exactly that and refills only the tables whose upkeep was stopped. On SQLite each trigger's own
 * CREATE statement is saved before the trigger is dropped; on PostgreSQL the single word-index
 * trigger is disabled.
 */
#include "data/SearchTablesAside.h"

#include "data/Connection.h"
#include "data/Schema.h"

namespace nopalia::data {

const QStringList SearchTablesAside::SqliteTriggers = {
    QStringLiteral("tr_productos_nombre_alta"),    QStringLiteral("tr_productos_nombre_cambio"),
    QStringLiteral("tr_productos_nombre_baja"),    QStringLiteral("tr_productos_codigos_alta"),
    QStringLiteral("tr_productos_codigos_cambio"), QStringLiteral("tr_productos_codigos_baja"),
    QStringLiteral("tr_productos_palabras_alta"),  QStringLiteral("tr_productos_palabras_cambio"),
    QStringLiteral("tr_productos_palabras_baja"),
};
const QString SearchTablesAside::PostgresTrigger = QStringLiteral("tr_productos_palabras");

SearchTablesAside::SearchTablesAside(Connection& db) : m_db(db)
{
    // SQLite has no way to disable a trigger, so each one is dropped and later recreated from its
    // saved text.
    if (db.engine() == Engine::Sqlite) {
        for (const QString& name : SqliteTriggers) {
            const Rows found = db.query(QStringLiteral("SELECT sql FROM sqlite_master WHERE "
                                                       "type = 'trigger' AND name = ?"),
                                        {name});
            // A trigger that is not there (a database not yet upgraded, or a SQLite without FTS5)
            // is skipped, so restore() never lays a trigger the database did not have.
            if (found.isEmpty())
                continue;
            // The statement as the schema laid it, to lay it again unchanged.
            m_dropped.append({name, found.first().text("sql")});
            db.execScript(QStringLiteral("DROP TRIGGER %1").arg(name));
        }
        return;
    }
    // Only a trigger that exists and is enabled is disabled; in any other case m_disabled stays
    // false and restore() leaves the trigger as it found it.
    if (!db.query(QStringLiteral("SELECT 1 FROM pg_trigger WHERE tgrelid = "
                                 "to_regclass('tbl_app_productos') AND tgname = ? AND "
                                 "NOT tgisinternal AND tgenabled <> 'D'"),
                  {PostgresTrigger})
             .isEmpty()) {
        db.execScript(QStringLiteral("ALTER TABLE Tbl_App_Productos DISABLE TRIGGER %1")
                          .arg(PostgresTrigger));
        m_disabled = true;
    }
}

void SearchTablesAside::restore()
{
    // A second call returns at once, so the triggers are not laid twice.
    if (m_restored)
        return;
    m_restored = true;
    for (const auto& [name, sql] : std::as_const(m_dropped))
        m_db.execScript(sql);
    if (m_disabled)
        m_db.execScript(
            QStringLiteral("ALTER TABLE Tbl_App_Productos ENABLE TRIGGER %1").arg(PostgresTrigger));
    // Only the SQLite triggers keep the name and code tables, so those tables are refilled only
    // when something was dropped.
    if (!m_dropped.isEmpty()) {
        Schema::refillProductNameSearch(m_db);
        Schema::refillProductCodeSearch(m_db);
    }
    // The word index is kept by triggers on both engines, so it is refilled whenever either kind
    // of upkeep was stopped.
    if (!m_dropped.isEmpty() || m_disabled)
        Schema::refillProductWords(m_db);
}

bool SearchTablesAside::worthIt(qint64 rows, qint64 catalogue)
{
    // This is true from a quarter of the catalogue upward: 250 rows of 1000 gives 1000 >= 1000,
    // which is true; 249 rows gives 996, which is false.
    return rows * 4 >= catalogue;
}

} // namespace nopalia::data
