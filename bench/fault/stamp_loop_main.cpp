// The register that gets killed while it stamps invoices: "work" invoices
// sales through the stamping provider without end until it is killed with
// SIGKILL; "check" signs in again as the next start would (settling the
// journal with the provider) and says whether every stamp the provider made
// is stored, once, on the sales it covers, and no sale was stamped twice.
// bench/fault/stamp-loop.sh drives the two in a loop against
// tests/invoicing/fake_provider.py.
//
//   nopalia_stamploop init|work|check|drop PLACE NAME FOLDER
//   nopalia_stamploop picture FILE - -    (the provider's bar-code JPEG)
//
// PLACE and NAME as BaseDeDatos.ini's line 1 and the database's name;
// FOLDER the register's program folder (where its journal lives). The
// provider: NOPALIA_STAMP_PORT, NOPALIA_STAMP_CA (its certificate) and
// NOPALIA_STAMP_ISSUED (the file where it lists every stamp it made). The
// PostgreSQL password comes from NOPALIA_TEST_PG_PASSWORD.

#include "core/LocalTime.h"
#include "core/Money.h"
#include "data/DatabaseLocation.h"
#include "data/DbError.h"
#include "data/PgConnection.h"
#include "data/Schema.h"
#include "data/Transaction.h"
#include "data/Workstation.h"
#include "invoicing/InvoiceIssuing.h"
#include "invoicing/InvoiceJournal.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <random>

using namespace nopalia;

