/*
 * Reads the installation's mail account from the INI settings file in the program folder, under
 * group "mail". A missing file gives the defaults with an empty error. Problems are reported in
 * `error` rather than thrown. The password is opened, and sealPassword sealed, with a SecretBox
 * keyed by nopalia.key in the same folder.
 */
#include "exchange/MailAccount.h"

#include "data/DbError.h"
#include "data/ProgramFolder.h"
#include "data/SecretBox.h"

#include <QFileInfo>
#include <QSettings>

namespace nopalia::exchange {

namespace {

data::SecretBox boxOf(const QString& folder)
{
    return data::SecretBox(folder + QStringLiteral("nopalia.key"));
}

} // namespace

MailAccount MailAccount::load(const QString& folder)
{
    MailAccount account;
    const QString path = folder + QLatin1String(data::DeploymentSettings::FileName);
    if (!QFileInfo(path).isFile())
        return account;
    QSettings file(path, QSettings::IniFormat);
    if (file.status() != QSettings::NoError) {
        account.error =
            QStringLiteral("No se pudo leer la configuración de correo de %1").arg(path);
        return account;
    }
    file.beginGroup(QStringLiteral("mail"));
    account.server = file.value(QStringLiteral("server")).toString().trimmed();
    bool ok = false;
    // A port that is missing, non-numeric or outside 1..65535 keeps DefaultPort: port=70000 leaves
    // 3535.
    const int port = file.value(QStringLiteral("port"), DefaultPort).toInt(&ok);
    if (ok && port > 0 && port < 65536)
        account.port = port;
    account.user = file.value(QStringLiteral("user")).toString();
    account.sender = file.value(QStringLiteral("sender")).toString().trimmed();
    const QString security = file.value(QStringLiteral("security")).toString().trimmed().toLower();
    // The default follows the port just read, so port=465 with no security key gives Smtps.
    account.security = defaultSecurity(account.port);
    // "required" and "starttls" (which once meant "when offered") both
    // require it now: a file never drops to clear text by itself.
    if (security == u"starttls" || security == u"required")
        account.security = Security::StartTlsRequired;
    else if (security == u"smtps")
        account.security = Security::Smtps;
    else if (security == u"none")
        account.security = Security::Clear;
    else if (!security.isEmpty())
        account.error = QStringLiteral("La seguridad del correo «%1» de %2 no existe; se usa "
                                       "starttls. Los valores son starttls, smtps y none.")
                            .arg(security, path);
    // An unrecognised security value has already kept the port's default and set error, so the
    // account stays usable.
    const QString stored = file.value(QStringLiteral("password")).toString();
    if (!stored.isEmpty()) {
        try {
            account.password = boxOf(folder).open(stored);
        } catch (const data::DbError& e) {
            // On failure the built-in default password is dropped, not kept, and the error of the
            // box replaces any earlier error text.
            account.password.clear();
            account.error = e.message();
        }
    }
    return account;
}

MailAccount::Security MailAccount::defaultSecurity(int port)
{
    // Only port 465 maps to Smtps; every other port, including the default, requires STARTTLS.
    return port == SmtpsPort ? Security::Smtps : Security::StartTlsRequired;
}

QString MailAccount::clearWarning() const
{
    if (security != Security::Clear)
        return {};
    return QStringLiteral("Atención: la cuenta de correo está configurada sin cifrar "
                          "(security=none en nopalia.conf); la contraseña y los mensajes viajan "
                          "legibles por la red.");
}

QString MailAccount::sealPassword(const QString& folder, const QString& plain)
{
    return boxOf(folder).seal(plain);
}

} // namespace nopalia::exchange
