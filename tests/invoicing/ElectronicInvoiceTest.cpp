/*
 * Tests electronic invoicing against FakeProvider, whose behaviour is chosen by the account user
 * name that account() sets, such as "exito", "falla" or "foliomalo". issueElectronic() builds a
 * stamping request from the sales and sends it through a StampingClient. It then stores the stamp
 * in Tbl_App_CFDIs, Tbl_App_SaldosCFDI and Tbl_App_KardexCFDI, raises matching credit documents by
 * IVA, and writes the folio into each sale's Factura. Sales are held under ReservationPrefix and
 * the stamp is kept in an InvoiceJournal entry, so after a crash, a lost reply or a rejected
 * folio, recoverJournal(), storeAgain() or discardStamp() can settle it later.
 */
#include "FakeProvider.h"
#include "InvoicingFixture.h"

#include "core/AmountInWords.h"
#include "invoicing/InvoiceJournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

using namespace nopalia;
using namespace nopalia::test;
using invoicing::InvoiceIssuing;
using invoicing::InvoiceRequest;

namespace {

class ElectronicInvoiceTest : public InvoicingFixture
{
protected:
    // Sets the stamping account in memory only, so each case can switch provider behaviour without
    // writing settings.
    void account(const QString& user)
    {
        ws().settings().setInMemory(data::Setting::RFCTimbrado, "AAA010101AAA");
        ws().settings().setInMemory(data::Setting::UsuarioTimbrado, user);
        ws().settings().setInMemory(data::Setting::PasswordTimbrado, "clave secreta");
    }
    // noAumentar maps to pricesIncludeIva: true means the typed prices already contain IVA.
    InvoiceRequest request(QList<qint64> sales, qint64 cliente, bool noAumentar = false)
    {
        InvoiceRequest r;
        r.sales = std::move(sales);
        r.cliente = cliente;
        r.ivaText = "16";
        r.pricesIncludeIva = noAumentar;
        return r;
    }
    // Records every call made to it and counts its stamps; the tests read both back.
    FakeProvider provider;
};

TEST_F(ElectronicInvoiceTest, ThePriceOf116WithAndWithoutNoAumentarIva)
{
    struct Case
    {
        bool noAumentar;
        const char* unit;
        const char* subtotal;
        const char* iva;
        const char* total;
        const char* tipo;
        const char* raisedCredit;
    };
    // Traced for 116 on a credit sale. With noAumentar the 116 splits into 100 + 16, the credit
    // stays at 116 and TipoIva is 1. Without it, 116 is the base, IVA is 116 × 0.16 = 18.56, the
    // total is 134.56, the credit document is raised to that total, and TipoIva is 2.
    const Case cases[] = {{true, "100", "100", "16", "116", "1", "116"},
                          {false, "116", "116", "18.56", "134.56", "2", "134.56"}};
    account("exito");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.noAumentar);
        // A new customer and sale for each case keep the second case's rows apart from the
        // first's.
        const qint64 cliente = customer("Ferretería López");
        const qint64 s = sale("116", true, cliente);
        line(s, "Martillo", 1, "116", "100");
        const qint64 doc = creditDocument(cliente, s, "116", "116", QDateTime::currentDateTime());
        invoicing::StampingClient client(provider.service());

        const invoicing::InvoiceOutcome out =
            issuing.issueElectronic(client, request({s}, cliente, c.noAumentar));
        ASSERT_TRUE(out.done) << out.message.toStdString();
        const qint64 folio = out.number.toLongLong();

        // The kardex unit price is the pre-IVA one, 100, only when prices include IVA; otherwise
        // the typed 116 is kept.
        EXPECT_EQ(moneyAt("select PUnitario from Tbl_App_KardexCFDI where Folio = ?", {folio}),
                  amount(c.unit));
        const data::Rows head =
            db().query("select * from Tbl_App_SaldosCFDI where Folio = ?", {folio});
        ASSERT_EQ(head.size(), 1);
        EXPECT_EQ(head.first().money("Subtotal"), amount(c.subtotal));
        EXPECT_EQ(head.first().money("IVA"), amount(c.iva));
        EXPECT_EQ(head.first().money("Total"), amount(c.total));
        EXPECT_EQ(head.first().text("ImpuestoNombre"), "IVA (IVA 16%)");
        EXPECT_EQ(head.first().integer("Cliente"), cliente);
        EXPECT_EQ(moneyAt("select Cantidad from Tbl_App_Credito where Id = ?", {doc}),
                  amount(c.raisedCredit));
        EXPECT_EQ(moneyAt("select Saldo from Tbl_App_Credito where Id = ?", {doc}),
                  amount(c.raisedCredit));

