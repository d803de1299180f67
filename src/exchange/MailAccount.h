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
//   security=starttls   (starttls: used when the server offers it;
//                        required: refuse a server without it; smtps)
struct MailAccount
{
    static constexpr const char* DefaultPassword = "qrv507";
    static constexpr int DefaultPort = 3535;

    QString server;
    int port = DefaultPort;
    QString user;
    QString password = QString::fromLatin1(DefaultPassword);
    QString sender;
    enum class Security
    {
        StartTlsWhenOffered,
        StartTlsRequired,
        Smtps
    };
    Security security = Security::StartTlsWhenOffered;
    // Why the file could not be used; empty when it could (or is missing).
    QString error;

    // The account of the program folder `folder` (with its separator); the
    // sealed password is opened with the key file nopalia.key beside it.
    static MailAccount load(const QString& folder);
    // The value to write as `password=` in the file.
    static QString sealPassword(const QString& folder, const QString& plain);
};

} // namespace nopalia::exchange
