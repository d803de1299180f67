/*
 * Sets aside the product triggers for the length of one bulk write and later brings them back. The
 * constructor records only what it touched: on SQLite the listed triggers that exist, on
 * PostgreSQL those present and enabled. restore lays exactly those again, then refills the derived
 * tables.
 */
#include "data/BulkCatalogueWrite.h"

#include "data/Connection.h"
#include "data/MerchandiseValue.h"
#include "data/Schema.h"

namespace nopalia::data {

const QStringList BulkCatalogueWrite::SqliteTriggers = {
    QStringLiteral("tr_productos_nombre_alta"),    QStringLiteral("tr_productos_nombre_cambio"),
    QStringLiteral("tr_productos_nombre_baja"),    QStringLiteral("tr_productos_codigos_alta"),
    QStringLiteral("tr_productos_codigos_cambio"), QStringLiteral("tr_productos_codigos_baja"),
    QStringLiteral("tr_productos_palabras_alta"),  QStringLiteral("tr_productos_palabras_cambio"),
    QStringLiteral("tr_productos_palabras_baja"),  QStringLiteral("tr_valor_producto_alta"),
    QStringLiteral("tr_valor_producto_cambio"),    QStringLiteral("tr_valor_producto_baja"),
};
const QStringList BulkCatalogueWrite::PostgresTriggers = {
    QStringLiteral("tr_productos_palabras"),
    QStringLiteral("tr_valor_producto_alta_baja"),
    QStringLiteral("tr_valor_producto_cambio"),
};

BulkCatalogueWrite::BulkCatalogueWrite(Connection& db) : m_db(db)
{
    // SQLite cannot disable a trigger, so each one is dropped and its statement is kept.
    if (db.engine() == Engine::Sqlite) {
        for (const QString& name : SqliteTriggers) {
            const Rows found = db.query(QStringLiteral("SELECT sql FROM sqlite_master WHERE "
                                                       "type = 'trigger' AND name = ?"),
                                        {name});
            if (found.isEmpty())
                continue;
            // The statement as the schema laid it, to lay it again unchanged.
            m_dropped.append({name, found.first().text("sql")});
            db.execScript(QStringLiteral("DROP TRIGGER %1").arg(name));
        }
        return;
    }
    for (const QString& name : PostgresTriggers) {
        // Triggers already disabled ('D') are skipped, so restore never enables one it did not
        // disable.
        if (db.query(QStringLiteral("SELECT 1 FROM pg_trigger WHERE tgrelid = "
                                    "to_regclass('tbl_app_productos') AND tgname = ? AND "
                                    "NOT tgisinternal AND tgenabled <> 'D'"),
                     {name})
                .isEmpty())
            continue;
        db.execScript(QStringLiteral("ALTER TABLE Tbl_App_Productos DISABLE TRIGGER %1").arg(name));
        m_disabled << name;
    }
}

void BulkCatalogueWrite::restore()
{
    // A second call would lay the dropped triggers again and fail, so it returns early.
    if (m_restored)
        return;
    m_restored = true;
    for (const auto& [name, sql] : std::as_const(m_dropped))
        m_db.execScript(sql);
    for (const QString& name : std::as_const(m_disabled))
        m_db.execScript(
            QStringLiteral("ALTER TABLE Tbl_App_Productos ENABLE TRIGGER %1").arg(name));
    // The refills run after the triggers are back, so rows written from here on are kept up again
    // row by row.
    Schema::refillProductNameSearch(m_db);
    Schema::refillProductCodeSearch(m_db);
    Schema::refillProductWords(m_db);
    MerchandiseValue::rebuild(m_db);
}

bool BulkCatalogueWrite::worthIt(qint64 rows, qint64 catalogue)
{
    // A quarter or more of the catalogue: 250 rows over 1,000 gives 1,000 ≥ 1,000, which is true;
    // 249 gives 996, which is false.
    return rows * 4 >= catalogue;
}

} // namespace nopalia::data