        const data::Rows saleRow =
            db().query("select Factura, Iva, TipoIva from Tbl_App_Saldos where Id = ?", {s});
        EXPECT_EQ(saleRow.first().text("Factura"), out.number);
        EXPECT_EQ(saleRow.first().integer("Iva"), 16);
        EXPECT_EQ(saleRow.first().text("TipoIva"), QString::fromLatin1(c.tipo));

        // Each successful issue ends with its stamp call followed by the code call, so the
        // second-to-last request is this case's stamp.
        const QJsonObject sent = provider.requests().at(provider.requests().size() - 2);
        const QStringList cfdi = FakeProvider::items(sent, "datosCFDI");
        // Positions from 12 on hold IVA, subtotal, total and the total in words.
        EXPECT_EQ(cfdi.mid(12),
                  (QStringList{c.iva, c.subtotal, c.total, core::totalInWords(amount(c.total))}));
    }
}

TEST_F(ElectronicInvoiceTest, ARequestCarriesEveryPositionAndTheCodeIsSavedUnderItsUuid)
{
    account("exito");
    ws().settings().write(data::Setting::Contacto4, "ventas@nopalia.mx");
    ws().settings().write(data::Setting::Contacto5, "www.nopalia.mx");
    const qint64 cliente = customer("Ferretería López");
    // Two sales go on one invoice; line text with quotes, angle brackets and an ampersand checks
    // that such text reaches the provider unchanged.
    const qint64 a = sale("300");
    const qint64 b = sale("10.5");
    line(a, "Martillo", 2, "116", "100");
    line(a, "Clavos 1\"", 0.5, "136", "117.2414");
    line(b, "Lija <fina> & gruesa", 3, "3.5", "3.0172");
    invoicing::StampingClient client(provider.service());

    const invoicing::InvoiceOutcome out = issuing.issueElectronic(client, request({a, b}, cliente));
    ASSERT_TRUE(out.done) << out.message.toStdString();

    const QList<QJsonObject> calls = provider.requests();
    // Exactly one stamp call and one code call are made.
    ASSERT_EQ(calls.size(), 2);
    const QJsonObject& stamp = calls.at(0);
    EXPECT_EQ(stamp["operation"].toString(), "generarCFDI");
    EXPECT_EQ(stamp["action"].toString(), QString(FakeProvider::Namespace) + "/generarCFDI");
    // The names are compared in order, so the position of each argument is checked, not just its
    // presence.
    EXPECT_EQ(
        FakeProvider::argumentNames(stamp),
        (QStringList{"datosUsuario", "datosReceptor", "datosCFDI", "nombreEtiqueta",
                     "valorEtiqueta", "cantidad", "descripcion", "valorUnitario", "importe",
                     "nombreRetencion", "impuestoRetencion", "importeRetencion", "nombreTraslado",
                     "impuestoTraslado", "tasaTraslado", "importeTraslado"}));
    EXPECT_EQ(FakeProvider::items(stamp, "datosUsuario"),
              (QStringList{"AAA010101AAA", "exito", "clave secreta"}));
    EXPECT_EQ(FakeProvider::items(stamp, "datosReceptor"),
              (QStringList{"Ferretería López", "Ferretería López", "33 1234 5678",
                           "compras@ferreteria.mx", "FEL010203AB4", "Ferretería López S.A. de C.V.",
                           "Av. Juárez", "12", "B", "Centro", "Guadalajara", "Frente al jardín",
                           "Guadalajara", "Jalisco", "México", "44100"}));
    // 232 + 68 + 10.50 = 310.50; IVA 49.68; total 360.18.
    EXPECT_EQ(FakeProvider::items(stamp, "datosCFDI"),
              (QStringList{"FAC", "Pago en una sola exhibición", "", "", "Efectivo", "0.00", "0.00",
                           "", "MXN", "", "", "0.00", "49.68", "310.5", "360.18",
                           "TRESCIENTOS SESENTA PESOS 18/100 M.N."}));
    // The two contact settings written above become labelled extra fields.
    EXPECT_EQ(FakeProvider::items(stamp, "nombreEtiqueta"), (QStringList{"Email", "Portal Web"}));
    EXPECT_EQ(FakeProvider::items(stamp, "valorEtiqueta"),
              (QStringList{"ventas@nopalia.mx", "www.nopalia.mx"}));
    EXPECT_EQ(FakeProvider::items(stamp, "cantidad"), (QStringList{"2", "0.5", "3"}));
    EXPECT_EQ(FakeProvider::items(stamp, "descripcion"),
              (QStringList{"Martillo", "Clavos 1\"", "Lija <fina> & gruesa"}));
    EXPECT_EQ(FakeProvider::items(stamp, "valorUnitario"), (QStringList{"116", "136", "3.5"}));
    // Line amounts drop trailing zeros: 2 × 116 gives "232" and 0.5 × 136 gives "68".
    EXPECT_EQ(FakeProvider::items(stamp, "importe"), (QStringList{"232", "68", "10.5"}));
    // No retention applies, so those three arrays are sent empty.
    for (const char* empty : {"nombreRetencion", "impuestoRetencion", "importeRetencion"})
        EXPECT_TRUE(FakeProvider::items(stamp, empty).isEmpty()) << empty;
    EXPECT_EQ(FakeProvider::items(stamp, "nombreTraslado"), (QStringList{"IVA (IVA 16%)"}));
    EXPECT_EQ(FakeProvider::items(stamp, "impuestoTraslado"), (QStringList{"IVA"}));
    EXPECT_EQ(FakeProvider::items(stamp, "tasaTraslado"), (QStringList{"16"}));
    EXPECT_EQ(FakeProvider::items(stamp, "importeTraslado"), (QStringList{"49.68"}));

    const QJsonObject& code = calls.at(1);
    EXPECT_EQ(code["operation"].toString(), "generarCodigoBidimensional");
    const data::Rows stored =
        db().query("select * from Tbl_App_CFDIs where Folio = ?", {out.number});
    ASSERT_EQ(stored.size(), 1);
    const QString uuid = stored.first().text("UUID");
    // The code request must name the UUID that the stamp reply gave, which is also the one stored.
    for (const QJsonValue& arg : code["args"].toArray()) {
        if (arg.toArray().at(0).toString() == "UUID") {
            EXPECT_EQ(arg.toArray().at(1).toString(), uuid);
        }
    }
    EXPECT_EQ(stored.first().text("Serie"), "A");
    EXPECT_EQ(stored.first().text("CreditosRestantes"), "97");
    EXPECT_TRUE(stored.first().text("CFDI").contains("total=\"360.18\""));
    EXPECT_EQ(stored.first().text("CadenaOriginalTimbre"), "||1.0|" + uuid + "||");
    // One kardex row for each invoice line across both sales: 2 + 1 = 3.
    EXPECT_EQ(count("Tbl_App_KardexCFDI"), 3);
    EXPECT_EQ(factura(a), out.number);
    EXPECT_EQ(factura(b), out.number);
    // The code picture is saved under CBBs, with the UUID as its file name.
    QFile picture(ws().CarpetaSistema() + "CBBs/" + uuid + ".jpg");
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    EXPECT_EQ(picture.readAll(), provider.picture());
    // A fully stored invoice leaves no journal entry pending.
    EXPECT_TRUE(invoicing::InvoiceJournal(ws().CarpetaSistema()).pending().isEmpty());

    // "Guardar XML" saves exactly the stored text.
    EXPECT_EQ(issuing.storedXml(out.number), stored.first().text("CFDI"));
    // An unknown folio gives no value, rather than empty text.
    EXPECT_FALSE(issuing.storedXml("999999").has_value());
}

