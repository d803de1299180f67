/*
 * Sends mail over SMTP through libcurl on one reused easy handle. connect() creates the handle,
 * lets setCommon() fix the URL, TLS rule, credentials, timeouts and envelope sender, then runs a
 * NOOP to sign in. send() attaches a recipient list, header lines and a one-part MIME body for a
 * single perform, then detaches and frees them. Failures become Spanish messages from reasonOf()
 * with libcurl's own text appended. connect() must succeed before send(), and disconnect(), also
 * run by the destructor and at the start of connect(), is where the handle is freed.
 */
#include "exchange/SmtpSession.h"

#include <QUuid>

#include <curl/curl.h>

namespace nopalia::exchange {

namespace {

// m_curl is kept as void*; this is the single cast back to the libcurl handle type.
CURL* handleOf(void* p)
{
    return static_cast<CURL*>(p);
}

// True only when every character lies in 0x20..0x7E, so tab, CR and LF make it false, while an
// empty string counts as plain.
bool isPlainAscii(const QString& text)
{
    for (QChar ch : text)
        if (ch.unicode() < 0x20 || ch.unicode() >= 0x7F)
            return false;
    return true;
}

// RFC 2047 encoded words of at most 75 characters, split between characters.
QByteArray encodedHeader(const QString& text)
{
    // Plain subjects pass unchanged; anything else becomes a sequence of base64 encoded words.
    if (isPlainAscii(text))
        return text.toLatin1();
    QByteArray out;
    QString chunk;
    // Emits the pending chunk as one encoded word, folding with CRLF plus a space before every
    // word but the first; an empty chunk emits nothing, so the final flush never adds an empty
    // word.
    auto flush = [&] {
        if (chunk.isEmpty())
            return;
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + chunk.toUtf8().toBase64() + "?=";
        chunk.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        chunk += text.at(i);
        // Keeps a surrogate pair in one chunk so no encoded word carries half a character.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size())
            chunk += text.at(++i);
        // A chunk closes once its UTF-8 reaches 40 bytes; at worst 39 bytes plus a 4-byte
        // character gives 43 bytes, whose base64 is 60 characters, plus 12 for the prefix and "?="
        // makes 72, within 75.
        if (chunk.toUtf8().size() >= 40)
            flush();
    }
    flush();
    return out;
}

QByteArray crlfLines(const QString& text)
{
    QString t = text;
    // Turns CRLF and lone CR into LF first, then every LF into CRLF, so no CR is doubled:
    // "a\r\nb\rc" becomes "a\r\nb\r\nc\r\n"; an empty body becomes a single "\r\n".
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    QByteArray lines = t.toUtf8().replace("\n", "\r\n");
    if (!lines.endsWith("\r\n"))
        lines += "\r\n";
    return lines;
}

// The header lines of one message; libcurl adds MIME-Version and the
// content type of the parts it builds.
curl_slist* headersOf(const MailMessage& message, const QString& from, const QString& to,
                      const QDateTime& when)
{
    QString oneLineSubject = message.subject;
    // Control characters, CR and LF included, become spaces so the subject cannot start another
    // header line.
    for (QChar& ch : oneLineSubject)
        if (ch.unicode() < 0x20)
            ch = u' ';
    // Text after the first '@'; with no '@', indexOf gives -1 and the whole address is taken.
    const QByteArray domain = from.mid(from.indexOf(u'@') + 1).toLatin1();
    // Each message gets a fresh UUID as its Message-ID, at the sender's domain.
    const QList<QByteArray> lines = {
        "Date: " + when.toString(Qt::RFC2822Date).toLatin1(),
        "From: " + from.toLatin1(),
        "To: " + to.toLatin1(),
        "Subject: " + encodedHeader(oneLineSubject),
        "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + '@' +
            domain + '>',
    };
    curl_slist* headers = nullptr;
    // Each line is copied into the list; the caller owns it and send() frees it after the
    // transfer.
    for (const QByteArray& line : lines)
        headers = curl_slist_append(headers, line.constData());
    return headers;
}

} // namespace

SmtpSession::SmtpSession(MailAccount account) : m_account(std::move(account))
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

SmtpSession::~SmtpSession()
{
    disconnect();
}

bool SmtpSession::isPlainAddress(const QString& address)
{
    const qsizetype at = address.indexOf(u'@');
    // Rejects more than 254 characters, no '@', more than one '@', or '@' at the start or end.
    if (address.size() > 254 || at <= 0 || at != address.lastIndexOf(u'@') ||
        at == address.size() - 1)
        return false;
    for (QChar ch : address) {
        const char16_t c = ch.unicode();
        if (c <= 0x20 || c >= 0x7F)
            return false;
        // Also rejects characters that would close the angle brackets or split a header list.
        if (QStringView(u"<>()[]\\,;:\"").contains(ch))
            return false;
    }
    const qsizetype dot = address.indexOf(u'.', at + 1);
    return dot > at + 1 && !address.endsWith(u'.');
}

QString SmtpSession::reasonOf(int code, const char* detail) const
{
    const QString where = QStringLiteral("%1:%2").arg(m_account.server).arg(m_account.port);
    QString reason;
    switch (CURLcode(code)) {
    case CURLE_USE_SSL_FAILED:
        reason = QStringLiteral("El servidor de correo %1 no ofrece una conexión cifrada "
                                "(STARTTLS) y la cuenta la exige, así que no se le mandó la "
                                "contraseña ni ningún mensaje. Usa un servidor que cifre, o el "
                                "puerto 465 con security=smtps en nopalia.conf.")
                     .arg(where);
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
        reason = QStringLiteral("No se encontró el servidor de correo «%1»; revisa su nombre en "
                                "nopalia.conf.")
                     .arg(m_account.server);
        break;
    case CURLE_COULDNT_CONNECT:
        reason = QStringLiteral("El servidor de correo %1 no contesta; revisa el servidor, el "
                                "puerto y la red.")
                     .arg(where);
        break;
    case CURLE_OPERATION_TIMEDOUT:
        reason =
            QStringLiteral("El servidor de correo %1 tardó demasiado en contestar.").arg(where);
        break;
    case CURLE_LOGIN_DENIED:
        reason = QStringLiteral("El servidor de correo %1 no aceptó el usuario y la contraseña "
                                "de la cuenta.")
                     .arg(where);
        break;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
        reason = QStringLiteral("No se pudo cifrar la conexión con el servidor de correo %1: su "
                                "certificado no es válido o no habla TLS en ese puerto.")
                     .arg(where);
        break;
    default:
        reason = QStringLiteral("El servidor de correo %1 no aceptó la conexión.").arg(where);
    }
    // The library's text for the code, plus the error buffer's detail when it holds any, goes in
    // parentheses on a second line.
    QString original = QString::fromUtf8(curl_easy_strerror(CURLcode(code)));
    if (detail && *detail)
        original += QStringLiteral(": ") + QString::fromUtf8(detail).trimmed();
    return reason + QStringLiteral("\n(") + original + u')';
}

void SmtpSession::setCommon()
{
    CURL* curl = handleOf(m_curl);
    // Smtps picks the implicit-TLS scheme; other settings use smtp and rely on CURLOPT_USE_SSL.
    const bool smtps = m_account.security == MailAccount::Security::Smtps;
    const QByteArray url =
        QStringLiteral("%1://%2:%3")
            .arg(smtps ? QStringLiteral("smtps") : QStringLiteral("smtp"), m_account.server)
            .arg(m_account.port)
            .toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    // Only the account's explicit choice goes without TLS; otherwise the
    // session ends before signing in when the server will not switch.
    curl_easy_setopt(curl, CURLOPT_USE_SSL,
                     m_account.security == MailAccount::Security::Clear ? long(CURLUSESSL_NONE)
                                                                        : long(CURLUSESSL_ALL));
    // With an empty user no credentials are handed to libcurl.
    if (!m_account.user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, m_account.user.toUtf8().constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, m_account.password.toUtf8().constData());
    }
    // Signals stay unused for timeouts; connecting may take 15 s and each whole transfer 120 s.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 15L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 120L);
    // The envelope sender is set once here and used for every message on the handle.
    const QByteArray from = '<' + m_account.sender.toUtf8() + '>';
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
}

