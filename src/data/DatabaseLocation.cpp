#include "data/DatabaseLocation.h"

#include "data/DbError.h"
#include "data/PgConnection.h"
#include "data/SqliteConnection.h"

#include <QFileInfo>
#include <QUrl>

namespace nopalia::data {

namespace {
const QString PgScheme = QStringLiteral("postgresql://");
}

DatabaseLocation DatabaseLocation::resolve(const QString& place, const QString& fileName)
{
    DatabaseLocation loc;
    const QString line = place.trimmed();
    if (line.startsWith(PgScheme, Qt::CaseInsensitive)) {
        loc.m_engine = Engine::Postgres;
        const QUrl url(line);
        QString name = fileName;
        // Both endings are tried, ignoring case, so "NOPALIA_PuntoDeVenta.db" becomes the database
        // name "NOPALIA_PuntoDeVenta".
        for (const char* ending : {".db", ".mdb"})
            if (name.endsWith(QLatin1String(ending), Qt::CaseInsensitive))
                name.chop(qsizetype(qstrlen(ending)));
        loc.m_pg.host = url.host().isEmpty() ? QStringLiteral("localhost") : url.host();
        // A URL without a port gives 5432, the default PostgreSQL port.
        loc.m_pg.port = url.port(5432);
        loc.m_pg.user = url.userName();
        loc.m_pg.database = name;
        // The database name comes from fileName, not the URL, so a URL path such as "/ventas"
        // makes the line invalid, as do a missing user or a name that the chop left empty.
        loc.m_valid = url.isValid() && !loc.m_pg.user.isEmpty() && !name.isEmpty() &&
                      (url.path().isEmpty() || url.path() == u"/");
        if (!loc.m_valid)
            loc.m_error = QStringLiteral("Ubicación de PostgreSQL no válida: %1").arg(line);
    } else {
        loc.m_engine = Engine::Sqlite;
        // The folder keeps its trailing separator, so "C:\Datos\" + "x.db" gives "C:\Datos\x.db";
        // a line without one joins the name onto the folder's last component.
        loc.m_path = line + fileName;
        loc.m_valid = !line.isEmpty();
        if (!loc.m_valid)
            loc.m_error = QStringLiteral("No se indicó la carpeta de la base de datos");
    }
    return loc;
}

QString DatabaseLocation::description() const
{
    if (m_engine == Engine::Sqlite)
        return m_path;
    return QStringLiteral("postgresql://%1@%2:%3/%4")
        .arg(m_pg.user, m_pg.host)
        .arg(m_pg.port)
        .arg(m_pg.database);
}

PgTarget DatabaseLocation::pgWith(const DatabaseAccess& access) const
{
    // Only the TLS settings come from access; the password is passed beside the target, never
    // inside it.
    PgTarget target = m_pg;
    target.sslMode = access.sslMode;
    target.sslRootCert = access.sslRootCert;
    return target;
}

std::unique_ptr<Connection> DatabaseLocation::open(const DatabaseAccess& access) const
{
    if (!m_valid)
        throw DbError(m_error);
    if (m_engine == Engine::Sqlite)
        return std::make_unique<SqliteConnection>(m_path, SqliteConnection::Mode::OpenExisting);
    return std::make_unique<PgConnection>(pgWith(access), access.password);
}

std::unique_ptr<Connection> DatabaseLocation::create(const DatabaseAccess& access) const
{
    if (!m_valid)
        throw DbError(m_error);
    if (m_engine == Engine::Sqlite) {
        // An existing file is never overwritten or reused as a new database.
        if (QFileInfo::exists(m_path))
            throw DbError(QStringLiteral("Ya existe una base de datos en %1").arg(m_path));
        return std::make_unique<SqliteConnection>(m_path, SqliteConnection::Mode::Create);
    }
    // The server database is made first, then a connection is opened to it.
    PgConnection::createDatabase(pgWith(access), access.password);
    return std::make_unique<PgConnection>(pgWith(access), access.password);
}

bool DatabaseLocation::exists(const DatabaseAccess& access) const
{
    // An invalid location reports false instead of throwing.
    if (!m_valid)
        return false;
    if (m_engine == Engine::Sqlite)
        return QFileInfo::exists(m_path);
    return PgConnection::databaseExists(pgWith(access), access.password);
}

} // namespace nopalia::data
