#pragma once

#include <QString>

namespace nopalia::exchange {

// The mail account of the installation, a deployment setting kept beside
// the database password in nopalia.conf of the program folder, never in a
// database:
//   [mail]
//   server=smtp.example.com
//   port=3535
//   user=ventas
//   password=sbx1:...   (sealed with the installation's key; clear text is
//                        still read, from an older file)
//   sender=ventas@example.com
//   security=starttls   (starttls: the server must switch to TLS before
//                        anything is signed in or sent; smtps: TLS from
//                        the first byte, port 465; none: everything in
//                        clear, the password included, and the screen
//                        says so. Without the key: smtps on port 465,
//                        starttls on any other.)
struct MailAccount
{
    static constexpr const char* DefaultPassword = "qrv507";
    static constexpr int DefaultPort = 3535;
    static constexpr int SmtpsPort = 465;

    QString server;
    int port = DefaultPort;
    QString user;
    QString password = QString::fromLatin1(DefaultPassword);
    QString sender;
    enum class Security
    {
        StartTlsRequired,
        Smtps,
        // Chosen by name only: the password and the messages cross the
        // network readable by anyone on the way.
        Clear
    };
    Security security = Security::StartTlsRequired;
    // Why the file could not be used; empty when it could (or is missing).
    QString error;

    // The security an account has when the file does not name one.
    static Security defaultSecurity(int port);
    // What the screen shows while the account sends in clear; empty otherwise.
    QString clearWarning() const;

    // The account of the program folder `folder` (with its separator); the
    // sealed password is opened with the key file nopalia.key beside it.
    static MailAccount load(const QString& folder);
    // The value to write as `password=` in the file.
    static QString sealPassword(const QString& folder, const QString& plain);
};

} // namespace nopalia::exchange
