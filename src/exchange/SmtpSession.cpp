#include "exchange/SmtpSession.h"

#include <curl/curl.h>

#include <cstring>

namespace nopalia::exchange {

namespace {

CURL* handleOf(void* p)
{
    return static_cast<CURL*>(p);
}

struct Upload
{
    const QByteArray* data;
    qsizetype position = 0;
};

size_t readUpload(char* buffer, size_t size, size_t count, void* userdata)
{
    auto* upload = static_cast<Upload*>(userdata);
    const qsizetype room = qsizetype(size * count);
    const qsizetype left = upload->data->size() - upload->position;
    const qsizetype n = std::min(room, left);
    std::memcpy(buffer, upload->data->constData() + upload->position, size_t(n));
    upload->position += n;
    return size_t(n);
}

QString reasonOf(CURLcode code, const char* detail)
{
    QString reason = QString::fromUtf8(curl_easy_strerror(code));
    if (detail && *detail)
        reason += QStringLiteral(": ") + QString::fromUtf8(detail).trimmed();
    return reason;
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
    if (address.size() > 254 || at <= 0 || at != address.lastIndexOf(u'@') ||
        at == address.size() - 1)
        return false;
    for (QChar ch : address) {
        const char16_t c = ch.unicode();
        if (c <= 0x20 || c >= 0x7F)
            return false;
        if (QStringView(u"<>()[]\\,;:\"").contains(ch))
            return false;
    }
    const qsizetype dot = address.indexOf(u'.', at + 1);
    return dot > at + 1 && !address.endsWith(u'.');
}

void SmtpSession::setCommon()
{
    CURL* curl = handleOf(m_curl);
    const bool smtps = m_account.security == MailAccount::Security::Smtps;
    const QByteArray url =
        QStringLiteral("%1://%2:%3")
            .arg(smtps ? QStringLiteral("smtps") : QStringLiteral("smtp"), m_account.server)
            .arg(m_account.port)
            .toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_USE_SSL,
                     m_account.security == MailAccount::Security::StartTlsWhenOffered
                         ? long(CURLUSESSL_TRY)
                         : long(CURLUSESSL_ALL));
    if (!m_account.user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, m_account.user.toUtf8().constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, m_account.password.toUtf8().constData());
    }
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 15L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 120L);
    const QByteArray from = '<' + m_account.sender.toUtf8() + '>';
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
}

bool SmtpSession::connect(QString* error)
{
    disconnect();
    if (m_account.server.isEmpty() || !isPlainAddress(m_account.sender)) {
        if (error)
            *error =
                QStringLiteral("Falta el servidor o el remitente del correo en la configuración");
        return false;
    }
    m_curl = curl_easy_init();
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
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, nullptr);
    curl_easy_setopt(curl, CURLOPT_NOBODY, 0L);
    if (code != CURLE_OK) {
        if (error)
            *error = reasonOf(code, detail);
        disconnect();
        return false;
    }
    return true;
}

bool SmtpSession::send(const QString& to, const QByteArray& message, QString* error)
{
    if (!m_curl || !isPlainAddress(to)) {
        if (error)
            *error = QStringLiteral("Dirección no válida");
        return false;
    }
    CURL* curl = handleOf(m_curl);
    const QByteArray recipient = '<' + to.toUtf8() + '>';
    curl_slist* recipients = curl_slist_append(nullptr, recipient.constData());
    Upload upload{&message};
    char detail[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, detail);
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(message.size()));
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, nullptr);
    curl_easy_setopt(curl, CURLOPT_READDATA, nullptr);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    curl_slist_free_all(recipients);
    if (code != CURLE_OK && error)
        *error = reasonOf(code, detail);
    return code == CURLE_OK;
}

void SmtpSession::disconnect()
{
    if (m_curl)
        curl_easy_cleanup(handleOf(m_curl));
    m_curl = nullptr;
}

} // namespace nopalia::exchange