TEST_F(ElectronicInvoiceTest, ATestInvoiceCallsOnlyTheTestOperationAndIsStored)
{
    account("exito");
    const qint64 cliente = customer("Ana");
    const qint64 s = sale("116");
    line(s, "Martillo", 1, "116", "100");
    invoicing::StampingClient client(provider.service());
    InvoiceRequest r = request({s}, cliente);
    // prueba switches to the test stamping operation, and the stored row carries the test legend.
    r.prueba = true;
    const invoicing::InvoiceOutcome out = issuing.issueElectronic(client, r);
    ASSERT_TRUE(out.done);
    QStringList operations;
    for (const QJsonObject& call : provider.requests())
        operations << call["operation"].toString();
    EXPECT_EQ(operations, (QStringList{"generarCFDIPrueba", "generarCodigoBidimensional"}));
    EXPECT_EQ(db().scalar("select LeyendaImpresa from Tbl_App_CFDIs").toString(),
              "PRUEBA SIN VALOR FISCAL");
}

TEST_F(ElectronicInvoiceTest, EveryFailedReplyGivesItsMessageAndWritesNothing)
{
    struct Case
    {
        const char* account;
        QString message;
    };
    // Only a rejection from the provider is passed through, wrapped between FallidaInicio and
    // FallidaFin; a fault, an unreadable reply and a hang all become ErrorConexion.
    const Case cases[] = {
        {"falla", InvoiceIssuing::FallidaInicio + "Usuario o contraseña inválidos (falla)" +
                      InvoiceIssuing::FallidaFin},
        {"fault", InvoiceIssuing::ErrorConexion},
        {"basura", InvoiceIssuing::ErrorConexion},
        {"cuelga", InvoiceIssuing::ErrorConexion},
    };
    const qint64 cliente = customer("Ana");
    const qint64 s = sale("116", true, cliente);
    line(s, "Martillo", 1, "116", "100");
    const qint64 doc = creditDocument(cliente, s, "116", "116", QDateTime::currentDateTime());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.account);
        account(c.account);
        invoicing::StampingClient client(provider.service(1500));
        const invoicing::InvoiceOutcome out =
            issuing.issueElectronic(client, request({s}, cliente));
        EXPECT_FALSE(out.done);
        EXPECT_EQ(out.message, c.message);
        // Nothing is written on failure: Factura stays "0", there are no invoice rows, the credit
        // keeps 116 and no journal entry remains, so the same sale is tried again in the next
        // case.
        EXPECT_EQ(factura(s), "0");
        for (const char* table : {"Tbl_App_CFDIs", "Tbl_App_SaldosCFDI", "Tbl_App_KardexCFDI"})
            EXPECT_EQ(count(table), 0) << table;
        EXPECT_EQ(moneyAt("select Saldo from Tbl_App_Credito where Id = ?", {doc}),
                  core::Money::fromPesos(116));
        EXPECT_TRUE(invoicing::InvoiceJournal(ws().CarpetaSistema()).pending().isEmpty());
    }
}

