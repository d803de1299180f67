#include "app/Startup.h"

#include "app/BusinessDatabase.h"
#include "app/UpdaterLauncher.h"
#include "data/DatabaseLocation.h"
#include "data/DbError.h"
#include "data/ProgramFolder.h"
#include "data/Workstation.h"

namespace nopalia::app {

const QString Startup::ConfigurationAccessFailed =
    QStringLiteral("No ha sido posible accesar la base de datos de configuración, por favor checa "
                   "la configuración de red, gracias");

Startup::Startup(data::Workstation& workstation, BusinessDatabase& business,
                 UpdaterLauncher& updater, QObject* parent)
    : QObject(parent), m_workstation(workstation), m_business(business), m_updater(updater)
{
    m_timer.setInterval(UpdaterIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { m_updater.launch(); });
}

void Startup::decideUpdater(const QString& valor)
{
    if (valor != u"1")
        return;
    m_updater.launch();
    m_timer.start();
}

QStringList Startup::run()
{
    QStringList messages;
    m_workstation.setDatabasePassword(
        data::DeploymentSettings::load(m_workstation.CarpetaSistema()).databasePassword);

    const bool business = m_business.repointDefault();
    if (!business)
        messages << BusinessDatabase::AccessFailed;

    m_workstation.setCnn2(nullptr);
    bool configuration = false;
    try {
        const auto where = data::DatabaseLocation::resolve(
            m_workstation.CarpetaSistema(),
            QString::fromLatin1(data::DatabaseLocation::BusinessFile));
        if (where.engine() == data::Engine::Sqlite) {
            m_workstation.setCnn2(where.open(m_workstation.databasePassword()));
            configuration = true;
        }
    } catch (const data::DbError&) {
    }
    if (!configuration)
        messages << ConfigurationAccessFailed;

    // A connection already reported as unreachable is not reported again;
    // a bad value stops the read with the database's own message.
    try {
        if (business)
            m_workstation.settings().loadBusiness([this](const QString& v) { decideUpdater(v); });
        if (configuration)
            m_workstation.settings().loadWorkstation();
    } catch (const data::DbError& e) {
        messages << e.message();
    }
    return messages;
}

} // namespace nopalia::app
