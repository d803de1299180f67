#pragma once

#include "exchange/MailAccount.h"

#include <QDateTime>
#include <QString>

namespace nopalia::exchange {

// What the screen asks to send: the subject, the body's lines and whether
// the body is HTML or plain text.
struct MailMessage
{
    QString subject;
    QString body;
    bool html = false;
};

// One connection to the mail server for a whole run of messages: signs in
// once, over TLS unless the account says otherwise by name (a server that
// does not offer it is refused before the password is sent), and sends each
// message over the same connection. libcurl builds each message (MIME) and
// reconnects by itself when the server drops it. Closed (QUIT) when
// destroyed.
class SmtpSession
{
public:
    explicit SmtpSession(MailAccount account);
    ~SmtpSession();
    SmtpSession(const SmtpSession&) = delete;
    SmtpSession& operator=(const SmtpSession&) = delete;

    // Connects and greets the server (a NOOP after signing in). False with
    // the reason in Spanish, the library's own words beneath, in `error`.
    bool connect(QString* error = nullptr);
    // Sends `message` to `to` alone, from the account's sender: the subject
    // encoded when it is not plain ASCII (line breaks in it turned into
    // spaces), the body with CRLF lines, plain text as it is and HTML
    // encoded for transfer (base64).
    bool send(const QString& to, const MailMessage& message, QString* error = nullptr,
              const QDateTime& when = QDateTime::currentDateTime());
    void disconnect();

    // An address made only of printable ASCII without spaces, angle
    // brackets, commas or quotes, with one '@' and a dot after it: what can
    // go into an envelope and a header line without changing either.
    static bool isPlainAddress(const QString& address);

private:
    void setCommon();
    QString reasonOf(int code, const char* detail) const;

    MailAccount m_account;
    void* m_curl = nullptr;
};

} // namespace nopalia::exchange
