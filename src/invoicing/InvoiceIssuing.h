#pragma once

#include "invoicing/InvoiceFigures.h"
#include "invoicing/StampedInvoice.h"
#include "invoicing/StampingClient.h"

#include "core/Expected.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace nopalia::data {
class Workstation;
}

namespace nopalia::invoicing {

// The invoicing mode of setting 69.
enum class InvoiceMode : int
{
    Preimpreso = 1,
    CodigoDeBarras = 2,
    Digital = 3,
    Factureya = 4
};

// An item of "Notas sin Factura".
struct PendingSale
{
    qint64 id = 0;
    bool credito = false;
    QString text;
};

// An item of "Cancelaciones".
struct IssuedInvoice
{
    QString number;
    QString text;
};

// What a generation gave: done with the invoice number, or the message that
// stopped it (nothing written then, unless `stored` says otherwise).
struct InvoiceOutcome
{
    QString message; // shown to the user (also on success for the bridge)
    bool done = false;
    QString number; // the invoice number the sales now carry
    // A stamped invoice that could not be stored yet: where its journal
    // entry waits.
    QString journalEntry;

    static InvoiceOutcome refused(QString why) { return {std::move(why), false, {}, {}}; }
    static InvoiceOutcome issued(QString invoice, QString note = {})
    {
        return {std::move(note), true, std::move(invoice), {}};
    }
    static InvoiceOutcome pending(QString why, QString entry)
    {
        return {std::move(why), false, {}, std::move(entry)};
    }
};

// A stamp the provider made, or may have made, that the database does not
// hold: it waits in the journal, its sales held for it, until it is stored
// or the manager sets it aside.
struct PendingStamp
{
    QString entry;       // the journal entry's path
    QString uuid;        // empty while the provider's reply is not known
    QString folio;       // as the provider sent it
    QList<qint64> sales; // the sales it covers
    QString reason;      // why it waits
};

// What the invoicing screen asks for, one ticked selection at a time.
struct InvoiceRequest
{
    QList<qint64> sales;           // ticked, in the list's order (newest first)
    qint64 cliente = 0;            // the customer loaded in the customer box; 0 none
    QDateTime fecha;               // "Fecha de Factura:" (modes 1 and 2)
    QString number;                // "No. de Factura" (modes 1 and 2)
    QString ivaText;               // the IVA box (modes 3 and 4)
    bool pricesIncludeIva = false; // "No Aumentar IVA"
    bool prueba = false;           // "Factura de Prueba"
};

// The invoices of the counter: the lists of the invoicing screen, the
// generation in each mode of setting 69, cancelling, the stored XML and the
// stamped invoices left in the journal. Rights are checked here.
class InvoiceIssuing
{
public:
    static inline const QString NoNotas =
        QStringLiteral("Por favor selecciona las notas a incluir en la factura, gracias");
    static inline const QString NoCliente =
        QStringLiteral("Por favor selecciona el cliente de la factura, gracias");
    static inline const QString NoNumero =
        QStringLiteral("Por favor selecciona un numero de factura gracias");
    static inline const QString NumeroUsado = QStringLiteral(
        "El número de factura ya existe, por favor selecciona una diferente. Gracias!");
    static inline const QString ErrorConexion =
        QStringLiteral("Error de conexión con FEL, por favor intente de nuevo");
    static inline const QString FallidaInicio =
        QStringLiteral("Creación de la factura fallida Error: ");
    static inline const QString FallidaFin =
        QStringLiteral(", por favor intente de nuevo, gracias");
    static inline const QString BridgeTerminado =
        QStringLiteral("Creación del Bridge TXT Terminado");
    static inline const QString IvaInvalido =
        QStringLiteral("El IVA debe ser un número, por favor corrígelo, gracias");
    static inline const QString YaFacturada =
        QStringLiteral("La nota %1 ya fue facturada en otra caja; actualiza la lista, gracias");
    static inline const QString SinRespuesta =
        QStringLiteral("No se sabe si el proveedor timbró la factura: la solicitud quedó en %1 y "
                       "se le preguntará al iniciar sesión o desde \"Timbres pendientes\"");
    static inline const QString FolioNoEntero = QStringLiteral(
        "El folio \"%1\" de la factura timbrada no es un número entero; el timbre quedó "
        "guardado en %2 y sus notas quedan apartadas hasta resolverlo en \"Timbres pendientes\"");
    static inline const QString NotaConOtraFactura =
        QStringLiteral("La nota %1 ya tiene otra factura; el timbre %2 quedó aparte en "
                       "\"Timbres pendientes\"");
    // Reasons shown in the list of pending stamps.
    static inline const QString EsperaRespuesta =
        QStringLiteral("Sin respuesta del proveedor todavía");
    static inline const QString EsperaFolio =
        QStringLiteral("El folio \"%1\" no es un número entero");
    static inline const QString EsperaOtraFactura =
        QStringLiteral("Sus notas ya tienen otra factura");
    static inline const QString EsperaGuardar =
        QStringLiteral("No se pudo guardar; puede guardarse de nuevo");
    static inline const QString EsperaIlegible =
        QStringLiteral("El archivo del timbre no se puede leer");
    // What the sales' Factura holds while a register is stamping them; never
    // a number the screens list or accept.
    static inline const QString ReservationPrefix = QStringLiteral("Timbrando ");
    static constexpr const char* BridgeFolder = "BridegeTXTFactureya";
    static constexpr const char* BarcodeFolder = "CBBs";

