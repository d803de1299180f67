/*
 * Decides whether a program folder needs the first-start window, and carries out what that window
 * asks. check and lacksAdministrator look at BaseDeDatos.ini and the database it names or that
 * lies beside it. refusal validates the typed fields. normalisedPlace turns the typed place into
 * the text that is stored. perform creates the folder, the business database, the workstation's
 * own database and the templates, and writes the ini last. perform reports failure by throwing
 * DbError, while lacksAdministrator catches DbError and answers false.
 */
#include "app/FirstRun.h"

#include "app/DatabaseIni.h"
#include "app/InitDatabase.h"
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

const QString FirstRun::EmptyUser = QStringLiteral("Por favor captura el nombre del usuario");
const QString FirstRun::EmptyPassword = QStringLiteral("Por favor captura la contraseña");
const QString FirstRun::PasswordMismatch =
    QStringLiteral("Las contraseñas no coinciden, por favor escríbelas de nuevo");
const QString FirstRun::EmptyPlace =
    QStringLiteral("Por favor captura la ubicación de la base de datos");

namespace {

// Appends the native separator unless the folder already ends in '/' or '\'. "C:/Tienda" becomes
// "C:/Tienda" plus the separator, and "C:/Tienda/" is returned as it is.
QString withSeparator(const QString& folder)
{
    if (folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder;
    return folder + QDir::separator();
}

// cleanPath drops trailing separators and "./" parts, so "/opt/tienda/" and "/opt/tienda/./"
// compare equal. The comparison is exact, including letter case.
bool samePlace(const QString& a, const QString& b)
{
    return QDir::cleanPath(a) == QDir::cleanPath(b);
}

// Plain concatenation, so `folder` must already end in a separator.
QString businessFile(const QString& folder)
{
    return folder + QLatin1String(data::DatabaseLocation::BusinessFile);
}

} // namespace

QString FirstRun::iniPath(const QString& programFolder)
{
    return programFolder + QLatin1String(DatabaseIni::FileName);
}

FirstRun::State FirstRun::check(const QString& programFolder)
{
    // A program folder that does not exist yet always needs setup.
    if (!QFileInfo(programFolder).isDir())
        return State::NeedsSetup;
    const bool localDatabase = QFileInfo::exists(businessFile(programFolder));
    const DatabaseIni::Line1 line = DatabaseIni::read(iniPath(programFolder));
    if (line.missing)
        return localDatabase ? State::Installed : State::NeedsSetup;
    // A relative place ("./", as a medium lays it) is the program folder's
    // own when the program runs there.
    QString place = line.place.trimmed();
    if (!place.isEmpty() && QDir::isRelativePath(place) &&
        data::DatabaseLocation::resolve(place).engine() == data::Engine::Sqlite)
        place = QDir(programFolder).filePath(place);
    // Any other place belongs to the start-up, which says what is wrong with it.
    if (!place.isEmpty() && samePlace(place, programFolder) && !localDatabase)
        return State::NeedsSetup;
    // An ini naming "./" in a folder with no business file reaches NeedsSetup above; the same ini
    // beside the file lands here.
    return State::Installed;
}

QString FirstRun::businessPlace(const QString& workingFolder)
{
    const QString place =
        DatabaseIni::readPlace(QDir(workingFolder).filePath(QLatin1String(DatabaseIni::FileName)))
            .trimmed();
    // Postgres places and absolute paths are returned as read. A relative folder is joined to the
    // working folder, so "datos" read from "/w" gives "/w/datos/".
    if (place.isEmpty() ||
        data::DatabaseLocation::resolve(place).engine() == data::Engine::Postgres ||
        !QDir::isRelativePath(place))
        return place;
    return withSeparator(QDir::cleanPath(QDir(workingFolder).filePath(place)));
}

bool FirstRun::lacksAdministrator(const QString& programFolder, const QString& workingFolder)
{
    const QString place = businessPlace(workingFolder);
    // No place named means nothing to check, so the answer is false.
    if (place.isEmpty())
        return false;
    try {
        const data::DeploymentSettings deployment = data::DeploymentSettings::load(programFolder);
        if (!deployment.error.isEmpty())
            return false;
        const auto where = data::DatabaseLocation::resolve(place);
        if (!where.exists(deployment.access()))
            return false;
        auto db = where.open(deployment.access());
        // A database whose schema version is 0 has not been laid out, so its missing users do not
        // count as a missing administrator.
        return data::Schema::version(*db) > 0 && !data::Schema::hasUsers(*db);
    } catch (const data::DbError&) {
        return false;
    }
}

QString FirstRun::normalisedPlace(const FirstRunRequest& request)
{
    const QString place = request.place.trimmed();
    // The program folder is returned unchanged, so it already carries its trailing separator.
    if (place.isEmpty())
        return request.programFolder;
    // Postgres connection text gets no separator.
    if (data::DatabaseLocation::resolve(place).engine() == data::Engine::Postgres)
        return place;
    return withSeparator(place);
}

std::optional<QString> FirstRun::refusal(const FirstRunRequest& request)
{
    if (request.user.trimmed().isEmpty())
        return EmptyUser;
    if (request.password.isEmpty())
        return EmptyPassword;
    if (request.password != request.confirmation)
        return PasswordMismatch;
    if (normalisedPlace(request).isEmpty())
        return EmptyPlace;
    return std::nullopt;
}

void FirstRun::perform(const FirstRunRequest& request)
{
    // The validation is repeated here, so a caller that skipped refusal still gets the message,
    // thrown as a DbError.
    if (auto refused = refusal(request))
        throw data::DbError(*refused);
    const QString folder = request.programFolder;
    // Opens request.place as typed, not normalised, and only adds the user. Neither templates nor
    // the ini are written on this path.
    if (request.administratorOnly) {
        const data::DeploymentSettings deployment = data::DeploymentSettings::load(folder);
        if (!deployment.error.isEmpty())
            throw data::DbError(deployment.error);
        auto db = data::DatabaseLocation::resolve(request.place).open(deployment.access());
        data::Schema::addFirstUser(
            *db, {request.user.trimmed(), request.fullName.trimmed(), request.password});
        return;
    }
    // The folder is created owner-only, and only when it is missing.
    if (!QFileInfo(folder).isDir() && !core::LocalFiles::makePrivateFolder(folder))
        throw data::DbError(QStringLiteral("No se pudo crear la carpeta %1").arg(folder));
    const data::DeploymentSettings deployment = data::DeploymentSettings::load(folder);
    if (!deployment.error.isEmpty())
        throw data::DbError(deployment.error);
    const data::DatabaseAccess password = deployment.access();
    const data::FirstUser user{request.user.trimmed(), request.fullName.trimmed(),
                               request.password};
    const QString place = normalisedPlace(request);
    const auto business = data::DatabaseLocation::resolve(place);
    // An existing business database is reused as it is, so `demo` only takes effect for a new one.
    if (!business.exists(password))
        createBusinessDatabase(place, user, request.demo, password);
    // The workstation's printing settings always live in the program folder.
    if (!QFileInfo::exists(businessFile(folder)))
        createBusinessDatabase(folder, user, false, password);
    layTemplates(folder);
    DatabaseIni::writePlace(iniPath(folder), place);
}

} // namespace nopalia::app
