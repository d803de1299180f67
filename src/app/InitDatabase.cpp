/*
 * Sets up a business database from code or from the command line. newDatabase resolves a location
 * to its engine, makes a missing SQLite folder and creates the connection, on which Schema lays
 * either the full schema with a first user (plus the demo shop) or the bare schema. initDatabase
 * reads the administrator password from its input, loads the deployment settings from the program
 * folder, builds the database and lays the report templates. Only when the program folder has no
 * BaseDeDatos.ini does it give that folder its own database and write the ini pointing at the
 * location. Each DbError becomes exit code 1; missing arguments give 2.
 */
#include "app/InitDatabase.h"

#include "app/DatabaseIni.h"
#include "app/DemoShop.h"
#include "core/LocalFiles.h"
#include "data/DatabaseLocation.h"
#include "data/DbError.h"
#include "data/ProgramFolder.h"
#include "data/Schema.h"
#include "reports/ShippedTemplates.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace nopalia::app {

namespace {

// Line 1 of BaseDeDatos.ini for `location`: a folder gets its closing
// separator and an absolute path, so the program finds it from anywhere.
QString placeOf(const QString& location)
{
    // Resolving decides the engine: a Postgres location is written as typed, and any other is
    // treated as a folder path.
    QString place = location.trimmed();
    if (data::DatabaseLocation::resolve(place).engine() == data::Engine::Postgres)
        return place;
    // A relative path is taken against the current folder, so with the current folder at /srv,
    // "datos" becomes "/srv/datos/" and no longer depends on where the program later starts.
    place = QFileInfo(place).absoluteFilePath();
    if (!place.endsWith(u'/') && !place.endsWith(u'\\'))
        place += u'/';
    return place;
}

// Only a non-empty SQLite location is made into a folder first; an empty one or a server location
// goes straight to create.
std::unique_ptr<data::Connection> newDatabase(const QString& location,
                                              const data::DatabaseAccess& databasePassword)
{
    QString place = location.trimmed();
    if (data::DatabaseLocation::resolve(place).engine() == data::Engine::Sqlite &&
        !place.isEmpty()) {
        // makePrivateFolder is tried only when the folder is missing; its failure stops everything
        // before any database file exists.
        if (!QDir(place).exists() && !core::LocalFiles::makePrivateFolder(place))
            throw data::DbError(QStringLiteral("No se pudo crear la carpeta %1").arg(place));
        // The place is a folder: the file goes inside it even when the
        // closing separator was left off.
        if (!place.endsWith(u'/') && !place.endsWith(u'\\'))
            place += u'/';
    }
    // resolve runs again on the adjusted place, so the trailing separator reaches create along
    // with the deployment's database password.
    return data::DatabaseLocation::resolve(place).create(databasePassword);
}

} // namespace

// The schema and its first user are created before the demo shop fills the same connection; the
// connection is released when db goes out of scope.
void createBusinessDatabase(const QString& location, const data::FirstUser& user, bool demo,
                            const data::DatabaseAccess& databasePassword)
{
    auto db = newDatabase(location, databasePassword);
    data::Schema::create(*db, user);
    if (demo)
        fillDemoShop(*db);
}

void createEmptyDatabase(const QString& location, const data::DatabaseAccess& databasePassword)
{
    auto db = newDatabase(location, databasePassword);
    data::Schema::createEmpty(*db);
}

// The folder is made only when it is missing, and the install result's error text becomes the
// thrown DbError.
void layTemplates(const QString& programFolder)
{
    if (!QDir(programFolder).exists() && !core::LocalFiles::makePrivateFolder(programFolder))
        throw data::DbError(QStringLiteral("No se pudo crear la carpeta %1").arg(programFolder));
    const reports::ShippedTemplates::Result laid =
        reports::ShippedTemplates::install(programFolder);
    if (!laid.ok())
        throw data::DbError(laid.error);
}

// The password is read before the argument checks, so the first input line is consumed even when
// the administrator name is missing.
int initDatabase(const QString& location, const QString& adminUser, QTextStream& in,
                 QTextStream& err, bool demo, QTextStream* out)
{
    const QString password = in.readLine();
    // Both checks return 2 before anything is read from or written to disk.
    if (adminUser.trimmed().isEmpty()) {
        err << "Falta el nombre del usuario administrador (--admin-user)\n";
        return 2;
    }
    if (password.isEmpty()) {
        err << "Falta la contraseña del administrador en la primera línea de la entrada\n";
        return 2;
    }
    try {
        // Settings that fail to load stop the run before any database is made.
        const auto deployment = data::DeploymentSettings::load(data::programFolder());
        if (!deployment.error.isEmpty())
            throw data::DbError(deployment.error);
        // adminUser fills the first two fields of the first user.
        const data::FirstUser user{adminUser, adminUser, password};
        createBusinessDatabase(location, user, demo, deployment.access());
        const QString folder = data::programFolder();
        layTemplates(folder);
        const QString ini = folder + QLatin1String(DatabaseIni::FileName);
        // An existing ini is left untouched, so a rerun against another location neither re-points
        // the workstation nor creates the folder's own database.
        if (!QFileInfo::exists(ini)) {
            // The workstation's printing settings live in the program folder.
            if (!QFileInfo::exists(folder + QLatin1String(data::DatabaseLocation::BusinessFile)))
                createBusinessDatabase(folder, user, false, deployment.access());
            DatabaseIni::writePlace(ini, placeOf(location));
            if (out)
                *out << QStringLiteral("Se escribió %1 con la ubicación %2\n")
                            .arg(ini, placeOf(location));
        } else if (out) {
            *out << QStringLiteral("%1 ya existía y no se cambió\n").arg(ini);
        }
    } catch (const data::DbError& e) {
        // Every DbError from the settings, the creation or the templates ends here as one line on
        // err and exit code 1.
        err << e.message() << '\n';
        return 1;
    }
    return 0;
}

// Unlike initDatabase, reads no input, needs no user and lays nothing in the program folder.
int initEmptyDatabase(const QString& location, QTextStream& err)
{
    try {
        const auto deployment = data::DeploymentSettings::load(data::programFolder());
        if (!deployment.error.isEmpty())
            throw data::DbError(deployment.error);
        createEmptyDatabase(location, deployment.access());
    } catch (const data::DbError& e) {
        err << e.message() << '\n';
        return 1;
    }
    return 0;
}

} // namespace nopalia::app
