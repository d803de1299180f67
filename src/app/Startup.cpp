#include "app/Startup.h"

#include "app/BusinessDatabase.h"
#include "app/UpdaterLauncher.h"
#include "data/DatabaseLocation.h"
#include "data/DbError.h"
#include "data/ProgramFolder.h"
#include "data/Schema.h"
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
    const auto deployment = data::DeploymentSettings::load(m_workstation.CarpetaSistema());
    if (!deployment.error.isEmpty())
        messages << deployment.error;
    if (!deployment.warning.isEmpty())
        messages << deployment.warning;
    m_workstation.setDatabaseAccess(deployment.access());

    const bool business = m_business.repointDefault();
    if (!business)
        messages << m_business.failureMessage();
    messages << m_business.notices();

    m_workstation.setCnn2(nullptr);
    bool configuration = false;
    QString reason;
    try {
        const auto where = data::DatabaseLocation::resolve(
            m_workstation.CarpetaSistema(),
            QString::fromLatin1(data::DatabaseLocation::BusinessFile));
        auto connection = where.open(m_workstation.databaseAccess());
        data::Schema::bringUpToDate(*connection);
        m_workstation.setCnn2(std::move(connection));
        configuration = true;
    } catch (const data::DbError& e) {
        reason = e.message();
    }
    if (!configuration)
        messages << BusinessDatabase::withReason(ConfigurationAccessFailed, reason);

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