namespace {

// Number of credit sales that init writes. Each has one line and one credit document of Owed.
constexpr int Sales = 3000;
// Target namespace given to the stamping client together with the local endpoint.
constexpr const char* Namespace = "https://prueba.example/ConexionRemotaCFDI";
// Owed is each sale's total and the balance of its credit while the sale is unstamped. Raised is
// what check expects that balance to be once a stamp covers the sale: 10.00 plus the 16 percent
// tax that work puts in every request, which is 11.60.
const core::Money Owed = core::Money::fromPesos(10);
const core::Money Raised = core::Money::fromCents(1160);

QString password()
{
    // The same variable and default serve init, work, check and drop, so all four orders reach the
    // database with one password.
    return qEnvironmentVariable("NOPALIA_TEST_PG_PASSWORD", QStringLiteral("qrv507"));
}

invoicing::StampingService provider()
{
    invoicing::StampingService s;
    s.endpoint = QStringLiteral("https://127.0.0.1:%1/ConexionRemotaCFDI/ConexionRemota.asmx")
                     .arg(qEnvironmentVariable("NOPALIA_STAMP_PORT"));
    s.targetNamespace = QString::fromLatin1(Namespace);
    s.host = QStringLiteral("127.0.0.1");
    s.caBundle = qEnvironmentVariable("NOPALIA_STAMP_CA");
    // Each call may wait 5 s for the connection and 20 s in all.
    s.connectTimeoutMs = 5000;
    s.totalTimeoutMs = 20000;
    return s;
}

QVariant money(core::Money m)
{
    return QVariant::fromValue(m);
}

// Credit sales of one line each, every one with its credit document of 10.00.
void init(const data::DatabaseLocation& where)
{
    auto db = where.create(password());
    data::Schema::create(*db, {QStringLiteral("admin"), {}, QStringLiteral("secreto")});
    // One transaction for all 3000 sales with their lines and credits, so a failed init commits
    // none of them.
    data::Transaction tx(*db);
    const qint64 cliente = db->insertRow(
        QStringLiteral("Tbl_App_Clientes"),
        {{"Nombre", QStringLiteral("Ferretería López")}, {"RFC", QStringLiteral("FEL010203AB4")}});
    // Taken once, so every sale, line and credit carries the same timestamp.
    const QDateTime now = QDateTime::currentDateTime();
    for (int n = 0; n < Sales; ++n) {
        // Factura "0" is what check expects on every sale that no stamp in the provider's list
        // covers.
        const qint64 sale =
            db->insertRow(QStringLiteral("Tbl_App_Saldos"), {{"Total", money(Owed)},
                                                             {"Fecha", now},
                                                             {"Tipo", QStringLiteral("Venta")},
                                                             {"Factura", QStringLiteral("0")},
                                                             {"Credito", true},
                                                             {"Cliente", cliente},
                                                             {"Usuario", 1},
                                                             {"Corte", false}});
        // check reads the second word of each description the provider lists as a sale id, and
        // this "Nota <sale id>" name fits that reading.
        db->insertRow(QStringLiteral("Tbl_App_Kardex"),
                      {{"Codigo", 0},
                       {"Nombre", QStringLiteral("Nota %1").arg(sale)},
                       {"Precio", money(Owed)},
                       {"PrecioSIVA", money(Owed)},
                       {"Cantidad", 1.0},
                       {"Saldo", sale},
                       {"Tipo", QStringLiteral("Venta")},
                       {"Iva", 16.0},
                       {"Fecha", now}});
        // The credit's Saldo starts at Owed. check later requires it to be Owed or Raised,
        // depending on whether the sale was stamped.
        db->insertRow(QStringLiteral("Tbl_App_Credito"), {{"Cliente", cliente},
                                                          {"Cantidad", money(Owed)},
                                                          {"Documento", sale},
                                                          {"Fecha", now},
                                                          {"Pagado", false},
                                                          {"FechaVencimiento", now},
                                                          {"Saldo", money(Owed)},
                                                          {"Status", QStringLiteral("Sin Pago")},
                                                          {"Usuario", 1},
                                                          {"Corte", false}});
    }
    tx.commit();
}

std::unique_ptr<data::Workstation> signIn(const data::DatabaseLocation& where,
                                          const QString& folder)
{
    auto ws = std::make_unique<data::Workstation>(folder);
    ws->setCnn(where.open(password()));
    // Signs in as the user with the lowest Id.
    ws->setIdUsuario(
        ws->cnn().scalar(QStringLiteral("select Id from Tbl_App_Usuarios order by Id")).toInt());
    // work and check both sign in through this function, so both present the same stamping account
    // to the provider.
    ws->settings().setInMemory(data::Setting::RFCTimbrado, QStringLiteral("AAA010101AAA"));
    ws->settings().setInMemory(data::Setting::UsuarioTimbrado, QStringLiteral("exito"));
    ws->settings().setInMemory(data::Setting::PasswordTimbrado, QStringLiteral("clave"));
    return ws;
}

// Signs in (settling the journal, as the program does) and invoices one or
// two sales at a time, at random, until it is killed or nothing is left.
void work(const data::DatabaseLocation& where, const QString& folder)
{
    const auto ws = signIn(where, folder);
    invoicing::InvoiceIssuing issuing(*ws);
    invoicing::StampingClient client(provider());
    // Runs before the first pendingSales call, so the open list is read only after the journal
    // left by a killed run has been settled.
    issuing.recoverJournal(&client);
    // The one customer that init created.
    const qint64 cliente =
        ws->cnn().scalar(QStringLiteral("select min(Id) from Tbl_App_Clientes")).toLongLong();
    // Seeded from random_device, so each run draws a different sequence of sales.
    std::mt19937 rng(std::random_device{}());
    for (;;) {
        // Read again every round. The loop ends only when this list is empty, so it relies on
        // invoiced sales leaving the list.
        const QList<invoicing::PendingSale> open = issuing.pendingSales(QDate::currentDate());
        if (open.isEmpty())
            return;
        invoicing::InvoiceRequest request;
        // count is 1 or 2, but never more than the open sales. The draws are made with replacement
        // and repeats are skipped, so two draws that hit the same index yield a request with one
        // sale.
        const int count = std::min<int>(int(open.size()), 1 + int(rng() % 2));
        for (int i = 0; i < count; ++i) {
            const qint64 id = open.at(int(rng() % open.size())).id;
            if (!request.sales.contains(id))
                request.sales << id;
        }
        request.cliente = cliente;
        request.ivaText = QStringLiteral("16");
        const invoicing::InvoiceOutcome out = issuing.issueElectronic(client, request);
        // Any failure other than the external kill aborts the process, so a rejected stamp cannot
        // pass unnoticed through the loop.
        if (!out.done)
            qFatal("La factura no se timbró: %s", qPrintable(out.message));
    }
}

// Every fault found, one a line; none when every stamp is whole.
QStringList check(const data::DatabaseLocation& where, const QString& folder, int* stamps)
{
    QStringList faults;
    const auto ws = signIn(where, folder);
    invoicing::InvoiceIssuing issuing(*ws);
    invoicing::StampingClient client(provider());
    // Same sign-in path that work uses. waiting counts journal entries still unsettled after it,
    // and any of them is reported as a fault.
    const invoicing::InvoiceIssuing::Recovery recovered = issuing.recoverJournal(&client);
    if (recovered.waiting > 0)
        faults << QStringLiteral("%1 timbres siguen pendientes tras iniciar sesión")
                      .arg(recovered.waiting);

    // What the provider made: UUID, folio and the sales each stamp covers.
    QFile issued(qEnvironmentVariable("NOPALIA_STAMP_ISSUED"));
    // Maps each sale to the folio of the stamp covering it. If a sale appears in a second stamp,
    // that is reported and the later folio replaces the earlier one.
    QHash<qint64, QString> folioOfSale;
    *stamps = 0;
    // If the provider's list cannot be opened, no stamp is counted and every sale is then expected
    // to be unstamped.
    if (issued.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : issued.readAll().split('\n')) {
            if (line.trimmed().isEmpty())
                continue;
            const QJsonObject stamp = QJsonDocument::fromJson(line).object();
            // Every non-blank line counts as one stamp the provider made.
            ++*stamps;
            const QString uuid = stamp[QStringLiteral("uuid")].toString();
            // Each UUID must be stored in exactly one Tbl_App_CFDIs row: 0 means the stamp was
            // lost, 2 or more means it was stored twice.
            const int stored = ws->cnn()
                                   .scalar(QStringLiteral("select count(*) from Tbl_App_CFDIs "
                                                          "where UUID = ?"),
                                           {uuid})
                                   .toInt();
            if (stored != 1)
                faults << QStringLiteral("timbre %1 guardado %2 veces").arg(uuid).arg(stored);
            for (const QJsonValue& d : stamp[QStringLiteral("descripcion")].toArray()) {
                // Second space-separated word of the description, e.g. "Nota 42" gives sale 42.
                const qint64 sale = d.toString().section(u' ', 1).toLongLong();
                if (folioOfSale.contains(sale))
                    faults << QStringLiteral("nota %1 timbrada dos veces").arg(sale);
                folioOfSale.insert(sale, stamp[QStringLiteral("folio")].toString());
            }
        }
    }
    // Only sales with a credit document are checked, in Id order.
    for (const data::Row& r : ws->cnn().query(
             QStringLiteral("select s.Id, s.Factura, c.Saldo from Tbl_App_Saldos s "
                            "join Tbl_App_Credito c on c.Documento = s.Id order by s.Id"))) {
        const qint64 sale = r.integer("Id");
        // A sale no stamp covers defaults to "0", the Factura that init wrote.
        const QString expected = folioOfSale.value(sale, QStringLiteral("0"));
        if (r.text("Factura") != expected)
            faults << QStringLiteral("nota %1 con factura %2 en vez de %3")
                          .arg(sale)
                          .arg(r.text("Factura"), expected);
        // A stamped sale's credit balance must be Raised and an unstamped one's must be Owed. The
        // wrong balance is printed through raw().
        if (r.money("Saldo") != (expected == u"0" ? Owed : Raised))
            faults << QStringLiteral("nota %1 con saldo %2").arg(sale).arg(r.money("Saldo").raw());
    }
    return faults;
}

} // namespace

