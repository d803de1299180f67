#include "app/InitDatabase.h"

#include "app/DemoShop.h"
#include "core/LocalFiles.h"
#include "data/DatabaseLocation.h"
#include "data/DbError.h"
#include "data/ProgramFolder.h"
#include "reports/ShippedTemplates.h"

#include <QDir>
#include <QFile>

namespace nopalia::app {

namespace {

std::unique_ptr<data::Connection> newDatabase(const QString& location,
                                              const data::DatabaseAccess& databasePassword)
{
    const auto where = data::DatabaseLocation::resolve(location);
    if (where.engine() == data::Engine::Sqlite && !location.trimmed().isEmpty()) {
        const QString folder = location.trimmed();
        if (!QDir(folder).exists() && !core::LocalFiles::makePrivateFolder(folder))
            throw data::DbError(QStringLiteral("No se pudo crear la carpeta %1").arg(folder));
    }
    return where.create(databasePassword);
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
