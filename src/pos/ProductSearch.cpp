/*
 * Picks the engine's ProductSearch for a connection, and gives engines a count that stops at a
 * bound.
 */
#include "pos/ProductSearch.h"

#include "pos/PgProductSearch.h"
#include "pos/SqliteProductSearch.h"

namespace nopalia::pos {

const ProductSearch& ProductSearch::of(const data::Connection& db)
{
    // These statics are built on the first call and shared by every caller, so the returned
    // reference stays valid.
    static const SqliteProductSearch sqlite;
    static const PgProductSearch postgres;
    if (db.engine() == data::Engine::Sqlite)
        return sqlite;
    return postgres;
}

qint64 ProductSearch::countUpTo(data::Connection& db, const QString& rows,
                                const data::Params& params, qint64 bound)
{
    // The inner limit caps the count: with bound 10000, a list of 50000 rows counts as 10000.
    return db
        .scalar(QStringLiteral("select count(*) from (%1 limit %2) c").arg(rows).arg(bound), params)
        .toLongLong();
}

} // namespace nopalia::pos
