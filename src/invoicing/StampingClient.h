#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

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
    // A reply larger than this is not the provider's.
    static constexpr qsizetype MaxReplyBytes = 32 * 1024 * 1024;

    explicit StampingClient(StampingService service);

    // generarCFDIPrueba when `test`, generarCFDI otherwise.
    StampingReply stamp(const StampingRequest& request, bool test);
    StampingReply barcode(const QStringList& datosUsuario, const QString& uuid);

    // The SOAP envelope of one operation.
    static QByteArray envelope(const QString& targetNamespace, const QString& operation,
                               const std::vector<std::pair<QString, QStringList>>& arrays,
                               const std::vector<std::pair<QString, QString>>& texts = {});
    // The items of <operation>Result, or the failure of a fault or an
    // unreadable body.
    static StampingReply readReply(const QByteArray& body, const QString& operation);

private:
    StampingReply call(const QString& operation, const QByteArray& body) const;

    StampingService m_service;
};

} // namespace nopalia::invoicing
