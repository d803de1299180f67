/*
 * Runs the start-up sequence and turns every failure into a message instead of stopping. It reads
 * the deployment settings from the system folder, seals a password stored in clear, and hands the
 * database access to the workstation. It then repoints the business database, opens and upgrades
 * the configuration database, and loads the settings from whichever of the two connected. Messages
 * come back in the order they happened. Administrator notices are kept apart in m_notices. The
 * updater is decided by a callback while the business settings load, and a repeating timer
 * launches it again later.
 */
#include "app/Startup.h"

#include "app/BusinessDatabase.h"
#include "app/UpdaterLauncher.h"
#include "data/DatabaseLocation.h"
#include "data/DbError.h"
#include "data/EngineError.h"
#include "data/ProgramFolder.h"
#include "data/Schema.h"
#include "data/Workstation.h"

#include <QFileInfo>

namespace nopalia::app {

// Used when the engine error's kind is Other (see run()); every other kind gets
// ConfigurationProblem.
const QString Startup::ConfigurationAccessFailed =
    QStringLiteral("No ha sido posible accesar la base de datos de configuración, por favor checa "
                   "la configuración de red, gracias");
const QString Startup::ConfigurationProblem =
    QStringLiteral("No ha sido posible usar la base de datos de configuración de este equipo");

Startup::Startup(data::Workstation& workstation, BusinessDatabase& business,
                 UpdaterLauncher& updater, QObject* parent)
    : QObject(parent), m_workstation(workstation), m_business(business), m_updater(updater)
{
    // 30 * 60 * 1000 = 1,800,000 ms between launches; only decideUpdater() starts the timer.
    m_timer.setInterval(UpdaterIntervalMs);
    // Each timeout launches the updater again; the timer is not single-shot, so this repeats while
    // it runs.
    connect(&m_timer, &QTimer::timeout, this, [this] { m_updater.launch(); });
}

void Startup::decideUpdater(const QString& valor)
{
    // Only the exact text "1" turns the updater on; "true", " 1" or an empty value leave it off.
    if (valor != u"1")
        return;
    // The first launch happens at once, and the timer only takes care of the repeats.
    m_updater.launch();
    m_timer.start();
}

QStringList Startup::run()
{
    QStringList messages;
    // Notices are cleared so that notices() describes only this run; messages start empty on every
    // call.
    m_notices.clear();
    const auto deployment = data::DeploymentSettings::load(m_workstation.CarpetaSistema());
    if (!deployment.error.isEmpty())
        messages << deployment.error;
    if (!deployment.warning.isEmpty())
        messages << deployment.warning;
    // The password is sealed only when the file loaded without error. A failure to seal adds a
    // message, and start-up goes on with the clear password.
    if (deployment.error.isEmpty() && deployment.passwordInClear) {
        // A password written in clear (by hand, or by an earlier version)
        // is sealed now; it keeps working meanwhile.
        try {
            data::DeploymentSettings::sealPassword(m_workstation.CarpetaSistema());
        } catch (const data::DbError& e) {
            messages << QStringLiteral("No se pudo cifrar la contraseña de la base de datos en "
                                       "nopalia.conf: %1")
                            .arg(e.message());
        }
    }
    // The access is stored before any database is opened, because the configuration open below
    // reads it back from the workstation.
    m_workstation.setDatabaseAccess(deployment.access());

    // A failed repoint only adds its message; the configuration database is still tried.
    const bool business = m_business.repointDefault();
    if (!business)
        messages << m_business.failureMessage();
    m_notices << m_business.notices();

    // Any earlier configuration connection is dropped first, so a failed open leaves none rather
    // than a stale one.
    m_workstation.setCnn2(nullptr);
    bool configuration = false;
    const auto where = data::DatabaseLocation::resolve(
        m_workstation.CarpetaSistema(), QString::fromLatin1(data::DatabaseLocation::BusinessFile));
    // On a single register both are one file: what was said of it is not
    // said again.
    const QString businessPath = m_business.defaultPath();
    // Needs a non-empty business path; both paths are compared in canonical form, so two spellings
    // of the same file count as one.
    const bool sameFile =
        !businessPath.isEmpty() &&
        QFileInfo(where.path()).canonicalFilePath() == QFileInfo(businessPath).canonicalFilePath();
    // The open is skipped only when the configuration database is the business file and that file
    // already failed, so the same failure is not reported twice.
    if (!(sameFile && !business)) {
        QString failure;
        try {
            auto connection = where.open(m_workstation.databaseAccess());
            m_notices << data::Schema::bringUpToDate(*connection);
            // The connection is handed over only after the schema upgrade succeeded; an exception
            // in the upgrade leaves the workstation without one.
            m_workstation.setCnn2(std::move(connection));
            configuration = true;
        } catch (const data::DbError& e) {
            // Kind Other is reported as an access failure (check the network); any other kind is
            // reported as a problem with this computer's configuration database.
            failure = data::kindOf(e) == data::EngineError::Kind::Other
                          ? BusinessDatabase::withReason(ConfigurationAccessFailed, e.message())
                          : BusinessDatabase::withReason(ConfigurationProblem, e.message());
        }
        if (!configuration)
            messages << failure;
    }

    // A connection already reported as unreachable is not reported again;
    // a bad value stops the read with the database's own message.
    try {
        // Business settings load only with a working business connection; each value of the
        // updater setting is passed to decideUpdater().
        if (business)
            m_workstation.settings().loadBusiness([this](const QString& v) { decideUpdater(v); });
        // One DbError ends both loads: if the business settings throw, the workstation settings
        // are not read either.
        if (configuration)
            m_workstation.settings().loadWorkstation();
    } catch (const data::DbError& e) {
        messages << e.message();
    }
    return messages;
}

} // namespace nopalia::app
