/*
 * Opens a new connection of the same engine as the given one. A SQLite connection reopens its file
 * path. A PostgreSQL connection is rebuilt from the open libpq handle's host, port, user and
 * database. Any other engine, or a PostgreSQL connection with no handle, yields null.
 */
#include "data/ReaderConnection.h"

#include "data/DatabaseLocation.h"
#include "data/PgConnection.h"
#include "data/SqliteConnection.h"

#include <libpq-fe.h>

namespace nopalia::data {

std::shared_ptr<data::Connection> openReader(const data::Connection& connection,
                                             const data::DatabaseAccess& access)
{
    if (const auto* sqlite = dynamic_cast<const data::SqliteConnection*>(&connection))
        return std::make_unique<data::SqliteConnection>(sqlite->path());
    if (const auto* pg = dynamic_cast<const data::PgConnection*>(&connection)) {
        pg_conn* handle = pg->handle();
        if (!handle)
            return nullptr;
        data::PgTarget target;
        target.host = QString::fromUtf8(PQhost(handle));
        target.port = QString::fromLatin1(PQport(handle)).toInt();
        target.user = QString::fromUtf8(PQuser(handle));
        target.database = QString::fromUtf8(PQdb(handle));
        // The SSL settings and the password come from access, not from the existing handle.
        target.sslMode = access.sslMode;
        target.sslRootCert = access.sslRootCert;
        // A refusal by the server surfaces as the DbError thrown by the PgConnection constructor.
        return std::make_unique<data::PgConnection>(target, access.password);
    }
    return nullptr;
}

} // namespace nopalia::data