bool SmtpSession::connect(QString* error)
{
    // Drops any earlier handle so connect() can be called again.
    disconnect();
    // The sender goes verbatim into MAIL FROM and the From header, hence the address check.
    if (m_account.server.isEmpty() || !isPlainAddress(m_account.sender)) {
        if (error)
            *error =
                QStringLiteral("Falta el servidor o el remitente del correo en la configuración");
        return false;
    }
    m_curl = curl_easy_init();
    // When the handle cannot be created, `error` is left unchanged.
    if (!m_curl)
        return false;
    setCommon();
    CURL* curl = handleOf(m_curl);
    char detail[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, detail);
    // A NOOP without recipients: connects, greets, signs in and keeps the
    // connection for the messages.
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "NOOP");
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    const CURLcode code = curl_easy_perform(curl);
    // detail is a stack buffer, so the handle must stop pointing at it before returning; the NOOP
    // options are cleared so the next perform sends a message.
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, nullptr);
    curl_easy_setopt(curl, CURLOPT_NOBODY, 0L);
    if (code != CURLE_OK) {
        if (error)
            *error = reasonOf(code, detail);
        // After a failed sign-in m_curl is null, so send() then answers "Dirección no válida".
        disconnect();
        return false;
    }
    return true;
}

bool SmtpSession::send(const QString& to, const MailMessage& message, QString* error,
                       const QDateTime& when)
{
    // With no handle (connect() not run or failed) or an unfit address nothing is sent.
    if (!m_curl || !isPlainAddress(to)) {
        if (error)
            *error = QStringLiteral("Dirección no válida");
        return false;
    }
    CURL* curl = handleOf(m_curl);
    const QByteArray recipient = '<' + to.toUtf8() + '>';
    curl_slist* recipients = curl_slist_append(nullptr, recipient.constData());
    curl_slist* headers = headersOf(message, m_account.sender, to, when);
    curl_mime* mime = curl_mime_init(curl);
    curl_mimepart* part = curl_mime_addpart(mime);
    const QByteArray body = crlfLines(message.body);
    curl_mime_data(part, body.constData(), size_t(body.size()));
    curl_mime_type(part, message.html ? "text/html; charset=UTF-8" : "text/plain; charset=UTF-8");
    // HTML travels base64-encoded, plain text as 8bit.
    curl_mime_encoder(part, message.html ? "base64" : "8bit");

    char detail[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, detail);
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);
    const CURLcode code = curl_easy_perform(curl);
    // Options are cleared before the lists and MIME are freed, so the reused handle never holds
    // freed memory.
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, nullptr);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, nullptr);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    curl_mime_free(mime);
    curl_slist_free_all(headers);
    curl_slist_free_all(recipients);
    if (code != CURLE_OK && error)
        *error = reasonOf(code, detail);
    return code == CURLE_OK;
}

void SmtpSession::disconnect()
{
    if (m_curl)
        curl_easy_cleanup(handleOf(m_curl));
    // Setting null makes repeated calls, and the destructor after an explicit disconnect(), do
    // nothing.
    m_curl = nullptr;
}

} // namespace nopalia::exchange
