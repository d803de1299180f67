/*
 * Drives the bulk mail screen as a user would, with scripted answers to its confirmations and a
 * loopback SMTP sink as the server. The fixture points a workstation, rooted in a temporary
 * folder, at another connection to the test database. open() builds the screen for a given account
 * and shows it, and find() looks widgets up by object name. Clicking send asks two questions in
 * turn. The results list and the final message show how the run went.
 */
#include "ExchangeFixture.h"
#include "TestDatabase.h"

#include "data/Workstation.h"
#include "exchange/BulkMail.h"
#include "exchange/ui/CorreoMasivo.h"
#include "ui/Messages.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace nopalia;
using exchange::BulkMail;
using exchange::TFrmCorreoMasivo;

namespace {

class CorreoMasivoScreen : public ::testing::Test
{
protected:
    CorreoMasivoScreen()
    {
        ws.setCnn(database.openAnother());
        ws.setIdUsuario(1);
    }

    // Each call replaces the screen. Turning off WA_DeleteOnClose keeps a close from deleting a
    // widget the unique_ptr still owns.
    void open(int port,
              exchange::MailAccount::Security security = exchange::MailAccount::Security::Clear)
    {
        exchange::MailAccount account;
        account.server = QStringLiteral("127.0.0.1");
        account.port = port;
        account.sender = QStringLiteral("tienda@nopalia.mx");
        account.security = security; // the loopback server speaks no TLS
        screen = std::make_unique<TFrmCorreoMasivo>(ws, messages, account);
        screen->setAttribute(Qt::WA_DeleteOnClose, false);
        screen->show();
    }
    // A missing name fails the test without stopping it, and null is returned.
    template <class W = QWidget> W* find(const char* name)
    {
        W* w = screen->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void customer(const QString& nombre, const QString& correo)
    {
        database.db().insertRow("Tbl_App_Clientes", {{"Nombre", nombre}, {"Correo", correo}});
    }
    // The texts of the results list, top to bottom, one per customer handled.
    QStringList lines()
    {
        QStringList all;
        auto* list = find<QListWidget>("lstResultados");
        for (int i = 0; i < list->count(); ++i)
            all << list->item(i)->text();
        return all;
    }

    test::TestDatabase database;
    QTemporaryDir folder;
    data::Workstation ws{folder.path() + QStringLiteral("/")};
    ui::ScriptedMessages messages;
    std::unique_ptr<TFrmCorreoMasivo> screen;
};

// The first click gets yes then no: both questions are asked, and nothing is sent or shown. The
// second click, with the scripted answers used up, sends to all three customers.
TEST_F(CorreoMasivoScreen, TwoYesesSendAndListEveryCustomer)
{
    customer("Ana", "ana@ejemplo.mx");
    customer("Beto", "");
    customer("Carla", "carla@ejemplo.mx");
    test::SmtpSink server;
    open(server.port());
    // The results list stays hidden until a run fills it.
    EXPECT_FALSE(find<QListWidget>("lstResultados")->isVisible());
    find<QLineEdit>("txtTitulo")->setText(QStringLiteral("Ofertas"));
    find<QPlainTextEdit>("txtMensaje")->setPlainText(QStringLiteral("<p>Hola</p>"));
    find<QRadioButton>("rbHtml")->click();

    messages.answers = {true, false};
    QTest::mouseClick(find<QPushButton>("btnEnviar"), Qt::LeftButton);
    EXPECT_EQ(messages.asked, QStringList({BulkMail::FirstQuestion, BulkMail::SecondQuestion}));
    EXPECT_TRUE(server.received().isEmpty());
    EXPECT_TRUE(messages.shown.isEmpty());

    QTest::mouseClick(find<QPushButton>("btnEnviar"), Qt::LeftButton);
    EXPECT_EQ(lines(), QStringList({"Correo enviado correctamente A: ana@ejemplo.mx",
                                    "Error de envío para: Beto",
                                    "Correo enviado correctamente A: carla@ejemplo.mx"}));
    EXPECT_TRUE(find<QListWidget>("lstResultados")->isVisible());
    EXPECT_EQ(messages.shown, QStringList{BulkMail::AllSent});
    const auto received = server.received();
    ASSERT_EQ(received.size(), 2);
    EXPECT_EQ(received[0].parsed["content_type"].toString(), QStringLiteral("text/html"));
    EXPECT_EQ(received[0].parsed["subject"].toString(), QStringLiteral("Ofertas"));
    // The bar reaches 3, the customer count, including Beto's failure.
    EXPECT_EQ(find<QProgressBar>("progreso")->value(), 3);
    // After the run, send is enabled again and cancel disabled.
    EXPECT_TRUE(find<QPushButton>("btnEnviar")->isEnabled());
    EXPECT_FALSE(find<QPushButton>("btnCancelar")->isEnabled());
}

// With no customers, the run ends with AllSent even though the port is closed. With one customer,
// the closed port yields one message starting with the ConnectFailed heading and a line break, and
// nothing is listed.
TEST_F(CorreoMasivoScreen, NoCustomersEndsAtOnceAndNoServerSaysSo)
{
    open(test::closedPort());
    QTest::mouseClick(find<QPushButton>("btnEnviar"), Qt::LeftButton);
    EXPECT_EQ(messages.shown, QStringList{BulkMail::AllSent});

    customer("Ana", "ana@ejemplo.mx");
    messages.shown.clear();
    QTest::mouseClick(find<QPushButton>("btnEnviar"), Qt::LeftButton);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown.first().startsWith(BulkMail::ConnectFailed + u'\n'));
    EXPECT_TRUE(lines().isEmpty());
}

// An account in Clear shows the warning label, which points to security=none. Reopening with
// StartTlsRequired gives a screen without it.
TEST_F(CorreoMasivoScreen, AnAccountInClearSaysSoOnTheScreen)
{
    open(test::closedPort());
    auto* warning = find<QLabel>("lblSinCifrar");
    EXPECT_TRUE(warning->isVisible());
    EXPECT_TRUE(warning->text().contains(QStringLiteral("security=none")));

    open(test::closedPort(), exchange::MailAccount::Security::StartTlsRequired);
    EXPECT_FALSE(find<QLabel>("lblSinCifrar")->isVisible());
}

} // namespace
