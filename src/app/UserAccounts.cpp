/*
 * Reads and changes the users of tbl_app_usuarios and their module rights in tbl_app_permisos
 * through the workstation's connection. Every change first asks refused() for the signed-in user's
 * "Configuración General" right. Results come back as message strings: empty means done, anything
 * else is the refusal to show. Database errors are not caught here.
 */
#include "app/UserAccounts.h"

#include "data/PasswordHash.h"
#include "data/Transaction.h"
#include "data/Workstation.h"

#include <QDateTime>

namespace nopalia::app {

const QString UserAccounts::DeleteQuestion =
    QStringLiteral("¿Estas seguro de querer borrar este usuario?");
const QString UserAccounts::CannotDeleteFirst = QStringLiteral("¡No puedes borrar este usuario!");
const QString UserAccounts::PasswordRequired =
    QStringLiteral("Por favor captura el password del usuario; no se guardó.");
const QString UserAccounts::UsuarioRequired =
    QStringLiteral("Por favor captura el usuario; no se guardó.");
const QString UserAccounts::TooLong =
    QStringLiteral("El nombre admite hasta 250 caracteres y el usuario hasta 50; no se guardó.");
const QString UserAccounts::UsuarioTaken =
    QStringLiteral("Ya existe otro usuario con ese nombre de usuario; no se guardó.");

QString UserAccounts::refused() const
{
    // refusedWithout gives the message to show when the right is missing and an empty string when
    // it is held.
    return m_workstation.refusedWithout({data::Right::ConfiguracionGeneral});
}

QList<UserAccount> UserAccounts::all() const
{
    QList<UserAccount> list;
    // Only whether Password is non-empty leaves this loop; the stored hash is not copied into
    // UserAccount.
    for (const data::Row& r : m_workstation.cnn().query(
             QStringLiteral("select Id, Nombre, Usuario, Password from tbl_app_usuarios "
                            "order by Nombre, Id")))
        list.append(
            {r.toInt("Id"), r.text("Nombre"), r.text("Usuario"), !r.text("Password").isEmpty()});
    return list;
}

QString UserAccounts::save(UserAccount& user, const QString& password) const
{
    // The checks run in this order, and all of them before any database work: right, Usuario
    // present, then lengths.
    if (QString no = refused(); !no.isEmpty())
        return no;
    if (user.usuario.isEmpty())
        return UsuarioRequired;
    // Lengths are QString sizes (UTF-16 units): a Nombre of 251 or a Usuario of 51 is refused.
    if (user.nombre.size() > 250 || user.usuario.size() > 50)
        return TooLong;
    // Hashed before the write lock is taken: the hash takes a while on purpose.
    const QString hashed = password.isEmpty() ? QString() : data::PasswordHash::hash(password);
    data::Connection& db = m_workstation.cnn();
    // The duplicate check, the password check and the writes run inside one transaction; commit()
    // is reached only on the success path.
    data::Transaction transaction(db);
    // "Id <> ?" leaves the row itself out, so user 5 keeping its own Usuario passes; a new user
    // (id 0) is compared with every row.
    if (!db.query(QStringLiteral("select Id from tbl_app_usuarios where Usuario = ? and Id <> ?"),
                  {user.usuario, user.id})
             .isEmpty())
        return UsuarioTaken;
    // An empty password passes only for a saved user whose row already has one; a new user (id 0)
    // with no password always gets PasswordRequired.
    if (password.isEmpty()) {
        const QString stored =
            user.id > 0
                ? db.scalar(QStringLiteral("select Password from tbl_app_usuarios where Id = ?"),
                            {user.id})
                      .toString()
                : QString();
        if (stored.isEmpty())
            return PasswordRequired;
    }
    const bool added = user.id == 0;
    if (!added) {
        db.exec(QStringLiteral("update tbl_app_usuarios set Nombre = ?, Usuario = ? where Id = ?"),
                {user.nombre, user.usuario, user.id});
    } else {
        // The new Id returned by insertRow is written back into `user`, so the caller's row gets
        // its Id. A new user starts active, with Fecha now and Estilo 0.
        user.id = int(db.insertRow(QStringLiteral("Tbl_App_Usuarios"),
                                   {{QStringLiteral("Nombre"), user.nombre},
                                    {QStringLiteral("Usuario"), user.usuario},
                                    {QStringLiteral("Password"), hashed},
                                    {QStringLiteral("Activo"), true},
                                    {QStringLiteral("Fecha"), QDateTime::currentDateTime()},
                                    {QStringLiteral("Estilo"), 0}}));
    }
    // Existing users get their password in a separate update, and only when one was typed; new
    // users already got the hash in the insert.
    if (!added && !password.isEmpty())
        db.exec(QStringLiteral("update tbl_app_usuarios set Password = ? where Id = ?"),
                {hashed, user.id});
    transaction.commit();
    // True after any save: either a password was typed or a stored one was found above.
    user.hasPassword = true;
    return {};
}

QString UserAccounts::remove(int id) const
{
    if (QString no = refused(); !no.isEmpty())
        return no;
    // Checked after the right, so a user without the right gets the rights refusal even for id 1.
    if (id == 1)
        return CannotDeleteFirst;
    m_workstation.cnn().exec(QStringLiteral("delete from tbl_app_usuarios where Id = ?"), {id});
    return {};
}

// The subquery counts the user's permission rows for each module, so a module appears ticked when
// it has one or more rows.
QList<ModuleChoice> UserAccounts::modules(int padre, int usuario) const
{
    QList<ModuleChoice> list;
    for (const data::Row& r : m_workstation.cnn().query(
             QStringLiteral("select m.Id, m.Nombre, (select count(*) from tbl_app_permisos p "
                            "where p.Usuario = ? and p.Modulo = m.Id) as Otorgado "
                            "from tbl_app_modulos m where m.Padre = ? order by m.Nombre, m.Id"),
             {usuario, padre}))
        list.append({r.toInt("Id"), r.text("Nombre"), r.integer("Otorgado") > 0});
    return list;
}

QString UserAccounts::setGranted(int usuario, int modulo, bool granted) const
{
    if (QString no = refused(); !no.isEmpty())
        return no;
    // Granting does not look for an existing row. A repeated grant adds a second row, and one
    // withdrawal removes all of them.
    if (granted)
        m_workstation.cnn().exec(
            QStringLiteral(
                "insert into tbl_app_permisos (Usuario, Modulo, Opcion) values (?, ?, 0)"),
            {usuario, modulo});
    else
        m_workstation.cnn().exec(
            QStringLiteral("delete from tbl_app_permisos where Usuario = ? and Modulo = ?"),
            {usuario, modulo});
    return {};
}

} // namespace nopalia::app