TEST_F(ElectronicInvoiceTest, AProviderWithAnUnknownCertificateIsNeverSentTheAccount)
{
    account("exito");
    const qint64 cliente = customer("Ana");
    const qint64 s = sale("116");
    line(s, "Martillo", 1, "116", "100");
    invoicing::StampingService service = provider.service();
    // With no CA bundle the provider's certificate cannot be verified, and the call fails before
    // any request reaches it.
    service.caBundle.clear();
    invoicing::StampingClient client(service);
    EXPECT_EQ(issuing.issueElectronic(client, request({s}, cliente)).message,
              InvoiceIssuing::ErrorConexion);
    EXPECT_TRUE(provider.requests().isEmpty());

    service = provider.service();
    // A plain http endpoint is also refused before sending, so the account is not passed over an
    // unencrypted link.
    service.endpoint.replace("https://", "http://");
    invoicing::StampingClient plain(service);
    EXPECT_EQ(issuing.issueElectronic(plain, request({s}, cliente)).message,
              InvoiceIssuing::ErrorConexion);
    EXPECT_TRUE(provider.requests().isEmpty());
}

TEST_F(ElectronicInvoiceTest, AStampLostBetweenStampingAndStoringIsStoredAtTheNextStart)
{
    account("exito");
    const qint64 cliente = customer("Ana");
    const qint64 s = sale("116", true, cliente);
    line(s, "Martillo", 1, "116", "100");
    const qint64 doc = creditDocument(cliente, s, "116", "116", QDateTime::currentDateTime());
    invoicing::StampingClient client(provider.service());
    struct Crash
    {};
    // The third argument runs after the provider has stamped but before anything is stored.
    // Throwing from it ends the call with the stamp kept only in the journal.
    EXPECT_THROW(issuing.issueElectronic(client, request({s}, cliente), [] { throw Crash{}; }),
                 Crash);
    EXPECT_EQ(count("Tbl_App_CFDIs"), 0);
    const invoicing::InvoiceJournal journal(ws().CarpetaSistema());
    ASSERT_EQ(journal.pending().size(), 1);

    // The next start: the register opens again and stores it, once.
    Register next(t.openAnother());
    next.ws().setCarpetaSistema(ws().CarpetaSistema());
    // Recovery on a new register reads the journal from the shared system folder, stores the stamp
    // as folio 101, raises the credit from 116 to 134.56 and removes the entry; a second run finds
    // nothing left to store.
    const InvoiceIssuing::Recovery recovered = InvoiceIssuing(next.ws()).recoverJournal();
    EXPECT_EQ(recovered.stored, QStringList{"101"});
    EXPECT_EQ(recovered.waiting, 0);
    EXPECT_TRUE(journal.pending().isEmpty());
    EXPECT_EQ(factura(s), "101");
    EXPECT_EQ(count("Tbl_App_CFDIs"), 1);
    EXPECT_EQ(count("Tbl_App_KardexCFDI"), 1);
    EXPECT_EQ(moneyAt("select Saldo from Tbl_App_Credito where Id = ?", {doc}), amount("134.56"));
    EXPECT_TRUE(InvoiceIssuing(next.ws()).recoverJournal().stored.isEmpty());
}

