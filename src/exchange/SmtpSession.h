#pragma once

#include "exchange/MailAccount.h"

#include <QByteArray>
#include <QString>

namespace nopalia::exchange {

// One connection to the mail server for a whole run of messages: signs in
// once, switches to TLS when the server offers it (or as the account asks)
// and sends each message over the same connection. libcurl reconnects by
// itself when the server drops it. Closed (QUIT) when destroyed.
class SmtpSession
{
public:
    explicit SmtpSession(MailAccount account);
    ~SmtpSession();
    SmtpSession(const SmtpSession&) = delete;
    SmtpSession& operator=(const SmtpSession&) = delete;

    // Connects and greets the server (a NOOP after signing in). False with
    // the library's reason in `error`.
    bool connect(QString* error = nullptr);
    // Sends `message` (headers and body, CRLF lines) to `to` alone.
    bool send(const QString& to, const QByteArray& message, QString* error = nullptr);
    void disconnect();

    // An address made only of printable ASCII without spaces, angle
    // brackets, commas or quotes, with one '@' and a dot after it: what can
    // go into an envelope and a header line without changing either.
    static bool isPlainAddress(const QString& address);

private:
    void setCommon();

    MailAccount m_account;
    void* m_curl = nullptr;
};

} // namespace nopalia::exchange
