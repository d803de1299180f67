/*
 * Tests bulk mail to every customer row against a loopback SMTP sink, and the loading of mail
 * account settings from a configuration file. The fixture gives each test a fresh database with a
 * register on the connection openAnother() returns. customer() writes the rows that BulkMail reads
 * through reg.ws(), and account() builds a plaintext account aimed at the sink's port. Each test
 * runs BulkMail::send, sometimes with a callback that receives each result, the count done so far
 * and the total; returning false from it stops the run. The test then checks the outcome counts,
 * the reported lines and what the sink received. The two tests without the fixture write a
 * temporary configuration file and check MailAccount::load and password sealing.
 */
#include "ExchangeFixture.h"
#include "Register.h"
#include "TestDatabase.h"

#include "exchange/BulkMail.h"
#include "exchange/MailAccount.h"

#include <QJsonArray>

using namespace nopalia;
using exchange::BulkMail;
using exchange::MailAccount;

namespace {

class BulkMailTest : public ::testing::Test
{
protected:
    // Stores the address exactly as given, with blanks, line breaks and commas, so BulkMail's own
    // checks decide which rows are sendable.
    void customer(const QString& nombre, const QString& correo)
    {
        database.db().insertRow("Tbl_App_Clientes", {{"Nombre", nombre}, {"Correo", correo}});
    }
    // User and password keep their defaults, so a test must set them to make the account sign in.
    MailAccount account(int port)
    {
        MailAccount a;
        a.server = QStringLiteral("127.0.0.1");
        a.port = port;
        a.sender = QStringLiteral("tienda@nopalia.mx");
        // The loopback server speaks no TLS.
        a.security = MailAccount::Security::Clear;
        return a;
    }

    test::TestDatabase database;
    test::Register reg{database.openAnother()};
};

} // namespace

// Runs the same five customers once as plain text and once as HTML. Only Ana and Carla can be
// sent: Beto has an empty address, Dora's carries a CRLF and a Bcc header, and Eva's holds two
// comma-joined addresses. Each bad row gets its own failure line and the run goes on. Carla's
// surrounding spaces are trimmed, as her expected line shows.
TEST_F(BulkMailTest, EachCustomerInIdOrderOverOneConnectionAndBadAddressesFailAlone)
{
    for (const bool html : {false, true}) {
        SCOPED_TRACE(html ? "html" : "text");
        // Emptying the table each round keeps the total at 5 in the second pass.
        database.db().exec("delete from Tbl_App_Clientes");
        customer("Ana", "ana@ejemplo.mx");
        customer("Beto", "");
        customer("Carla", " carla@ejemplo.mx ");
        customer("Dora", "dora@ejemplo.mx\r\nBcc: todos@otro.mx");
        customer("Eva", "eva@ejemplo.mx, otro@otro.mx");

        test::SmtpSink server;
        exchange::MailMessage message;
        message.subject = QStringLiteral("Ofertas de diciembre: piñatas y más");
        message.body = html ? QStringLiteral("<p>Hola, <b>clientes</b> ñ</p>\n<p>Adiós</p>")
                            : QStringLiteral("Hola clientes,\nlas piñatas\n.\nAdiós");
        message.html = html;
        QStringList lines;
        const auto outcome =
            BulkMail(reg.ws(), account(server.port()))
                .send(message, [&](const exchange::MailResult& r, int done, int total) {
                    lines << r.line;
                    EXPECT_EQ(done, lines.size());
                    EXPECT_EQ(total, 5);
                    return true;
                });
        ASSERT_TRUE(outcome.ok()) << outcome.refusal.toStdString();
        // A failure line names the customer, not the rejected address.
        EXPECT_EQ(lines, QStringList({"Correo enviado correctamente A: ana@ejemplo.mx",
                                      "Error de envío para: Beto",
                                      "Correo enviado correctamente A: carla@ejemplo.mx",
                                      "Error de envío para: Dora", "Error de envío para: Eva"}));
        EXPECT_EQ(outcome.sent, 2);
        EXPECT_EQ(outcome.failed, 3);

        // Exactly one recipient per envelope, so neither the injected Bcc nor Eva's second address
        // became a recipient.
        const auto received = server.received();
        ASSERT_EQ(received.size(), 2);
        const QStringList to = {"ana@ejemplo.mx", "carla@ejemplo.mx"};
        for (int i = 0; i < 2; ++i) {
            const auto& r = received[i];
            EXPECT_EQ(r.envelope["to"].toArray(), QJsonArray{to[i]});
            EXPECT_EQ(r.envelope["from"].toString(), QStringLiteral("tienda@nopalia.mx"));
            EXPECT_EQ(r.parsed["subject"].toString(), message.subject);
            EXPECT_EQ(r.parsed["to"].toString(), to[i]);
            EXPECT_EQ(r.parsed["content_type"].toString(), html ? "text/html" : "text/plain");
            QString body = r.parsed["body"].toString();
            // The sink's body may carry CRLF endings and trailing blank lines. Normalising both
            // lets it compare equal to the body that was set, dot line included.
            body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            EXPECT_EQ(body.trimmed(), message.body);
            // raw is the whole message as received, so the injected address appears in no header
            // either.
            EXPECT_FALSE(r.raw.contains("todos@otro.mx"));
        }
        // Both messages came over the same connection.
        EXPECT_EQ(received[0].envelope["peer"], received[1].envelope["peer"]);
    }
}

