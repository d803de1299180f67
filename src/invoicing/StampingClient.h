#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

namespace nopalia::invoicing {

// Where the stamping provider's SOAP service is and how long to wait for it.
// Deployment configuration (nopalia.conf), never typed at the counter.
struct StampingService
{
    // The full address of the provider's ASMX service (https only).
    QString endpoint;
    // The provider's target namespace; each SOAP action is it + "/" + operation.
    QString targetNamespace;
    // The provider's host name: the endpoint must point there, so the account
    // password never goes anywhere else.
    QString host;
    // A CA bundle for a provider whose certificate the system store does not
    // know; empty keeps the system's.
    QString caBundle;
    long connectTimeoutMs = 15000;
    long totalTimeoutMs = 90000;

    // Why the configuration cannot be used; empty when it can.
    QString problem() const;
    // The service nopalia.conf of the program folder names.
    static StampingService of(const QString& carpetaSistema);
};

// The sixteen arrays of a stamping request, in the order the operations take
// them.
struct StampingRequest
{
    QStringList datosUsuario;
    QStringList datosReceptor;
    QStringList datosCFDI;
    QStringList nombreEtiqueta;
    QStringList valorEtiqueta;
    QStringList cantidad;
    QStringList descripcion;
    QStringList valorUnitario;
    QStringList importe;
    QStringList nombreRetencion;
    QStringList impuestoRetencion;
    QStringList importeRetencion;
    QStringList nombreTraslado;
    QStringList impuestoTraslado;
    QStringList tasaTraslado;
    QStringList importeTraslado;

    // (argument name, items) in the operation's order.
    std::vector<std::pair<QString, QStringList>> arguments() const;
};

// What one call gave: the items of the returned ArrayOfString, or why there
// are none (no connection, HTTP error, SOAP fault, unreadable reply).
struct StampingReply
{
    QStringList items;
    QString failure;
    // A failure before anything was sent (no connection, a certificate not
    // trusted): the provider surely did nothing.
    bool notSent = false;
    bool ok() const { return failure.isEmpty(); }
};

// The client side of the provider's "ConexionRemota" service: SOAP 1.1,
// document/literal, over HTTPS with the certificate verified. One blocking
// call at a time.
class StampingClient
{
public:
    static constexpr const char* GenerarCFDI = "generarCFDI";
    static constexpr const char* GenerarCFDIPrueba = "generarCFDIPrueba";
    static constexpr const char* GenerarCodigoBidimensional = "generarCodigoBidimensional";
    // What became of a request, by the id it was sent with: the stamping
    // reply when it was stamped, "False" at position 0 when it was not.
    static constexpr const char* ConsultarCFDI = "consultarCFDI";
    // The SOAP header element that carries a request's own id.
    static constexpr const char* ReferenciaSolicitud = "ReferenciaSolicitud";
    // A reply larger than this is not the provider's.
    static constexpr qsizetype MaxReplyBytes = 32 * 1024 * 1024;

    explicit StampingClient(StampingService service);

    // Runs one blocking call and gives its reply. Without one the call runs
    // in place; a screen sets one that keeps its window painting meanwhile.
    using Waiter = std::function<StampingReply(const std::function<StampingReply()>& call)>;
    void setWaiter(Waiter waiter) { m_waiter = std::move(waiter); }

    // generarCFDIPrueba when `test`, generarCFDI otherwise; `requestId`
    // travels in the header so the request can be asked about later.
    StampingReply stamp(const StampingRequest& request, bool test, const QString& requestId = {});
    StampingReply barcode(const QStringList& datosUsuario, const QString& uuid);
    StampingReply status(const QStringList& datosUsuario, const QString& requestId);

    // The SOAP envelope of one operation, with the request's id in the
    // header when there is one.
    static QByteArray envelope(const QString& targetNamespace, const QString& operation,
                               const std::vector<std::pair<QString, QStringList>>& arrays,
                               const std::vector<std::pair<QString, QString>>& texts = {},
                               const QString& requestId = {});
    // The items of <operation>Result, or the failure of a fault or an
    // unreadable body.
    static StampingReply readReply(const QByteArray& body, const QString& operation);

private:
    StampingReply call(const QString& operation, const QByteArray& body) const;
    StampingReply waited(const QString& operation, const QByteArray& body) const;

    StampingService m_service;
    Waiter m_waiter;
};

} // namespace nopalia::invoicing