TEST_F(ElectronicInvoiceTest, ABadFolioWaitsHoldingItsSaleUntilTheManagerDiscardsIt)
{
    account("foliomalo");
    const qint64 cliente = customer("Ana");
    const qint64 s = sale("116");
    line(s, "Martillo", 1, "116", "100");
    invoicing::StampingClient client(provider.service());
    // The test sets umask 022, which lets group and others read new files, so the check below
    // shows that the journal entry's permissions are narrowed by the issuing code itself.
    const mode_t previous = ::umask(022);
    const invoicing::InvoiceOutcome out = issuing.issueElectronic(client, request({s}, cliente));
    ::umask(previous);
    EXPECT_FALSE(out.done);
    // The provider answers with folio "12X"; storing is refused and the stamp waits in the
    // journal.
    EXPECT_TRUE(out.message.startsWith("El folio \"12X\"")) << out.message.toStdString();
    EXPECT_EQ(count("Tbl_App_CFDIs"), 0);
    const invoicing::InvoiceJournal journal(ws().CarpetaSistema());
    EXPECT_EQ(journal.pending(), QStringList{out.journalEntry});
    // The entry holds the customer's data and the stamp: its owner's only.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(QFile::permissions(out.journalEntry) & others, QFile::Permissions());
    EXPECT_TRUE(QFile::permissions(out.journalEntry) & QFile::ReadOwner);

    // The sale stays held: not offered, not stamped a second time.
    EXPECT_TRUE(factura(s).startsWith(InvoiceIssuing::ReservationPrefix));
    // A held sale is left out of both the pending sales and the invoice list.
    EXPECT_TRUE(issuing.pendingSales(QDate::currentDate()).isEmpty());
    EXPECT_TRUE(issuing.invoices().isEmpty());
    account("exito");
    // Issuing the held sale again is refused with YaFacturada before the provider is called, so
    // the stamp count stays at 1.
    EXPECT_EQ(issuing.issueElectronic(client, request({s}, cliente)).message,
              InvoiceIssuing::YaFacturada.arg(s));
    EXPECT_EQ(provider.stamps(), 1);

    const QList<invoicing::PendingStamp> waiting = issuing.pendingStamps();
    ASSERT_EQ(waiting.size(), 1);
    EXPECT_EQ(waiting.first().sales, QList<qint64>{s});
    EXPECT_EQ(waiting.first().folio, "12X");
    EXPECT_FALSE(waiting.first().uuid.isEmpty());
    EXPECT_EQ(waiting.first().reason, InvoiceIssuing::EsperaFolio.arg("12X"));
    // Storing again meets the same folio, so it fails and the entry keeps waiting.
    EXPECT_FALSE(issuing.storeAgain(client, out.journalEntry).done);
    EXPECT_EQ(issuing.recoverJournal(&client).waiting, 1);

    // Discarding releases the sale back to "0" and moves the entry into Descartados; a second
    // discard of the same path fails.
    ASSERT_TRUE(issuing.discardStamp(out.journalEntry).ok());
    EXPECT_EQ(factura(s), "0");
    EXPECT_TRUE(journal.pending().isEmpty());
    EXPECT_TRUE(
        QFile::exists(journal.folder() + "/Descartados/" + QFileInfo(out.journalEntry).fileName()));
    EXPECT_FALSE(issuing.discardStamp(out.journalEntry).ok());
}

