/*
 * Issues invoices for sales in three ways and keeps the sales and the stored invoices consistent.
 * issueNumbered writes a typed number onto the sales. issueBridge takes the next number from the
 * counter row, marks the sales and writes the bridge file in one transaction. issueElectronic
 * journals a request, holds its sales under a reservation mark and calls the stamping client.
 * settle() and store() then write the stamp, its lines and its totals. Numbering and stamp writes
 * lock the counter row first, so those steps serialise across registers. Journal entries left
 * behind are finished by resolve(), through recoverJournal() or storeAgain(), or are set aside by
 * discardStamp().
 */
#include "invoicing/InvoiceIssuing.h"

#include "invoicing/BridgeFile.h"
#include "invoicing/InvoiceJournal.h"
#include "invoicing/InvoiceLists.h"

#include "core/AmountInWords.h"
#include "data/DbError.h"
#include "data/Retry.h"
#include "data/Transaction.h"
#include "data/Workstation.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSaveFile>
#include <QUuid>

namespace nopalia::invoicing {

namespace {

using core::Money;

// Wraps Money in a QVariant for query parameters.
QVariant db(Money m)
{
    return QVariant::fromValue(m);
}

// Serialises every invoice number handed out: whoever holds the counter row
// decides numbers alone until its transaction ends.
qint64 lockCounter(data::Connection& cnn)
{
    // The single counter row is read with the dialect's locking clause. A missing row throws
    // DbError, which leaves the caller's transaction lambda without committing.
    const data::Rows rows = cnn.query(QStringLiteral("select Factureya from Tbl_App_Consecutivos") +
                                      cnn.dialect().forUpdate());
    if (rows.isEmpty())
        throw data::DbError(QStringLiteral("Falta el renglón de consecutivos"));
    return rows.first().integer("Factureya");
}

// Adds half of Scale before the integer division, so a non-negative rate rounds to the nearest
// whole number, halves up: 16.5 gives 17 and 16.4 gives 16.
int wholeRate(core::Rate r)
{
    return int((r.millionths() + core::Rate::Scale / 2) / core::Rate::Scale);
}

} // namespace

InvoiceIssuing::InvoiceIssuing(data::Workstation& ws) : m_ws(ws)
{}

QList<PendingSale> InvoiceIssuing::pendingSales(const QDate& today) const
{
    data::Connection& cnn = m_ws.cnn();
    // Uninvoiced sales from this month and the one before, newest first. January's previous month
    // is 12. Only the month number is compared, with no year.
    const int previous = today.month() == 1 ? 12 : today.month() - 1;
    const QString month = cnn.dialect().month(QStringLiteral("Fecha"));
    const data::Rows rows = cnn.query(
        QStringLiteral("select Id, Credito, Cliente, Total from Tbl_App_Saldos "
                       "where Factura = '0' and (%1 = ? or %1 = ?) order by Fecha desc, Id desc")
            .arg(month),
        {today.month(), previous});
    QList<PendingSale> sales;
    for (const data::Row& r : rows)
        sales.append(pendingSaleOf(r, m_ws.locale()));
    return sales;
}

QList<IssuedInvoice> InvoiceIssuing::invoices() const
{
    // Invoiced sales, excluding held reservation marks by their prefix, ordered so that rows with
    // one number are adjacent. The loop groups them into one entry per number that lists its sale
    // ids. Number 120 with sales 5 and 7 gives "Factura: 120 que contiene las notas: 5, 7".
    const data::Rows rows = m_ws.cnn().query(
        QStringLiteral("select Factura, Id from Tbl_App_Saldos where Factura <> '0' "
                       "and Factura not like ? order by Factura desc, Id"),
        {ReservationPrefix + u'%'});
    QList<IssuedInvoice> list;
    QStringList notes;
    for (const data::Row& r : rows) {
        const QString number = r.text("Factura");
        // A new number closes the previous entry by appending the ids collected for it.
        if (list.isEmpty() || list.last().number != number) {
            if (!list.isEmpty())
                list.last().text += notes.join(QStringLiteral(", "));
            notes.clear();
            list.append({number, QStringLiteral("Factura: ") + number +
                                     QStringLiteral(" que contiene las notas: ")});
        }
        notes << QString::number(r.integer("Id"));
    }
    // The last group is closed after the loop, because no further number arrives to close it.
    if (!list.isEmpty())
        list.last().text += notes.join(QStringLiteral(", "));
    return list;
}

QString InvoiceIssuing::refusal(const InvoiceRequest& request) const
{
    // The checks run in order: the invoicing right, at least one sale, then a positive client id
    // that exists. The first failure's message is returned, and an empty string means the request
    // may proceed.
    if (const QString refused = m_ws.refusedWithout({data::Right::GenerarYReimprimirFactura});
        !refused.isEmpty())
        return refused;
    if (request.sales.isEmpty())
        return NoNotas;
    if (request.cliente <= 0 ||
        m_ws.cnn()
            .scalar(QStringLiteral("select Id from Tbl_App_Clientes where Id = ?"),
                    {request.cliente})
            .isNull())
        return NoCliente;
    return {};
}

// Name and address of a client, or nullopt when no such row exists.
std::optional<std::pair<QString, QString>> InvoiceIssuing::customer(qint64 id) const
{
    const data::Rows rows = m_ws.cnn().query(
        QStringLiteral("select Nombre, Direccion from Tbl_App_Clientes where Id = ?"), {id});
    if (rows.isEmpty())
        return std::nullopt;
    return std::make_pair(rows.first().text("Nombre"), rows.first().text("Direccion"));
}

// Runs one query per sale and keeps the request's sale order and, within a sale, the kardex order
// by Id. Cantidad is read as a double and converted to a Quantity.
std::vector<SaleLine> InvoiceIssuing::linesOf(const QList<qint64>& sales) const
{
    std::vector<SaleLine> lines;
    for (qint64 sale : sales) {
        const data::Rows rows = m_ws.cnn().query(
            QStringLiteral("select Saldo, Codigo, Nombre, Cantidad, Precio, PrecioSIVA "
                           "from Tbl_App_Kardex where Saldo = ? order by Id"),
            {sale});
        for (const data::Row& r : rows)
            lines.push_back({sale, r.integer("Codigo"), r.text("Nombre"),
                             core::Quantity::fromDouble(r.real("Cantidad")), r.money("Precio"),
                             r.money("PrecioSIVA")});
    }
    return lines;
}

InvoiceOutcome InvoiceIssuing::issueNumbered(const InvoiceRequest& request) const
{
    if (const QString refused = refusal(request); !refused.isEmpty())
        return InvoiceOutcome::refused(refused);
    // Surrounding blanks are dropped before any check, and the trimmed number is what gets stored.
    const QString number = request.number.trimmed();
    if (number.isEmpty())
        return InvoiceOutcome::refused(NoNumero);
    // A held sale's mark is never an invoice number.
    if (number.startsWith(ReservationPrefix.trimmed()))
        return InvoiceOutcome::refused(NumeroUsado);
    data::Connection& cnn = m_ws.cnn();
    // "Fecha de Factura:" to the minute; now when the screen gave none.
    const QDateTime chosen = request.fecha.isValid() ? request.fecha : QDateTime::currentDateTime();
    // Seconds and milliseconds are dropped, so 10:42:37 is stored as 10:42.
    const QDateTime fecha(chosen.date(), QTime(chosen.time().hour(), chosen.time().minute()));
    // The check and the updates run together and are retried on a conflict. Inside, the counter
    // lock keeps two registers from both finding the same number free.
    const core::Expected<void> done = data::retryOnConflict(cnn, [&]() -> core::Expected<void> {
        data::Transaction tx = cnn.transaction();
        lockCounter(cnn);
        // A number already present on any sale is refused.
        if (!cnn.scalar(QStringLiteral("select Id from Tbl_App_Saldos where Factura = ?"), {number})
                 .isNull())
            return core::Refusal{NumeroUsado};
        // Each update must hit exactly one sale still marked '0'. A sale already invoiced returns
        // a refusal before tx.commit(), so the updates made before it are not committed.
        for (qint64 sale : request.sales)
            if (cnn.exec(QStringLiteral("update Tbl_App_Saldos set FechaFactura = ?, "
                                        "Factura = ?, Cliente = ? "
                                        "where Id = ? and Factura = '0'"),
                         {fecha, number, request.cliente, sale}) != 1)
                return core::Refusal{YaFacturada.arg(sale)};
        tx.commit();
        return {};
    });
    if (!done)
        return InvoiceOutcome::refused(done.refusal());
    return InvoiceOutcome::issued(number);
}

// Fills the request from the settings, the client row and the figures. An unknown client leaves
// datosReceptor at its default. The client name is sent in two receptor positions.
StampingRequest InvoiceIssuing::stampingRequest(qint64 cliente, const ElectronicFigures& f,
                                                const QString& ivaText) const
{
    data::Connection& cnn = m_ws.cnn();
    const data::SettingsStore& s = m_ws.settings();
    StampingRequest q;
    q.datosUsuario = {s.text(data::Setting::RFCTimbrado), s.text(data::Setting::UsuarioTimbrado),
                      s.text(data::Setting::PasswordTimbrado)};
    const data::Rows customer =
        cnn.query(QStringLiteral("select * from Tbl_App_Clientes where Id = ?"), {cliente});
    if (!customer.isEmpty()) {
        const data::Row& c = customer.first();
        q.datosReceptor = {c.text("Nombre"),    c.text("Nombre"),    c.text("Telefono"),
                           c.text("Correo"),    c.text("RFC"),       c.text("RazonSocial"),
                           c.text("Direccion"), c.text("Numeroext"), c.text("Numeroint"),
                           c.text("Colonia"),   c.text("Localidad"), c.text("Referencia"),
                           c.text("Ciudad"),    c.text("Estado"),    QStringLiteral("México"),
                           c.text("CP")};
    }
    // The four total fields are filled only for a positive total; a zero or negative total sends
    // them empty.
    const bool positive = f.total > Money();
    q.datosCFDI = {QStringLiteral("FAC"),
                   QStringLiteral("Pago en una sola exhibición"),
                   QString(),
                   QString(),
                   QStringLiteral("Efectivo"),
                   QStringLiteral("0.00"),
                   QStringLiteral("0.00"),
                   QString(),
                   QStringLiteral("MXN"),
                   QString(),
                   QString(),
                   QStringLiteral("0.00"),
                   positive ? shortest(f.iva) : QString(),
                   positive ? shortest(f.subtotal) : QString(),
                   positive ? shortest(f.total) : QString(),
                   positive ? f.totalConLetra : QString()};
    // Contact values come from the first row of View_App_Datos, and are empty when the view has no
    // rows.
    const data::Rows datos =
        cnn.query(QStringLiteral("select Contacto4, Contacto5 from View_App_Datos"));
    q.nombreEtiqueta = {QStringLiteral("Email"), QStringLiteral("Portal Web")};
    q.valorEtiqueta = {datos.isEmpty() ? QString() : datos.first().text("Contacto4"),
                       datos.isEmpty() ? QString() : datos.first().text("Contacto5")};
    // The four line lists stay parallel, so index i of each one describes line i.
    for (const ElectronicLine& l : f.lines) {
        q.cantidad << l.cantidad.toText();
        q.descripcion << l.descripcion;
        q.valorUnitario << shortest(l.pUnitario);
        q.importe << shortest(l.importe);
    }
    q.nombreTraslado = {f.impuestoNombre};
    q.impuestoTraslado = {QStringLiteral("IVA")};
    q.tasaTraslado = {ivaText};
    q.importeTraslado = {shortest(f.iva)};
    return q;
}

// The provider credentials for status and barcode calls, in the same order as datosUsuario.
QStringList InvoiceIssuing::account() const
{
    const data::SettingsStore& s = m_ws.settings();
    return {s.text(data::Setting::RFCTimbrado), s.text(data::Setting::UsuarioTimbrado),
            s.text(data::Setting::PasswordTimbrado)};
}

// The mark carries the request id, so each stamping attempt gets a distinct mark. release() and
// store() match that mark exactly.
QString InvoiceIssuing::reservationFor(const QString& requestId) const
{
    // Who and when, so a held sale can be recognised in the database.
    return ReservationPrefix +
           QStringLiteral("%1 %2 %3")
               .arg(m_ws.IdUsuario())
               .arg(QDateTime::currentDateTimeUtc().toString(u"yyyy-MM-ddTHH:mm:ssZ"), requestId);
}

// Moves every sale from '0' to the reservation mark in one transaction. A sale that is not free
// returns a refusal before commit, so no sale is held.
core::Expected<void> InvoiceIssuing::reserve(const StampedInvoice& invoice) const
{
    data::Connection& cnn = m_ws.cnn();
    return data::retryOnConflict(cnn, [&]() -> core::Expected<void> {
        data::Transaction tx = cnn.transaction();
        for (const StampedInvoice::Sale& sale : invoice.sales)
            if (cnn.exec(QStringLiteral("update Tbl_App_Saldos set Factura = ? "
                                        "where Id = ? and Factura = '0'"),
                         {invoice.reservation, sale.id}) != 1)
                return core::Refusal{YaFacturada.arg(sale.id)};
        tx.commit();
        return {};
    });
}

// Puts back '0' only on sales still carrying this exact mark, so a sale stored or invoiced
// meanwhile is left alone. Without a mark it does nothing, and the update counts are not checked.
void InvoiceIssuing::release(const StampedInvoice& invoice) const
{
    if (invoice.reservation.isEmpty())
        return;
    data::Connection& cnn = m_ws.cnn();
    data::retryOnConflict(cnn, [&] {
        data::Transaction tx = cnn.transaction();
        for (const StampedInvoice::Sale& sale : invoice.sales)
            cnn.exec(QStringLiteral("update Tbl_App_Saldos set Factura = '0' "
                                    "where Id = ? and Factura = ?"),
                     {sale.id, invoice.reservation});
        tx.commit();
    });
}

// The result is one of three: issued with the folio; refused, with the sales free and no entry; or
// pending with the entry, when a stamp may exist but is not stored.
InvoiceOutcome InvoiceIssuing::issueElectronic(StampingClient& client,
                                               const InvoiceRequest& request,
                                               const std::function<void()>& beforeStore) const
{
    if (const QString refused = refusal(request); !refused.isEmpty())
        return InvoiceOutcome::refused(refused);
    // The IVA text must parse as a Rate that is not negative.
    const std::optional<core::Rate> rate = core::Rate::fromText(request.ivaText.trimmed());
    if (!rate || rate->millionths() < 0)
        return InvoiceOutcome::refused(IvaInvalido);
    data::Connection& cnn = m_ws.cnn();

    StampedInvoice invoice;
    invoice.cliente = request.cliente;
    invoice.ivaText = request.ivaText.trimmed();
    invoice.rate = *rate;
    invoice.pricesIncludeIva = request.pricesIncludeIva;
    // Each sale must exist and still be free, and its credit flag is kept for store(). This read
    // is outside any transaction, and reserve() checks freedom again inside its own.
    for (qint64 sale : request.sales) {
        const data::Rows r = cnn.query(
            QStringLiteral("select Credito, Factura from Tbl_App_Saldos where Id = ?"), {sale});
        if (r.isEmpty() || r.first().text("Factura") != u"0")
            return InvoiceOutcome::refused(YaFacturada.arg(sale));
        invoice.sales.append({sale, r.first().boolean("Credito")});
    }
    invoice.figures = ElectronicFigures::of(linesOf(request.sales), *rate, invoice.ivaText,
                                            request.pricesIncludeIva);
    // A total that cannot be written out in words refuses before anything is journaled or held.
    if (invoice.figures.totalConLetra == core::AmountInWordsError)
        return InvoiceOutcome::refused(core::AmountInWordsError);
    const StampingRequest sent = stampingRequest(request.cliente, invoice.figures, invoice.ivaText);

    // The request is journaled before its sales are held, and they are held
    // (committed) before the provider is called: a crash at any point leaves
    // an entry that says which request may hold them.
    invoice.requestId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    invoice.reservation = reservationFor(invoice.requestId);
    const InvoiceJournal journal(m_ws.CarpetaSistema());
    QString error;
    // An entry that cannot be written refuses with the journal's error, while nothing is held yet.
    const QString entry = journal.write(invoice, &error);
    if (entry.isEmpty())
        return InvoiceOutcome::refused(error);
    // When holding fails, the entry is removed, since no sale carries its mark.
    if (const core::Expected<void> held = reserve(invoice); !held) {
        journal.remove(entry);
        return InvoiceOutcome::refused(held.refusal());
    }

    StampingReply stamped = client.stamp(sent, request.prueba, invoice.requestId);
    // notSent means the request never reached the provider, so the hold and the entry are undone
    // at once.
    if (!stamped.ok() && stamped.notSent) {
        release(invoice);
        journal.remove(entry);
        return InvoiceOutcome::refused(ErrorConexion);
    }
    const bool replyLost = !stamped.ok();
    if (replyLost) {
        // The provider may have stamped it although its reply never came.
        stamped = client.status(sent.datosUsuario, invoice.requestId);
        // If the status question fails as well, the sales stay held, the entry stays, and the
        // outcome is pending on that entry.
        if (!stamped.ok())
            return InvoiceOutcome::pending(ErrorConexion + u'\n' + SinRespuesta.arg(entry), entry);
    }
    // The first reply item says whether the request was stamped, as the text "True".
    const bool isStamped = stamped.items.value(0) == u"True";
    // A lost reply that status confirms as not stamped is undone like a request that was never
    // sent.
    if (!isStamped && replyLost) {
        release(invoice);
        journal.remove(entry);
        return InvoiceOutcome::refused(ErrorConexion);
    }
    // The barcode is requested with reply item 9, the value store() writes as the UUID. On a
    // failed stamp, the provider's message is taken from item 1.
    const StampingReply code = client.barcode(sent.datosUsuario, stamped.items.value(9));
    if (!isStamped) {
        release(invoice);
        journal.remove(entry);
        // When both stamping and the barcode call failed, the connection error is reported instead
        // of the provider's message.
        if (!code.ok())
            return InvoiceOutcome::refused(ErrorConexion);
        return InvoiceOutcome::refused(FallidaInicio + stamped.items.value(1) + FallidaFin);
    }
    invoice.reply = stamped.items;
    // The reply is padded to 15 items so store() can read positions 2 to 14.
    while (invoice.reply.size() < 15)
        invoice.reply << QString();
    // The stamp stands even without its picture.
    if (code.ok())
        invoice.barcodeBase64 = code.items.value(2).toLatin1();
    // Without the reply in the journal the request entry still lets the
    // provider be asked again.
    journal.write(invoice, &error, entry);
    // beforeStore runs after the reply is journaled and before it is stored.
    if (beforeStore)
        beforeStore();
    return settle(invoice, entry);
}

// The folio comes from the reply, and one that is not a whole number leaves the stamp pending. A
// DbError or a refusal from store() also leaves it pending. Only a stored invoice removes the
// entry and saves the barcode picture.
InvoiceOutcome InvoiceIssuing::settle(const StampedInvoice& invoice, const QString& entry) const
{
    if (!invoice.folio())
        return InvoiceOutcome::pending(FolioNoEntero.arg(invoice.folioText(), entry), entry);
    core::Expected<qint64> folio = core::Refusal{};
    try {
        folio = store(invoice);
    } catch (const data::DbError& e) {
        return InvoiceOutcome::pending(
            e.message() + QStringLiteral("\nEl timbre quedó guardado en %1").arg(entry), entry);
    }
    if (!folio)
        return InvoiceOutcome::pending(folio.refusal(), entry);
    InvoiceJournal(m_ws.CarpetaSistema()).remove(entry);
    savePicture(invoice.uuid(), invoice.barcodeBase64);
    return InvoiceOutcome::issued(QString::number(*folio));
}

// Writes the whole stamp in one transaction and returns the reply's folio.
core::Expected<qint64> InvoiceIssuing::store(const StampedInvoice& invoice) const
{
    data::Connection& cnn = m_ws.cnn();
    const qint64 folio = *invoice.folio();
    const ElectronicFigures& f = invoice.figures;
    return data::retryOnConflict(cnn, [&]() -> core::Expected<qint64> {
        data::Transaction tx = cnn.transaction();
        // The counter lock makes the duplicate check and the writes one step against another
        // register storing the same stamp.
        lockCounter(cnn);
        // A journal entry stored before the crash that kept it is stored once.
        if (!cnn.scalar(QStringLiteral("select ID from Tbl_App_CFDIs where UUID = ?"),
                        {invoice.uuid()})
                 .isNull())
            return folio;
        // Only sales still held for this stamp take it: one invoiced meanwhile
        // keeps its invoice, and the stamp waits aside for the manager.
        for (const StampedInvoice::Sale& sale : invoice.sales)
            if (cnn.exec(QStringLiteral("update Tbl_App_Saldos set Factura = ?, Iva = ?, "
                                        "TipoIva = ?, Cliente = ? where Id = ? and Factura = ?"),
                         {QString::number(folio), wholeRate(invoice.rate), f.tipoIva.toInt(),
                          invoice.cliente, sale.id, invoice.heldAs()}) != 1)
                return core::Refusal{NotaConOtraFactura.arg(sale.id).arg(invoice.uuid())};
        // Credit sales whose prices did not include IVA have every credit document raised by 100 +
        // rate, to the cent. With a rate of 16, a Cantidad of 100.00 becomes 116.00, and Saldo
        // changes the same way. The documents are locked while they are read.
        for (const StampedInvoice::Sale& sale : invoice.sales) {
            if (!sale.credito || invoice.pricesIncludeIva)
                continue;
            const data::Rows docs =
                cnn.query(QStringLiteral("select Id, Cantidad, Saldo from Tbl_App_Credito "
                                         "where Documento = ? order by Id") +
                              cnn.dialect().forUpdate(),
                          {sale.id});
            const core::Rate raised = core::Rate::hundred() + invoice.rate;
            for (const data::Row& d : docs)
                cnn.exec(QStringLiteral("update Tbl_App_Credito set Cantidad = ?, Saldo = ? "
                                        "where Id = ?"),
                         {db(d.money("Cantidad").times(raised, 2)),
                          db(d.money("Saldo").times(raised, 2)), d.integer("Id")});
        }
        // One Tbl_App_KardexCFDI row per figure line, keyed by the folio.
        for (const ElectronicLine& l : f.lines)
            cnn.insertRow(QStringLiteral("Tbl_App_KardexCFDI"),
                          {{"Folio", folio},
                           {"Cantidad", l.cantidad.toDouble()},
                           {"Descripcion", l.descripcion},
                           {"PUnitario", db(l.pUnitario)},
                           {"Importe", db(l.importe)}});
        // One totals row per folio, with the amounts as computed in ElectronicFigures.
        cnn.insertRow(QStringLiteral("Tbl_App_SaldosCFDI"), {{"Folio", folio},
                                                             {"Cliente", invoice.cliente},
                                                             {"Subtotal", db(f.subtotal)},
                                                             {"IVA", db(f.iva)},
                                                             {"Total", db(f.total)},
                                                             {"TotalConLetra", f.totalConLetra},
                                                             {"ImpuestoNombre", f.impuestoNombre}});
        // Reply items 2 to 14 go into Tbl_App_CFDIs by position. The UUID inserted here is what
        // the duplicate check above looks for.
        const QStringList& r = invoice.reply;
        cnn.insertRow(QStringLiteral("Tbl_App_CFDIs"),
                      {{"Serie", r.value(2)},
                       {"Folio", r.value(3)},
                       {"Fecha", r.value(4)},
                       {"LeyendaImpresa", r.value(5)},
                       {"CreditosRestantes", r.value(6)},
                       {"CFDI", r.value(7)},
                       {"VersionTimbrado", r.value(8)},
                       {"UUID", r.value(9)},
                       {"FechaTimbrado", r.value(10)},
                       {"SelloCFD", r.value(11)},
                       {"NumeroDeCertificadoSAT", r.value(12)},
                       {"SelloSAT", r.value(13)},
                       {"CadenaOriginalTimbre", r.value(14)}},
                      QStringLiteral("ID"));
        tx.commit();
        return folio;
    });
}

// Returns true only when a decoded image is written. Every false path except an unsafe name marks
// the UUID as missing a picture.
bool InvoiceIssuing::savePicture(const QString& uuid, const QByteArray& base64) const
{
    // The name comes from the provider: only a plain UUID makes a file name.
    if (!InvoiceJournal::isFileSafe(uuid))
        return false;
    const InvoiceJournal journal(m_ws.CarpetaSistema());
    QByteArray text = base64;
    // Line breaks are removed because strict decoding rejects any character outside the base64
    // alphabet.
    text.replace("\r", "").replace("\n", "");
    const QByteArray::FromBase64Result image =
        QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    // Only a picture that decodes is written; anything else is fetched again.
    if (text.isEmpty() || !image || QImage::fromData(*image).isNull()) {
        journal.markPictureMissing(uuid);
        return false;
    }
    const QString folder = QDir(m_ws.CarpetaSistema()).filePath(QString::fromLatin1(BarcodeFolder));
    QDir().mkpath(folder);
    // QSaveFile replaces the file only on commit, so a failed write leaves no partial <uuid>.jpg
    // in the barcode folder.
    QSaveFile file(QDir(folder).filePath(uuid + QStringLiteral(".jpg")));
    if (!file.open(QIODevice::WriteOnly) || file.write(*image) < 0 || !file.commit()) {
        journal.markPictureMissing(uuid);
        return false;
    }
    // Success clears any earlier missing mark for this UUID.
    journal.clearPictureMissing(uuid);
    return true;
}

// An unreadable entry stays pending with the read error. An entry without a reply needs a client:
// without one it keeps waiting, and with one the provider's status decides between freeing the
// sales and settling. An entry that already holds a reply goes straight to settle().
InvoiceOutcome InvoiceIssuing::resolve(StampingClient* client, const QString& entry) const
{
    const InvoiceJournal journal(m_ws.CarpetaSistema());
    QString error;
    std::optional<StampedInvoice> invoice = InvoiceJournal::read(entry, &error);
    if (!invoice)
        return InvoiceOutcome::pending(error, entry);
    if (!invoice->answered()) {
        if (!client)
            return InvoiceOutcome::pending(EsperaRespuesta, entry);
        const StampingReply asked = client->status(account(), invoice->requestId);
        if (!asked.ok())
            return InvoiceOutcome::pending(ErrorConexion + u'\n' + SinRespuesta.arg(entry), entry);
        if (asked.items.value(0) != u"True") {
            // Never stamped: its sales are free again.
            release(*invoice);
            journal.remove(entry);
            return InvoiceOutcome::refused(
                QStringLiteral("El proveedor no timbró la solicitud %1").arg(invoice->requestId));
        }
        invoice->reply = asked.items;
        while (invoice->reply.size() < 15)
            invoice->reply << QString();
        // The reply is journaled before settling, so a later failure does not need another status
        // call.
        journal.write(*invoice, &error, entry);
        const StampingReply code = client->barcode(account(), invoice->uuid());
        if (code.ok())
            invoice->barcodeBase64 = code.items.value(2).toLatin1();
    }
    return settle(*invoice, entry);
}

// Resolves every pending entry, collecting stored numbers and counting entries that are still
// waiting.
InvoiceIssuing::Recovery InvoiceIssuing::recoverJournal(StampingClient* client) const
{
    Recovery result;
    const InvoiceJournal journal(m_ws.CarpetaSistema());
    for (const QString& path : journal.pending()) {
        const InvoiceOutcome out = resolve(client, path);
        if (out.done)
            result.stored << out.number;
        else if (!out.journalEntry.isEmpty())
            ++result.waiting;
        // A provider out of reach is not waited for again in this pass.
        if (out.message.startsWith(ErrorConexion))
            client = nullptr;
    }
    // Missing pictures are fetched only while a client remains, and the first failed barcode call
    // ends the loop.
    if (client)
        for (const QString& uuid : journal.picturesMissing()) {
            const StampingReply code = client->barcode(account(), uuid);
            if (!code.ok())
                break;
            savePicture(uuid, code.items.value(2).toLatin1());
        }
    return result;
}

// Describes each pending entry for display and changes nothing. The reason follows a fixed order:
// unreadable, no reply, folio not whole, a sale no longer held by this mark, and otherwise waiting
// to be stored.
QList<PendingStamp> InvoiceIssuing::pendingStamps() const
{
    QList<PendingStamp> list;
    data::Connection& cnn = m_ws.cnn();
    for (const QString& path : InvoiceJournal(m_ws.CarpetaSistema()).pending()) {
        PendingStamp p;
        p.entry = path;
        QString error;
        const std::optional<StampedInvoice> invoice = InvoiceJournal::read(path, &error);
        if (!invoice) {
            p.reason = EsperaIlegible;
            list << p;
            continue;
        }
        p.uuid = invoice->uuid();
        p.folio = invoice->folioText();
        // held stays true only if every sale still carries this entry's mark, so an entry with no
        // sales counts as held.
        bool held = true;
        for (const StampedInvoice::Sale& sale : invoice->sales) {
            p.sales << sale.id;
            held = held && cnn.scalar(QStringLiteral("select Factura from Tbl_App_Saldos "
                                                     "where Id = ?"),
                                      {sale.id})
                                   .toString() == invoice->heldAs();
        }
        if (!invoice->answered())
            p.reason = EsperaRespuesta;
        else if (!invoice->folio())
            p.reason = EsperaFolio.arg(invoice->folioText());
        else if (!held)
            p.reason = EsperaOtraFactura;
        else
            p.reason = EsperaGuardar;
        list << p;
    }
    return list;
}

// Requires the invoicing right and an entry still in the pending list, then resolves it with the
// given client.
InvoiceOutcome InvoiceIssuing::storeAgain(StampingClient& client, const QString& entry) const
{
    if (const QString refused = m_ws.refusedWithout({data::Right::GenerarYReimprimirFactura});
        !refused.isEmpty())
        return InvoiceOutcome::refused(refused);
    if (!InvoiceJournal(m_ws.CarpetaSistema()).pending().contains(entry))
        return InvoiceOutcome::refused(QStringLiteral("El timbre ya no está pendiente"));
    return resolve(&client, entry);
}

// Requires the cancel right and an entry still pending. An unreadable entry is set aside without
// releasing anything.
core::Expected<void> InvoiceIssuing::discardStamp(const QString& entry) const
{
    if (const QString refused = m_ws.refusedWithout({data::Right::CancelarFactura});
        !refused.isEmpty())
        return core::Refusal{refused};
    const InvoiceJournal journal(m_ws.CarpetaSistema());
    if (!journal.pending().contains(entry))
        return core::Refusal{QStringLiteral("El timbre ya no está pendiente")};
    QString error;
    // The sales are freed first: an entry left by a failed move finds them
    // free and keeps waiting instead of holding them with no file.
    if (const std::optional<StampedInvoice> invoice = InvoiceJournal::read(entry, &error))
        release(*invoice);
    if (!journal.discard(entry))
        return core::Refusal{QStringLiteral("No se pudo apartar %1").arg(entry)};
    return {};
}

// Keeps the last five digits of the folio, zero-padded: folio 123 gives "NUM00123" and folio
// 123456 gives "NUM23456".
QString InvoiceIssuing::bridgeFileCode(qint64 folio)
{
    return QStringLiteral("NUM") + QString::number(folio % 100000).rightJustified(5, u'0');
}

// GENERAR_<code>.txt in the bridge folder under the system folder, so folios 100000 apart share a
// name.
QString InvoiceIssuing::bridgePath(qint64 folio) const
{
    return QDir(QDir(m_ws.CarpetaSistema()).filePath(QString::fromLatin1(BridgeFolder)))
        .filePath(QStringLiteral("GENERAR_") + bridgeFileCode(folio) + QStringLiteral(".txt"));
}

// Everything for the file is gathered before the transaction: receptor fields, due date, and each
// line's unit abbreviation and flag.
InvoiceOutcome InvoiceIssuing::issueBridge(const InvoiceRequest& request) const
{
    if (const QString refused = refusal(request); !refused.isEmpty())
        return InvoiceOutcome::refused(refused);
    data::Connection& cnn = m_ws.cnn();
    const data::Rows customer =
        cnn.query(QStringLiteral("select * from Tbl_App_Clientes where Id = ?"), {request.cliente});
    const data::Row& c = customer.first();

    BridgeFile file;
    file.receptor = {c.text("RazonSocial"), c.text("RFC"),       c.text("Direccion"),
                     c.text("Numeroext"),   c.text("Numeroint"), c.text("Colonia"),
                     c.text("CP"),          c.text("Localidad"), c.text("Ciudad"),
                     c.text("Estado"),      c.text("Telefono"),  c.text("Correo")};
    file.ivaText = request.ivaText;
    // Only credit sales contribute a due date, taken from their first credit document. When
    // several credit sales have one, the last in the request wins.
    for (qint64 sale : request.sales) {
        const data::Rows s =
            cnn.query(QStringLiteral("select Credito from Tbl_App_Saldos where Id = ?"), {sale});
        if (s.isEmpty() || !s.first().boolean("Credito"))
            continue;
        const data::Rows due = cnn.query(
            QStringLiteral("select FechaVencimiento from Tbl_App_Credito where Documento = ? "
                           "order by Id"),
            {sale});
        if (!due.isEmpty())
            file.vencimiento = due.first().dateTime("FechaVencimiento").toString(u"dd/MM/yyyy");
    }
    for (const SaleLine& l : linesOf(request.sales)) {
        const data::Rows p = cnn.query(
            QStringLiteral("select u.Abreviatura, p.Grabable from Tbl_App_Productos p "
                           "left join Tbl_App_Unidades u on u.Id = p.Unidad where p.Id = ?"),
            {l.codigo});
        // A product with no row gives an empty abbreviation and grabable true.
        file.lines.push_back({p.isEmpty() ? QString() : p.first().text("Abreviatura"), l.nombre,
                              l.cantidad, l.precioSIVA,
                              p.isEmpty() ? true : p.first().boolean("Grabable")});
    }

    const core::Expected<qint64> folio =
        data::retryOnConflict(cnn, [&]() -> core::Expected<qint64> {
            data::Transaction tx = cnn.transaction();
            // The counter's next value becomes the folio, and it is used only if every sale is
            // still free.
            const qint64 next = lockCounter(cnn) + 1;
            for (qint64 sale : request.sales)
                if (cnn.exec(QStringLiteral("update Tbl_App_Saldos set Factura = ?, Iva = ?, "
                                            "Cliente = ? where Id = ? and Factura = '0'"),
                             {QString::number(next),
                              wholeRate(core::Rate::fromText(request.ivaText.trimmed())
                                            .value_or(core::Rate())),
                              request.cliente, sale}) != 1)
                    return core::Refusal{YaFacturada.arg(sale)};
            // The counter advances in the same transaction that marks the sales.
            cnn.exec(QStringLiteral("update Tbl_App_Consecutivos set Factureya = ?"), {next});
            // Written while the counter is held, so no other register writes
            // the same name; a failed commit leaves a file its next folio
            // overwrites.
            file.fileCode = bridgeFileCode(next);
            const QString path = bridgePath(next);
            QDir().mkpath(QFileInfo(path).absolutePath());
            QSaveFile out(path);
            // A failed write refuses before commit, so neither the counter nor the sales change.
            if (!out.open(QIODevice::WriteOnly) || out.write(file.bytes()) < 0 || !out.commit())
                return core::Refusal{
                    QStringLiteral("No se pudo escribir %1: %2").arg(path, out.errorString())};
            tx.commit();
            return next;
        });
    if (!folio)
        return InvoiceOutcome::refused(folio.refusal());
    return InvoiceOutcome::issued(QString::number(*folio), BridgeTerminado);
}

// Requires the cancel right. An empty number, "0" or a reservation mark does nothing. Any other
// number returns every sale carrying it to '0' in one retried transaction. In each of these cases
// the result is an empty string.
QString InvoiceIssuing::cancel(const QString& number) const
{
    if (const QString refused = m_ws.refusedWithout({data::Right::CancelarFactura});
        !refused.isEmpty())
        return refused;
    // A held sale is let go through its pending stamp, not here.
    if (number.isEmpty() || number == u"0" || number.startsWith(ReservationPrefix))
        return {};
    data::Connection& cnn = m_ws.cnn();
    data::retryOnConflict(cnn, [&] {
        data::Transaction tx = cnn.transaction();
        cnn.exec(QStringLiteral("update Tbl_App_Saldos set Factura = '0' where Factura = ?"),
                 {number});
        tx.commit();
    });
    return {};
}

// The newest CFDI stored under this folio text, by ID, or nullopt when there is none.
std::optional<QString> InvoiceIssuing::storedXml(const QString& number) const
{
    const data::Rows rows = m_ws.cnn().query(
        QStringLiteral("select CFDI from Tbl_App_CFDIs where Folio = ? order by ID desc"),
        {number});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first().text("CFDI");
}

} // namespace nopalia::invoicing