// With no customers, send returns ok without reaching the closed port. A refusal only comes once
// there is someone to mail. It begins with the ConnectFailed heading and a blank line, then the
// Spanish reason with host and port, then the library's words in parentheses. The callback is
// never called in any of the three runs.
TEST_F(BulkMailTest, NoCustomersNeedsNoServerAndARefusedConnectionSendsNothing)
{
    exchange::MailMessage message{QStringLiteral("Hola"), QStringLiteral("Texto"), false};
    int reports = 0;
    auto count = [&](const exchange::MailResult&, int, int) {
        // The comma operator counts the call and still returns true.
        return ++reports, true;
    };
    const auto none = BulkMail(reg.ws(), account(test::closedPort())).send(message, count);
    EXPECT_TRUE(none.ok());
    EXPECT_EQ(none.sent + none.failed, 0);

    customer("Ana", "ana@ejemplo.mx");
    const int port = test::closedPort();
    // The reason in Spanish first, the library's own words beneath.
    const QString refusal = BulkMail(reg.ws(), account(port)).send(message, count).refusal;
    EXPECT_TRUE(refusal.startsWith(
        BulkMail::ConnectFailed +
        QStringLiteral("\n\nEl servidor de correo 127.0.0.1:%1 no contesta; revisa el servidor, "
                       "el puerto y la red.\n(Couldn't connect to server")
            .arg(port)))
        << refusal.toStdString();
    // A default-constructed account is refused with a reason starting with 'Falta', under the same
    // heading.
    MailAccount unset;
    EXPECT_TRUE(BulkMail(reg.ws(), unset)
                    .send(message, count)
                    .refusal.startsWith(BulkMail::ConnectFailed + QStringLiteral("\n\nFalta")));
    EXPECT_EQ(reports, 0);
}

// The callback returns true at done 1 and false at done 2. So after the second result the run
// stops, the third customer gets nothing, and the outcome is marked cancelled.
TEST_F(BulkMailTest, StoppingBetweenCustomersSendsNoMore)
{
    for (const char* name : {"Ana", "Beto", "Carla"})
        customer(QString::fromLatin1(name),
                 QString::fromLatin1(name).toLower() + QStringLiteral("@ejemplo.mx"));
    test::SmtpSink server;
    const auto outcome =
        BulkMail(reg.ws(), account(server.port()))
            .send({QStringLiteral("Hola"), QStringLiteral("Texto"), false},
                  [](const exchange::MailResult&, int done, int) { return done < 2; });
    EXPECT_TRUE(outcome.cancelled);
    EXPECT_EQ(outcome.sent, 2);
    EXPECT_EQ(server.received().size(), 2);
}

// The sink offers AUTH but no STARTTLS. With StartTlsRequired the account is refused because the
// server offers no encryption. With Smtps the TLS handshake fails. Only Clear lets the password
// through.
TEST_F(BulkMailTest, APasswordGoesOnlyOverTlsUnlessTheAccountSaysClearByName)
{
    customer("Ana", "ana@ejemplo.mx");
    const exchange::MailMessage message{QStringLiteral("Hola"), QStringLiteral("Texto"), false};
    // A server that offers AUTH without STARTTLS, as the one of the report.
    test::SmtpSink server(true);
    MailAccount a = account(server.port());
    a.user = QStringLiteral("ventas");
    a.password = QStringLiteral("s3creto");
    const QString where = QStringLiteral("127.0.0.1:%1").arg(server.port());
    // Each expected reason runs up to the opening parenthesis; the library's own words follow it.
    const QList<std::pair<MailAccount::Security, QString>> refused = {
        {MailAccount::Security::StartTlsRequired,
         QStringLiteral("El servidor de correo %1 no ofrece una conexión cifrada (STARTTLS) y la "
                        "cuenta la exige, así que no se le mandó la contraseña ni ningún mensaje. "
                        "Usa un servidor que cifre, o el puerto 465 con security=smtps en "
                        "nopalia.conf.\n(")
             .arg(where)},
        {MailAccount::Security::Smtps,
         QStringLiteral("No se pudo cifrar la conexión con el servidor de correo %1: su "
                        "certificado no es válido o no habla TLS en ese puerto.\n(")
             .arg(where)},
    };
    for (const auto& [security, reason] : refused) {
        a.security = security;
        const auto outcome = BulkMail(reg.ws(), a).send(message);
        EXPECT_TRUE(
            outcome.refusal.startsWith(BulkMail::ConnectFailed + QStringLiteral("\n\n") + reason))
            << outcome.refusal.toStdString();
        // No sign-in and no message after either refusal: the password never reached the server.
        EXPECT_EQ(server.signIns(), QJsonArray());
        EXPECT_TRUE(server.received().isEmpty());
    }

    // The explicit choice: the server then sees the password, as anyone
    // on the way would.
    a.security = MailAccount::Security::Clear;
    const auto sent = BulkMail(reg.ws(), a).send(message);
    ASSERT_TRUE(sent.ok()) << sent.refusal.toStdString();
    EXPECT_EQ(sent.sent, 1);
    // One sign-in, carrying the password exactly as written in the account.
    ASSERT_EQ(server.signIns().size(), 1);
    EXPECT_EQ(server.signIns()[0].toObject()["password"].toString(), QStringLiteral("s3creto"));
}