TEST_F(ElectronicInvoiceTest, AStampWhoseCodeCannotBeFetchedIsStillStored)
{
    // The provider stamps but gives no code picture; the invoice is still stored, and no CBBs
    // folder is created.
    account("sincodigo");
    const qint64 cliente = customer("Ana");
    const qint64 s = sale("116");
    line(s, "Martillo", 1, "116", "100");
    invoicing::StampingClient client(provider.service());
    const invoicing::InvoiceOutcome out = issuing.issueElectronic(client, request({s}, cliente));
    ASSERT_TRUE(out.done) << out.message.toStdString();
    EXPECT_EQ(factura(s), out.number);
    EXPECT_FALSE(QDir(ws().CarpetaSistema() + "CBBs").exists());
}

TEST_F(ElectronicInvoiceTest, OnlyAPictureThatDecodesIsWrittenAndAMissingOneIsFetchedLater)
{
    // The picture reply does not decode, so nothing is written and the UUID is listed as missing
    // its picture.
    account("codigotexto");
    const qint64 cliente = customer("Ana");
    const qint64 s = sale("116");
    line(s, "Martillo", 1, "116", "100");
    invoicing::StampingClient client(provider.service());
    const invoicing::InvoiceOutcome out = issuing.issueElectronic(client, request({s}, cliente));
    ASSERT_TRUE(out.done) << out.message.toStdString();
    const QString uuid =
        db().scalar("select UUID from Tbl_App_CFDIs where Folio = ?", {out.number}).toString();
    const QString picture = ws().CarpetaSistema() + "CBBs/" + uuid + ".jpg";
    EXPECT_FALSE(QFile::exists(picture));
    const invoicing::InvoiceJournal journal(ws().CarpetaSistema());
    EXPECT_EQ(journal.picturesMissing(), QStringList{uuid});

    // Later, with the provider answering the picture.
    account("exito");
    // recoverJournal() with a client also fetches the pictures listed as missing.
    EXPECT_EQ(issuing.recoverJournal(&client).waiting, 0);
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), provider.picture());
    EXPECT_TRUE(journal.picturesMissing().isEmpty());
}

