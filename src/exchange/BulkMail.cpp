/*
 * Sends one message to every customer, one at a time, over a single SMTP session. It checks the
 * right first, then counts customers for the progress total, then connects. Customers are read in
 * pages ordered by Id. The optional report callback sees each result and can stop the run.
 */
#include "exchange/BulkMail.h"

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

} // namespace

// The count is taken before any page is read, so rows added or removed during a run can make
// `done` differ from it.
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
    // With no customers, the run returns a default outcome without connecting: ok() is true and
    // both counters are zero.
    if (total == 0)
        return outcome;

    SmtpSession session(m_account);
    // The refusal joins ConnectFailed, a blank line and the reason the session gave.
    if (QString reason; !session.connect(&reason))
        return {ConnectFailed + QStringLiteral("\n\n") + reason};

    data::Connection& db = m_ws.cnn();
    // Each page starts after the last Id seen, beginning below any possible Id.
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
            // An address that fails isPlainAddress is never passed to session.send, and the row
            // counts as a failure.
            result.sent = SmtpSession::isPlainAddress(address) && session.send(address, message);
            result.line = result.sent ? SentTo + address : ErrorFor + customer.text("Nombre");
            ++(result.sent ? outcome.sent : outcome.failed);
            ++done;
            if (report && !report(result, done, total)) {
                // A false answer on the last customer leaves cancelled false and lets the loop end
                // on the next, empty page.
                outcome.cancelled = done < total;
                if (outcome.cancelled)
                    return outcome;
            }
        }
    }
    return outcome;
}

} // namespace nopalia::exchange
