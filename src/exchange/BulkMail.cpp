#include "exchange/BulkMail.h"

#include "exchange/SmtpSession.h"

#include <QUuid>

#include <limits>

namespace nopalia::exchange {

const QString BulkMail::FirstQuestion =
    QStringLiteral("Estas apunto de mandar un correo a todos los clientes, estas seguro?");
const QString BulkMail::SecondQuestion = QStringLiteral(
    "Esta es una segunda confirmación, estas seguro de mandar un correo a todos tus clientes?");
const QString BulkMail::ConnectFailed =
    QStringLiteral("No se logro la conexión con el servidor de correo, checa la configuración e "
                   "intentalo de nuevo!");
const QString BulkMail::AllSent = QStringLiteral("Ya se han enviado todos los correos");
const QString BulkMail::Cancelled = QStringLiteral("Envío de correos cancelado");
const QString BulkMail::SentTo = QStringLiteral("Correo enviado correctamente A: ");
const QString BulkMail::ErrorFor = QStringLiteral("Error de envío para: ");

namespace {

constexpr int PageSize = 500;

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
    if (isPlainAscii(text))
        return text.toLatin1();
    QByteArray out;
    QString chunk;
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
        if (text.at(i).isHighSurrogate() && i + 1 < text.size())
            chunk += text.at(++i);
        if (chunk.toUtf8().size() >= 40)
            flush();
    }
    flush();
    return out;
}

QByteArray crlfLines(const QString& text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    return t.toUtf8().replace("\n", "\r\n");
}

} // namespace

QByteArray MailMessage::render(const QString& from, const QString& to, const QDateTime& when) const
{
    QString oneLineSubject = subject;
    for (QChar& ch : oneLineSubject)
        if (ch.unicode() < 0x20)
            ch = u' ';
    const QByteArray domain = from.mid(from.indexOf(u'@') + 1).toLatin1();
    QByteArray m;
    m += "Date: " + when.toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    m += "From: " + from.toLatin1() + "\r\n";
    m += "To: " + to.toLatin1() + "\r\n";
    m += "Subject: " + encodedHeader(oneLineSubject) + "\r\n";
    m += "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + '@' +
         domain + ">\r\n";
    m += "MIME-Version: 1.0\r\n";
    const QByteArray lines = crlfLines(body);
    if (html) {
        m += "Content-Type: text/html; charset=UTF-8\r\n";
        m += "Content-Transfer-Encoding: base64\r\n\r\n";
        const QByteArray encoded = lines.toBase64();
        for (qsizetype i = 0; i < encoded.size(); i += 76)
            m += encoded.mid(i, 76) + "\r\n";
    } else {
        m += "Content-Type: text/plain; charset=UTF-8\r\n";
        m += "Content-Transfer-Encoding: 8bit\r\n\r\n";
        m += lines;
        if (!lines.endsWith("\r\n"))
            m += "\r\n";
    }
    return m;
}

int BulkMail::customerCount()
{
    return m_ws.cnn().scalar("select count(*) from Tbl_App_Clientes").toInt();
}

BulkMailOutcome BulkMail::send(const MailMessage& message, const Report& report)
{
    if (const QString refusal = m_ws.refusedWithout({data::Right::Herramientas});
        !refusal.isEmpty())
        return {refusal};
    BulkMailOutcome outcome;
    const int total = customerCount();
    if (total == 0)
        return outcome;

    SmtpSession session(m_account);
    if (!session.connect())
        return {ConnectFailed};

    data::Connection& db = m_ws.cnn();
    qint64 after = std::numeric_limits<qint64>::min();
    int done = 0;
    for (;;) {
        // A page at a time: the customer list can be long.
        const data::Rows page =
            db.query(QStringLiteral("select Id, Nombre, Correo from Tbl_App_Clientes where Id > ? "
                                    "order by Id limit %1")
                         .arg(PageSize),
                     {after});
        if (page.isEmpty())
            break;
        for (const data::Row& customer : page) {
            after = customer.integer("Id");
            const QString address = customer.text("Correo").trimmed();
            MailResult result;
            result.sent = SmtpSession::isPlainAddress(address) &&
                          session.send(address, message.render(m_account.sender, address));
            result.line = result.sent ? SentTo + address : ErrorFor + customer.text("Nombre");
            ++(result.sent ? outcome.sent : outcome.failed);
            ++done;
            if (report && !report(result, done, total)) {
                outcome.cancelled = done < total;
                if (outcome.cancelled)
                    return outcome;
            }
        }
    }
    return outcome;
}

} // namespace nopalia::exchange
