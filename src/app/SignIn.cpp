#include "app/SignIn.h"

#include "app/BusinessDatabase.h"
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

SignIn::SignIn(data::Workstation& workstation, BusinessDatabase& business)
    : m_workstation(workstation), m_business(business)
{}

QList<Company> SignIn::companies() const
{
    QList<Company> list;
    try {
        for (const data::Row& row : m_workstation.cnn().query(
                 QStringLiteral("select * from Tbl_app_empresas order by Id")))
            list.append({row.text("Empresa"), row.text("BaseDeDatos")});
    } catch (const data::DbError&) {
    }
    return list;
}

void SignIn::fallBackToDefault(SignInResult& result)
{
    if (!m_business.repointDefault())
        result.messages << BusinessDatabase::AccessFailed;
}

SignInResult SignIn::enter(const QString& usuario, const QString& password, bool listShown,
                           const std::optional<Company>& chosen)
{
    SignInResult result;
    if (listShown)
        result.captionSuffix =
            QStringLiteral(" - ") + (chosen ? chosen->empresa : PrincipalCompany);
    if (chosen) {
        result.multiempresaAllowed = chosen->empresa == PrincipalCompany;
        if (!m_business.repoint(chosen->baseDeDatos))
            result.messages << BusinessDatabase::AccessFailed;
    }

    std::optional<data::Row> user;
    // With no database reached the user is simply not found.
    if (m_workstation.hasCnn())
        try {
            // The engine compares exactly; the check here keeps it so whatever
            // collation a database was given.
            for (const data::Row& row : m_workstation.cnn().query(
                     QStringLiteral("select * from tbl_app_usuarios where usuario = ?"), {usuario}))
                if (row.text("Usuario") == usuario) {
                    user = row;
                    break;
                }
        } catch (const data::DbError& e) {
            result.messages << e.message();
        }
    if (!user) {
        result.outcome = SignInResult::Outcome::WrongUser;
        result.messages << WrongUser;
        fallBackToDefault(result);
        return result;
    }
    if (!data::PasswordHash::matches(user->text("Password"), password)) {
        result.outcome = SignInResult::Outcome::WrongPassword;
        result.messages << WrongPassword;
        fallBackToDefault(result);
        return result;
    }
    m_workstation.setIdUsuario(user->toInt("Id"));
    result.outcome = SignInResult::Outcome::Accepted;
    return result;
}

QList<UserChoice> SignIn::users() const
{
    QList<UserChoice> list;
    for (const data::Row& row : m_workstation.cnn().query(
             QStringLiteral("select Id, Usuario from tbl_app_usuarios order by Usuario")))
        list.append({row.toInt("Id"), row.text("Usuario")});
    return list;
}

QString SignIn::changeUser(int id, const QString& password)
{
    if (password.isEmpty())
        return MissingPassword;
    const data::Rows rows = m_workstation.cnn().query(
        QStringLiteral("select * from tbl_app_usuarios where id = ?"), {id});
    if (rows.isEmpty() || !data::PasswordHash::matches(rows.first().text("Password"), password))
        return WrongPasswordOnChange;
    m_workstation.setIdUsuario(rows.first().toInt("Id"));
    return {};
}

} // namespace nopalia::app
