#pragma once

#include "app/SignInThrottle.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace nopalia::data {
class Workstation;
}

namespace nopalia::app {

class BusinessDatabase;

// A row of Tbl_app_empresas as the sign-in offers it.
struct Company
{
    QString empresa;
    QString baseDeDatos;
};

// A user as the change-of-user list offers it.
struct UserChoice
{
    int id = 0;
    QString usuario;
};

// What one press of "Entrar" decided.
struct SignInResult
{
    enum class Outcome
    {
        Accepted,
        WrongUser,
        WrongPassword
    };
    Outcome outcome = Outcome::WrongUser;
    // Messages to show, in order.
    QStringList messages;
    // Appended to the ribbon caption; empty when the company list was hidden.
    QString captionSuffix;
    // Set when a company was chosen: whether "Multiempresa" may be used.
    std::optional<bool> multiempresaAllowed;

    bool accepted() const { return outcome == Outcome::Accepted; }
};

// The decisions of the sign-in and change-of-user windows: the company
// list, re-pointing the business connection to the chosen company, the
// exact-match user lookup and the password check.
class SignIn
{
public:
    static const QString WrongUser;
    static const QString WrongPassword;
    static const QString MissingPassword;
    static const QString WrongPasswordOnChange;
    static const QString PrincipalCompany;

    static const QString BadCompanyDatabase;

    // `throttle` counts failed attempts across the sign-in and change-of-user
    // windows; without one this object keeps its own.
    SignIn(data::Workstation& workstation, BusinessDatabase& business,
           SignInThrottle* throttle = nullptr);

    // Tbl_app_empresas of the database open now; empty when it cannot be read.
    QList<Company> companies() const;
    // The list is offered only when there is more than one company.
    static bool offersCompanies(const QList<Company>& companies) { return companies.size() > 1; }

    // "Entrar". `chosen` is the company picked in the list, when the list was
    // shown and one was picked.
    SignInResult enter(const QString& usuario, const QString& password, bool listShown,
                       const std::optional<Company>& chosen);

    // Users for the change-of-user list, ordered by Usuario.
    QList<UserChoice> users() const;
    // "Cambiar Usuario": empty on success (IdUsuario changed), otherwise
    // the message to show.
    QString changeUser(int id, const QString& password);

private:
    void fallBackToDefault(SignInResult& result);
    bool openCompany(const Company& company, SignInResult& result);
    // A password left in clear text, or hashed with weaker settings, is
    // replaced by today's hash once it has been typed right.
    void rehashIfNeeded(int id, const QString& stored, const QString& typed);

    data::Workstation& m_workstation;
    BusinessDatabase& m_business;
    std::unique_ptr<SignInThrottle> m_ownThrottle;
    SignInThrottle& m_throttle;
};

} // namespace nopalia::app