TEST_F(ElectronicInvoiceTest, TwoRegistersInvoicingTheSameSaleGiveOneStampAndOneRefusal)
{
    account("exito");
    const qint64 cliente = customer("Ferretería López");
    const qint64 s = sale("38", true, cliente);
    line(s, "Martillo", 1, "38", "32.7586");
    const qint64 doc = creditDocument(cliente, s, "38", "38", QDateTime::currentDateTime());
    Register other(t.openAnother());
    other.ws().setCarpetaSistema(ws().CarpetaSistema() + "otra/");
    other.ws().settings().setInMemory(data::Setting::RFCTimbrado, "AAA010101AAA");
    other.ws().settings().setInMemory(data::Setting::UsuarioTimbrado, "exito");
    InvoiceIssuing otherIssuing(other.ws());

    // While the first register waits for the provider, the second one
    // invoices the same sale.
    invoicing::StampingClient client(provider.service());
    std::optional<invoicing::InvoiceOutcome> second;
    // The waiter wraps each provider call. The first time it runs, before the call goes out, it
    // has the second register issue the same sale, so that issue happens while the first register
    // holds the sale.
    client.setWaiter([&](const std::function<invoicing::StampingReply()>& call) {
        if (!second) {
            invoicing::StampingClient otherClient(provider.service());
            second = otherIssuing.issueElectronic(otherClient, request({s}, cliente));
        }
        return call();
    });
    const invoicing::InvoiceOutcome first = issuing.issueElectronic(client, request({s}, cliente));

    ASSERT_TRUE(first.done) << first.message.toStdString();
    ASSERT_TRUE(second.has_value());
    EXPECT_FALSE(second->done);
    EXPECT_EQ(second->message, InvoiceIssuing::YaFacturada.arg(s));
    // Only the first register reached the provider; the second was refused on the held sale
    // without stamping.
    EXPECT_EQ(provider.stamps(), 1);
    EXPECT_EQ(count("Tbl_App_CFDIs"), 1);
    EXPECT_EQ(factura(s), first.number);
    // 38.00 raised by 16 % once.
    EXPECT_EQ(moneyAt("select Saldo from Tbl_App_Credito where Id = ?", {doc}), amount("44.08"));
}

TEST_F(ElectronicInvoiceTest, ARecoveredStampWhoseSaleWasInvoicedMeanwhileIsKeptAside)
{
    account("exito");
    const qint64 cliente = customer("Ana");
    const qint64 s = sale("38", true, cliente);
    line(s, "Martillo", 1, "38", "32.7586");
    const qint64 doc = creditDocument(cliente, s, "38", "38", QDateTime::currentDateTime());
    invoicing::StampingClient client(provider.service());
    struct Crash
    {};
    EXPECT_THROW(issuing.issueElectronic(client, request({s}, cliente), [] { throw Crash{}; }),
                 Crash);
    const invoicing::InvoiceJournal journal(ws().CarpetaSistema());
    ASSERT_EQ(journal.pending().size(), 1);
    const QString entry = journal.pending().first();

    // Another register cannot stamp the held sale...
    Register other(t.openAnother());
    other.ws().setCarpetaSistema(ws().CarpetaSistema() + "otra/");
    other.ws().settings().setInMemory(data::Setting::UsuarioTimbrado, "exito");
    EXPECT_EQ(InvoiceIssuing(other.ws()).issueElectronic(client, request({s}, cliente)).message,
              InvoiceIssuing::YaFacturada.arg(s));
    EXPECT_EQ(provider.stamps(), 1);

    // ...but should the sale take another invoice meanwhile (by hand, or by a
    // version that held nothing), the recovered stamp never re-points it.
    db().exec("update Tbl_App_Saldos set Factura = '555' where Id = ?", {s});
    // The sale's Factura no longer holds this stamp's reservation, so recovery stores nothing and
    // leaves the entry waiting with EsperaOtraFactura.
    const InvoiceIssuing::Recovery mine = issuing.recoverJournal(&client);
    EXPECT_TRUE(mine.stored.isEmpty());
    EXPECT_EQ(mine.waiting, 1);
    EXPECT_EQ(factura(s), "555");
    EXPECT_EQ(count("Tbl_App_CFDIs"), 0);
    // The credit stays at 38 because the recovered stamp was never stored.
    EXPECT_EQ(moneyAt("select Saldo from Tbl_App_Credito where Id = ?", {doc}), amount("38"));
    const QList<invoicing::PendingStamp> waiting = issuing.pendingStamps();
    ASSERT_EQ(waiting.size(), 1);
    EXPECT_EQ(waiting.first().reason, InvoiceIssuing::EsperaOtraFactura);
    EXPECT_EQ(waiting.first().sales, QList<qint64>{s});
    // Discarding here leaves the other invoice's folio on the sale.
    ASSERT_TRUE(issuing.discardStamp(entry).ok());
    EXPECT_EQ(factura(s), "555");
}