// Each case writes a [mail] section with a server, plus the case's extra lines. Without a security
// key, the port decides: 465 gives Smtps, while no port or 587 give StartTlsRequired. 'none' gives
// Clear. An unknown value falls back to StartTlsRequired and fills error. clearWarning is
// non-empty just when the result is Clear.
TEST(MailAccountFile, SecurityIsTlsUnlessTheFileSaysNoneAndAnUnknownValueIsTold)
{
    struct Case
    {
        const char* lines;
        MailAccount::Security security;
        bool error;
    };
    const QList<Case> cases = {
        {"", MailAccount::Security::StartTlsRequired, false},
        {"port=465\n", MailAccount::Security::Smtps, false},
        {"port=587\n", MailAccount::Security::StartTlsRequired, false},
        {"security=starttls\n", MailAccount::Security::StartTlsRequired, false},
        {"security=required\n", MailAccount::Security::StartTlsRequired, false},
        {"port=465\nsecurity=smtps\n", MailAccount::Security::Smtps, false},
        {"security=none\n", MailAccount::Security::Clear, false},
        {"security=cuando-se-pueda\n", MailAccount::Security::StartTlsRequired, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        QTemporaryDir folder;
        QFile conf(folder.filePath(QStringLiteral("nopalia.conf")));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write(QByteArray("[mail]\nserver=smtp.ejemplo.mx\n") + c.lines);
        conf.close();
        // load takes the folder path with a trailing slash.
        const MailAccount a = MailAccount::load(folder.path() + u'/');
        EXPECT_EQ(a.security, c.security);
        EXPECT_EQ(a.error.isEmpty(), !c.error) << a.error.toStdString();
        EXPECT_EQ(a.clearWarning().isEmpty(), c.security != MailAccount::Security::Clear);
    }
}

// An empty folder has no file, so load returns DefaultPort and a built-in password. sealPassword
// yields text without the plain password, and load opens it back to the original, '=' and 'ñ'
// included. The [database] section's password does not leak into the mail account, and the absent
// port comes out as 3535.
TEST(MailAccountFile, SealedPasswordIsOpenedAndMissingKeysKeepTheirDefaults)
{
    QTemporaryDir folder;
    const QString dir = folder.path() + u'/';
    EXPECT_EQ(MailAccount::load(dir).port, MailAccount::DefaultPort);
    EXPECT_EQ(MailAccount::load(dir).password, QStringLiteral("qrv507"));

    const QString sealed = MailAccount::sealPassword(dir, QStringLiteral("s3creto=ñ"));
    EXPECT_FALSE(sealed.contains(QStringLiteral("s3creto")));
    QFile conf(dir + QStringLiteral("nopalia.conf"));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write("[database]\npassword=otra\n[mail]\nserver=smtp.ejemplo.mx\nuser=ventas\n"
               "sender=ventas@ejemplo.mx\npassword=" +
               sealed.toUtf8() + "\n");
    conf.close();
    const MailAccount a = MailAccount::load(dir);
    EXPECT_TRUE(a.error.isEmpty()) << a.error.toStdString();
    EXPECT_EQ(a.server, QStringLiteral("smtp.ejemplo.mx"));
    EXPECT_EQ(a.port, 3535);
    EXPECT_EQ(a.user, QStringLiteral("ventas"));
    EXPECT_EQ(a.sender, QStringLiteral("ventas@ejemplo.mx"));
    EXPECT_EQ(a.password, QStringLiteral("s3creto=ñ"));
}