    explicit InvoiceIssuing(data::Workstation& ws);

    // Sales without invoice of the month of `today` or the one before, of any
    // year, newest first; in one statement. Screens read the same list a page
    // at a time through PendingSalePages.
    QList<PendingSale> pendingSales(const QDate& today) const;
    // One item per invoice number, in descending order of its text; in one
    // statement. Screens read it through IssuedInvoicePages.
    QList<IssuedInvoice> invoices() const;

    // The name and street of customer `id`; nothing when there is none.
    std::optional<std::pair<QString, QString>> customer(qint64 id) const;
    static inline const QString ClienteNoEncontrado =
        QStringLiteral("El cliente no fue encontrado, gracias");

    InvoiceOutcome issueNumbered(const InvoiceRequest& request) const;
    // Holds the sales for this register (committed) and journals the request
    // before the provider is called, so a second register is refused before
    // it stamps and a reply lost in a crash can be asked for again.
    // `beforeStore` runs once the stamp is in the journal and before the
    // database is touched (a test stops there as a crash would).
    InvoiceOutcome issueElectronic(StampingClient& client, const InvoiceRequest& request,
                                   const std::function<void()>& beforeStore = {}) const;
    InvoiceOutcome issueBridge(const InvoiceRequest& request) const;

    // Sets the sales of invoice `number` back to "0"; empty or the refusal.
    QString cancel(const QString& number) const;
    // The stamped XML document of folio `number`; nothing when none is stored.
    std::optional<QString> storedXml(const QString& number) const;

    // Settles what the journal holds: stores the stamped invoices that can
    // be, asks the provider (with `client`) about requests left without a
    // reply and fetches the bar-code pictures still missing. The folios
    // stored and how many stamps still wait.
    struct Recovery
    {
        QStringList stored;
        int waiting = 0;
    };
    Recovery recoverJournal(StampingClient* client = nullptr) const;

    // The stamps that wait, oldest first, with why.
    QList<PendingStamp> pendingStamps() const;
    // "Guardar de nuevo": one pending stamp, asking the provider when its
    // reply is not known.
    InvoiceOutcome storeAgain(StampingClient& client, const QString& entry) const;
    // "Descartar (queda el archivo)": frees the sales it held and moves the
    // entry aside, where the file stays.
    core::Expected<void> discardStamp(const QString& entry) const;

    // The request the stamping service receives for these sale lines.
    StampingRequest stampingRequest(qint64 cliente, const ElectronicFigures& figures,
                                    const QString& ivaText) const;
    std::vector<SaleLine> linesOf(const QList<qint64>& sales) const;
    // The path of the bridge file of `folio`.
    QString bridgePath(qint64 folio) const;

    static QString bridgeFileCode(qint64 folio);

private:
    QString refusal(const InvoiceRequest& request) const;
    QStringList account() const;
    QString reservationFor(const QString& requestId) const;
    // Holds the sales for `invoice` in a transaction of its own.
    core::Expected<void> reserve(const StampedInvoice& invoice) const;
    // Gives the sales back when the provider did not stamp.
    void release(const StampedInvoice& invoice) const;
    // Stores a stamped invoice in one transaction when its sales are still
    // held for it; the folio, or why not.
    core::Expected<qint64> store(const StampedInvoice& invoice) const;
    // Stores `invoice` (answered) and clears its entry, or says why it waits.
    InvoiceOutcome settle(const StampedInvoice& invoice, const QString& entry) const;
    // One journal entry: asks the provider when it has no reply (with a
    // client), then settles it.
    InvoiceOutcome resolve(StampingClient* client, const QString& entry) const;
    // Writes the picture as "CBBs/<UUID>.jpg" only when it decodes; marks it
    // to be fetched again otherwise.
    bool savePicture(const QString& uuid, const QByteArray& base64) const;

    data::Workstation& m_ws;
};

} // namespace nopalia::invoicing
