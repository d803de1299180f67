#include "app/InitDatabase.h"

#include "data/DatabaseLocation.h"
#include "data/DbError.h"
#include "data/ProgramFolder.h"
#include "data/Schema.h"

#include <QDir>

namespace nopalia::app {

int initDatabase(const QString& location, const QString& adminUser, QTextStream& in,
                 QTextStream& err)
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
    const auto where = data::DatabaseLocation::resolve(location);
    try {
        if (where.engine() == data::Engine::Sqlite && !location.trimmed().isEmpty())
            QDir().mkpath(location.trimmed());
        const auto deployment = data::DeploymentSettings::load(data::programFolder());
        auto db = where.create(deployment.databasePassword);
        data::Schema::create(*db, {adminUser, adminUser, password});
    } catch (const data::DbError& e) {
        err << e.message() << '\n';
        return 1;
    }
    return 0;
}

} // namespace nopalia::app
