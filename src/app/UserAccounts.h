#pragma once

#include <QList>
#include <QString>

namespace nopalia::data {
class Workstation;
}

namespace nopalia::app {

// A user as the configuration screen lists it: the password itself never
// leaves the database, only whether there is one.
struct UserAccount
{
    int id = 0; // 0 for a user not saved yet
    QString nombre;
    QString usuario;
    bool hasPassword = false;
};

// A right that can be granted, ticked when the user holds it.
struct ModuleChoice
{
    int id = 0;
    QString nombre;
    bool granted = false;
};

// The users of Tbl_App_Usuarios and their rights in tbl_app_permisos, as
// the owner edits them. Every change needs "Configuración General" of the
// signed-in user. Passwords are stored as Argon2id hashes.
class UserAccounts
{
public:
    explicit UserAccounts(const data::Workstation& workstation) : m_workstation(workstation) {}

    static const QString DeleteQuestion;
    static const QString CannotDeleteFirst;
    static const QString PasswordRequired;
    static const QString UsuarioRequired;
    static const QString UsuarioTaken;
    static const QString TooLong;

    // Ordered by Nombre.
    QList<UserAccount> all() const;
    // Adds the user (id 0, Fecha now) or updates it; a non-empty `password`
    // replaces the stored one by its hash, an empty one keeps it. A user
    // without any password, a missing or repeated Usuario are refused.
    // Empty when saved, the refusal otherwise; `user.id` gets the new Id.
    QString save(UserAccount& user, const QString& password) const;
    // Removes only the user row: its rights and documents stay. User 1 is
    // never removed.
    QString remove(int id) const;

    // The modules whose Padre is `padre` (0: the top level), by Nombre,
    // ticked from the rights of `usuario`.
    QList<ModuleChoice> modules(int padre, int usuario) const;
    // Granting inserts one row; withdrawing deletes every row of the user
    // and module.
    QString setGranted(int usuario, int modulo, bool granted) const;

private:
    QString refused() const;

    const data::Workstation& m_workstation;
};

} // namespace nopalia::app