TEST_F(ElectronicInvoiceTest, AReplyLostOnTheWayIsAskedForByTheRequestsOwnId)
{
    // With "pierde" the provider stamps but the reply is lost. The code then asks with
    // consultarCFDI and gets that stamp back without a second one being made.
    account("pierde");
    const qint64 cliente = customer("Ana");
    const qint64 s = sale("116");
    line(s, "Martillo", 1, "116", "100");
    invoicing::StampingClient client(provider.service());
    const invoicing::InvoiceOutcome out = issuing.issueElectronic(client, request({s}, cliente));
    ASSERT_TRUE(out.done) << out.message.toStdString();
    EXPECT_EQ(factura(s), out.number);
    EXPECT_EQ(provider.stamps(), 1);
    QStringList operations;
    for (const QJsonObject& call : provider.requests())
        operations << call["operation"].toString();
    EXPECT_EQ(operations,
              (QStringList{"generarCFDI", "consultarCFDI", "generarCodigoBidimensional"}));
    // Each stamp request carries its own reference, and the query reuses it; that is how the lost
    // reply is matched.
    const QString reference = provider.requests().at(0)["reference"].toString();
    EXPECT_FALSE(reference.isEmpty());
    EXPECT_EQ(provider.requests().at(1)["reference"].toString(), reference);
}

TEST_F(ElectronicInvoiceTest, ARequestWithoutAnswerWaitsHoldingItsSaleAndIsSettledLater)
{
    account("exito");
    const qint64 cliente = customer("Ana");
    const qint64 a = sale("116");
    line(a, "Martillo", 1, "116", "100");
    const qint64 b = sale("10");
    line(b, "Clavos", 1, "10", "8.6207");

    // The provider stamps the first and never sees the second; no answer
    // comes back for either, nor to the question that follows.
    for (const bool reaches : {true, false}) {
        SCOPED_TRACE(reaches);
        invoicing::StampingClient cut(provider.service());
        int calls = 0;
        // When reaches is true the first call really goes out and stamps sale a, but every reply,
        // including the later query, is a connection error; when it is false, nothing reaches the
        // provider.
        cut.setWaiter([&](const std::function<invoicing::StampingReply()>& call) {
            if (calls++ == 0 && reaches)
                call();
            return invoicing::StampingReply{{}, "sin conexión"};
        });
        const invoicing::InvoiceOutcome out =
            issuing.issueElectronic(cut, request({reaches ? a : b}, cliente));
        EXPECT_FALSE(out.done);
        EXPECT_TRUE(out.message.startsWith(InvoiceIssuing::ErrorConexion));
        EXPECT_FALSE(out.journalEntry.isEmpty());
        EXPECT_TRUE(factura(reaches ? a : b).startsWith(InvoiceIssuing::ReservationPrefix));
    }
    EXPECT_EQ(provider.stamps(), 1);
    // Both entries wait with EsperaRespuesta until the provider can be asked.
    EXPECT_EQ(issuing.pendingStamps().size(), 2);
    EXPECT_EQ(issuing.pendingStamps().first().reason, InvoiceIssuing::EsperaRespuesta);
    // Without the provider nothing is decided.
    EXPECT_EQ(issuing.recoverJournal().waiting, 2);

    // At the next sign-in the provider is asked: the stamp it made is
    // stored, the request it never saw lets its sale go.
    invoicing::StampingClient client(provider.service());
    // Asking the provider settles each entry. The stamp for a is found and stored as 101; the
    // request for b is unknown, so b is released to "0", and no new stamp is made.
    const InvoiceIssuing::Recovery recovered = issuing.recoverJournal(&client);
    EXPECT_EQ(recovered.stored, QStringList{"101"});
    EXPECT_EQ(recovered.waiting, 0);
    EXPECT_EQ(factura(a), "101");
    EXPECT_EQ(factura(b), "0");
    EXPECT_EQ(provider.stamps(), 1);
    EXPECT_TRUE(issuing.pendingStamps().isEmpty());
    EXPECT_TRUE(QFile::exists(ws().CarpetaSistema() + "CBBs/" +
                              db().scalar("select UUID from Tbl_App_CFDIs").toString() + ".jpg"));
}

} // namespace
