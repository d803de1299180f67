#include "app/InitDatabase.h"

#include "app/DemoShop.h"
#include "core/LocalFiles.h"
#include "data/DatabaseLocation.h"
#include "data/DbError.h"
#include "data/ProgramFolder.h"
#include "data/Schema.h"
#include "reports/ShippedTemplates.h"

#include <QDir>
#include <QFile>

namespace nopalia::app {

namespace {

std::unique_ptr<data::Connection> newDatabase(const QString& location,
                                              const data::DatabaseAccess& databasePassword)
{
    QString place = location.trimmed();
    if (data::DatabaseLocation::resolve(place).engine() == data::Engine::Sqlite &&
        !place.isEmpty()) {
        if (!QDir(place).exists() && !core::LocalFiles::makePrivateFolder(place))
            throw data::DbError(QStringLiteral("No se pudo crear la carpeta %1").arg(place));
        // The place is a folder: the file goes inside it even when the
        // closing separator was left off.
        if (!place.endsWith(u'/') && !place.endsWith(u'\\'))
            place += u'/';
    }
    return data::DatabaseLocation::resolve(place).create(databasePassword);
}

} // namespace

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

void layTemplates(const QString& programFolder)
{
    if (!QDir(programFolder).exists() && !core::LocalFiles::makePrivateFolder(programFolder))
        throw data::DbError(QStringLiteral("No se pudo crear la carpeta %1").arg(programFolder));
    const reports::ShippedTemplates::Result laid =
        reports::ShippedTemplates::install(programFolder);
    if (!laid.ok())
        throw data::DbError(laid.error);
}

int initDatabase(const QString& location, const QString& adminUser, QTextStream& in,
                 QTextStream& err, bool demo)
{
    const QString password = in.readLine();
    if (adminUser.trimmed().isEmpty()) {
        err << "Falta el nombre del usuario administrador (--admin-user)\n";
        return 2;
    }
    if (password.isEmpty()) {
        err << "Falta la contraseña del administrador en la primera línea de la entrada\n";
        return 2;
    }
    try {
        const auto deployment = data::DeploymentSettings::load(data::programFolder());
        if (!deployment.error.isEmpty())
            throw data::DbError(deployment.error);
        createBusinessDatabase(location, {adminUser, adminUser, password}, demo,
                               deployment.access());
        layTemplates(data::programFolder());
    } catch (const data::DbError& e) {
        err << e.message() << '\n';
        return 1;
    }
    return 0;
}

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
