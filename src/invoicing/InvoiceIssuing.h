#pragma once

#include "invoicing/InvoiceFigures.h"
#include "invoicing/StampedInvoice.h"
#include "invoicing/StampingClient.h"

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
    static constexpr const char* BridgeFolder = "BridegeTXTFactureya";
    static constexpr const char* BarcodeFolder = "CBBs";

    explicit InvoiceIssuing(data::Workstation& ws);

    // Sales without invoice of the month of `today` or the one before, of any
    // year, newest first.
    QList<PendingSale> pendingSales(const QDate& today) const;
    // One item per invoice number, in descending order of its text.
    QList<IssuedInvoice> invoices() const;

    // The name and street of customer `id`; nothing when there is none.
    std::optional<std::pair<QString, QString>> customer(qint64 id) const;
    static inline const QString ClienteNoEncontrado =
        QStringLiteral("El cliente no fue encontrado, gracias");

    InvoiceOutcome issueNumbered(const InvoiceRequest& request) const;
    // `beforeStore` runs once the stamp is in the journal and before the
    // database is touched (a test stops there as a crash would).
    InvoiceOutcome issueElectronic(StampingClient& client, const InvoiceRequest& request,
                                   const std::function<void()>& beforeStore = {}) const;
    InvoiceOutcome issueBridge(const InvoiceRequest& request) const;

    // Sets the sales of invoice `number` back to "0"; empty or the refusal.
    QString cancel(const QString& number) const;
    // The stamped XML document of folio `number`; nothing when none is stored.
    std::optional<QString> storedXml(const QString& number) const;

    // Stores the stamped invoices left in the journal; the folios stored and
    // the entries that still could not be.
    struct Recovery
    {
        QStringList stored;
        QStringList failed;
    };
    Recovery recoverJournal() const;

    // The request the stamping service receives for these sale lines.
    StampingRequest stampingRequest(qint64 cliente, const ElectronicFigures& figures,
                                    const QString& ivaText) const;
    std::vector<SaleLine> linesOf(const QList<qint64>& sales) const;
    // The path of the bridge file of `folio`.
    QString bridgePath(qint64 folio) const;

    static QString bridgeFileCode(qint64 folio);

private:
    QString refusal(const InvoiceRequest& request) const;
    // Stores a stamped invoice in one transaction; the folio, or throws.
    qint64 store(const StampedInvoice& invoice) const;
    void saveBarcode(const StampedInvoice& invoice) const;

    data::Workstation& m_ws;
};

} // namespace nopalia::invoicing