int main(int argc, char** argv)
{
    nopalia::core::settleLocalTimeZone();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream out(stdout);
    // Every order, picture included, needs exactly four words after the program name. For picture,
    // the last two are dashes.
    if (args.size() != 5) {
        out << "uso: nopalia_stamploop init|work|check|drop LUGAR NOMBRE CARPETA\n";
        return 2;
    }
    // picture touches no database. It saves a plain white 24x24 JPEG to FILE and exits 0, or exits
    // 1 if saving fails.
    if (args[1] == QLatin1String("picture")) {
        QImage image(24, 24, QImage::Format_RGB32);
        image.fill(Qt::white);
        return image.save(args[2], "JPG") ? 0 : 1;
    }
    const auto where = data::DatabaseLocation::resolve(args[2], args[3]);
    // The folder always ends in '/', e.g. "/tmp/caja" becomes "/tmp/caja/".
    const QString folder = args[4].endsWith(u'/') ? args[4] : args[4] + u'/';
    try {
        if (args[1] == QLatin1String("init")) {
            init(where);
        } else if (args[1] == QLatin1String("work")) {
            work(where, folder);
        } else if (args[1] == QLatin1String("check")) {
            int stamps = 0;
            // Prints the stamp count and then one fault per line. Exits 1 when any fault was
            // found, 0 otherwise.
            const QStringList faults = check(where, folder, &stamps);
            out << stamps << " timbres";
            for (const QString& f : faults)
                out << "\n" << f;
            out << "\n";
            return faults.isEmpty() ? 0 : 1;
        } else if (args[1] == QLatin1String("drop")) {
            // On SQLite, drop does nothing and exits 0.
            if (where.engine() == data::Engine::Postgres)
                data::PgConnection::dropDatabase(where.pg(), password());
        } else {
            out << "orden desconocida: " << args[1] << "\n";
            return 2;
        }
    } catch (const data::DbError& e) {
        out << e.message() << "\n";
        return 1;
    }
    return 0;
}
