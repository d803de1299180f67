/*
 * Carries out the sign-in and change-of-user decisions against the workstation's current business
 * connection. enter first re-points that connection to the chosen company, when one was picked,
 * then waits as the throttle asks. It looks the user up by exact name and checks the password
 * hash. A failure is counted by the throttle and moves the connection back to the default
 * database; a success clears the count, upgrades an outdated hash and records the user id on the
 * workstation. changeUser does the same check for an id taken from users(), without touching
 * companies.
 */
#include "app/SignIn.h"

#include "app/BusinessDatabase.h"
#include "app/CompanyCreation.h"
#include "data/DbError.h"
#include "data/PasswordHash.h"
#include "data/Workstation.h"

namespace nopalia::app {

const QString SignIn::WrongUser =
    QStringLiteral("El usuario es incorrecto, por favor intenta de nuevo");
const QString SignIn::WrongPassword =
    QStringLiteral("El password es incorrecto, por favor intentalo de nuevo");
const QString SignIn::MissingPassword = QStringLiteral("Por favor captura el password");
const QString SignIn::WrongPasswordOnChange =
    QStringLiteral("El password es incorrecto, por favor intenta de nuevo");
const QString SignIn::PrincipalCompany = QStringLiteral("Principal");
const QString SignIn::BadCompanyDatabase =
    QStringLiteral("El nombre de la base de datos de la empresa no es válido: %1");

// m_ownThrottle is set only when no throttle is given, and it is declared before m_throttle, so
// the reference binds to an object that already exists.
SignIn::SignIn(data::Workstation& workstation, BusinessDatabase& business, SignInThrottle* throttle)
    : m_workstation(workstation), m_business(business),
      m_ownThrottle(throttle == nullptr ? std::make_unique<SignInThrottle>() : nullptr),
      m_throttle(throttle == nullptr ? *m_ownThrottle : *throttle)
{
    // The count lives in whichever business database is open at the attempt.
    m_throttle.setStore(
        [&ws = m_workstation]() -> data::Connection* { return ws.hasCnn() ? &ws.cnn() : nullptr; });
}

// A name that fails the check clears the connection, so the lookup in enter finds no user and the
// attempt ends as WrongUser.
bool SignIn::openCompany(const Company& company, SignInResult& result)
{
    // The row comes from a database other registers write to: only a name
    // that creating a company could have written reaches the location.
    if (company.baseDeDatos != m_business.defaultFile() &&
        !CompanyCreation::isCompanyFileName(company.baseDeDatos)) {
        m_workstation.setCnn(nullptr);
        result.messages << BusinessDatabase::withReason(
            BusinessDatabase::AccessFailed, BadCompanyDatabase.arg(company.baseDeDatos));
        return false;
    }
    // repoint switches the business connection to the company's database; on failure its own
    // message explains why.
    if (!m_business.repoint(company.baseDeDatos)) {
        result.messages << m_business.failureMessage();
        return false;
    }
    return true;
}

void SignIn::rehashIfNeeded(int id, const QString& stored, const QString& typed)
{
    // Only a stored value that needsRehash flags is rewritten.
    if (!data::PasswordHash::needsRehash(stored))
        return;
    try {
        // The where clause also matches the old stored value, so if another register changed the
        // password meanwhile, no row is touched.
        m_workstation.cnn().exec(
            QStringLiteral(
                "update tbl_app_usuarios set Password = ? where Id = ? and Password = ?"),
            {data::PasswordHash::hash(typed), id, stored});
    } catch (const data::DbError&) {
        // A read-only database still lets the user in; the next sign-in tries again.
    }
}

QList<Company> SignIn::companies() const
{
    QList<Company> list;
    try {
        for (const data::Row& row : m_workstation.cnn().query(
                 QStringLiteral("select * from Tbl_app_empresas order by Id")))
            list.append({row.text("Empresa"), row.text("BaseDeDatos")});
    } catch (const data::DbError&) {
        // Without a readable companies table the business database is the
        // only choice; a connection that is broken fails the sign-in itself.
    }
    return list;
}

// Called after every failed attempt, so a company chosen for that attempt does not stay open; if
// the return to the default fails, its message is added.
void SignIn::fallBackToDefault(SignInResult& result)
{
    if (!m_business.repointDefault())
        result.messages << m_business.failureMessage();
}

SignInResult SignIn::enter(const QString& usuario, const QString& password, bool listShown,
                           const std::optional<Company>& chosen)
{
    SignInResult result;
    // With the list shown and nothing picked, the caption gets " - Principal".
    if (listShown)
        result.captionSuffix =
            QStringLiteral(" - ") + (chosen ? chosen->empresa : PrincipalCompany);
    if (chosen) {
        // Only the company named exactly "Principal" may use Multiempresa; the field stays empty
        // when nothing was picked.
        result.multiempresaAllowed = chosen->empresa == PrincipalCompany;
        // The result is not checked: a failed opening leaves its message and the attempt goes on.
        openCompany(*chosen, result);
    }

    // The wait comes before any lookup and applies to unknown names too, so its length shows
    // nothing about whether a name exists.
    m_throttle.beforeAttempt(usuario);

    std::optional<data::Row> user;
    // With no database reached the user is simply not found.
    if (m_workstation.hasCnn())
        try {
            // The engine compares exactly; the check here keeps it so whatever
            // collation a database was given.
            for (const data::Row& row : m_workstation.cnn().query(
                     QStringLiteral("select * from tbl_app_usuarios where usuario = ? order by Id"),
                     {usuario}))
                if (row.text("Usuario") == usuario) {
                    user = row;
                    break;
                }
        } catch (const data::DbError& e) {
            // A query error is shown and then handled as a user not found.
            result.messages << e.message();
        }
    if (!user) {
        // As long as a wrong password of a real user, so names cannot be probed.
        data::PasswordHash::checkAgainstNothing(password);
        m_throttle.failed(usuario);
        result.outcome = SignInResult::Outcome::WrongUser;
        result.messages << WrongUser;
        fallBackToDefault(result);
        return result;
    }
    const QString stored = user->text("Password");
    // A wrong password counts against the name as typed, which the exact match above has made
    // equal to the row's name.
    if (!data::PasswordHash::matches(stored, password)) {
        m_throttle.failed(usuario);
        result.outcome = SignInResult::Outcome::WrongPassword;
        result.messages << WrongPassword;
        fallBackToDefault(result);
        return result;
    }
    // The count is cleared first, then the hash is upgraded, then the workstation takes the user
    // id.
    m_throttle.succeeded(usuario);
    rehashIfNeeded(user->toInt("Id"), stored, password);
    m_workstation.setIdUsuario(user->toInt("Id"));
    result.outcome = SignInResult::Outcome::Accepted;
    return result;
}

QList<UserChoice> SignIn::users() const
{
    QList<UserChoice> list;
    // Unlike companies(), a query error here is not caught and reaches the caller.
    for (const data::Row& row : m_workstation.cnn().query(
             QStringLiteral("select Id, Usuario from tbl_app_usuarios order by Usuario")))
        list.append({row.toInt("Id"), row.text("Usuario")});
    return list;
}

QString SignIn::changeUser(int id, const QString& password)
{
    // An empty password is refused before the throttle, so it neither waits nor counts.
    if (password.isEmpty())
        return MissingPassword;
    const data::Rows rows = m_workstation.cnn().query(
        QStringLiteral("select * from tbl_app_usuarios where id = ?"), {id});
    // An unknown id is counted under a name such as "#42", so guessing ids is slowed the same way
    // as guessing names.
    const QString name =
        rows.isEmpty() ? QStringLiteral("#%1").arg(id) : rows.first().text("Usuario");
    m_throttle.beforeAttempt(name);
    if (rows.isEmpty()) {
        // Takes as long as a real hash check, as in enter.
        data::PasswordHash::checkAgainstNothing(password);
        m_throttle.failed(name);
        return WrongPasswordOnChange;
    }
    const QString stored = rows.first().text("Password");
    if (!data::PasswordHash::matches(stored, password)) {
        m_throttle.failed(name);
        return WrongPasswordOnChange;
    }
    m_throttle.succeeded(name);
    rehashIfNeeded(rows.first().toInt("Id"), stored, password);
    m_workstation.setIdUsuario(rows.first().toInt("Id"));
    return {};
}

} // namespace nopalia::app
