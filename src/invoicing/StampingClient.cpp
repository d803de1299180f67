/*
 * SOAP client of the stamping provider over libcurl. stamp, status and barcode each build a
 * document/literal envelope; waited runs the HTTP call either directly or through the m_waiter
 * hook; call first validates the service settings, then posts over https with certificate and host
 * checks, collects the reply up to MaxReplyBytes and parses it into a list of strings or an error
 * text. StampingService::of reads the endpoint, namespace, expected host and CA bundle from the
 * deployment settings of the program folder. A failure reply also says whether the request surely
 * never left the machine.
 */
#include "invoicing/StampingClient.h"

#include "data/ProgramFolder.h"

#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace nopalia::invoicing {

namespace {

// SOAP 1.1 envelope namespace, used both to write the envelope and to recognise a Fault in the
// reply.
constexpr const char* SoapNamespace = "http://schemas.xmlsoap.org/soap/envelope/";

// curl_global_init is not thread-safe, so call_once runs it a single time per process before the
// first handle is made.
void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Sink
{
    QByteArray data;
    bool tooLarge = false;
};

// libcurl's write callback. Returning fewer bytes than it was given makes libcurl abort the
// transfer with an error; tooLarge lets call tell that case apart from a network failure.
size_t collect(char* ptr, size_t size, size_t count, void* user)
{
    auto* sink = static_cast<Sink*>(user);
    const size_t bytes = size * count;
    if (sink->data.size() + qsizetype(bytes) > StampingClient::MaxReplyBytes) {
        sink->tooLarge = true;
        return 0;
    }
    sink->data.append(ptr, qsizetype(bytes));
    return bytes;
}

} // namespace

QString StampingService::problem() const
{
    const QUrl url(endpoint, QUrl::StrictMode);
    if (endpoint.isEmpty() || !url.isValid())
        return QStringLiteral("La dirección del servicio de timbrado no está configurada");
    if (url.scheme() != u"https")
        return QStringLiteral("El servicio de timbrado sólo se usa por https");
    if (!host.isEmpty() && url.host().compare(host, Qt::CaseInsensitive) != 0)
        return QStringLiteral("La dirección del servicio de timbrado no está en %1").arg(host);
    if (targetNamespace.isEmpty())
        return QStringLiteral("El espacio de nombres del servicio de timbrado no está configurado");
    return {};
}

StampingService StampingService::of(const QString& carpetaSistema)
{
    const data::DeploymentSettings deployment = data::DeploymentSettings::load(carpetaSistema);
    StampingService s;
    s.endpoint = deployment.stampingEndpoint;
    s.targetNamespace = deployment.stampingNamespace;
    s.host = deployment.stampingHost;
    s.caBundle = deployment.stampingCaBundle;
    return s;
}

// The order of this list is the order in which the arrays are written into the envelope.
std::vector<std::pair<QString, QStringList>> StampingRequest::arguments() const
{
    return {{QStringLiteral("datosUsuario"), datosUsuario},
            {QStringLiteral("datosReceptor"), datosReceptor},
            {QStringLiteral("datosCFDI"), datosCFDI},
            {QStringLiteral("nombreEtiqueta"), nombreEtiqueta},
            {QStringLiteral("valorEtiqueta"), valorEtiqueta},
            {QStringLiteral("cantidad"), cantidad},
            {QStringLiteral("descripcion"), descripcion},
            {QStringLiteral("valorUnitario"), valorUnitario},
            {QStringLiteral("importe"), importe},
            {QStringLiteral("nombreRetencion"), nombreRetencion},
            {QStringLiteral("impuestoRetencion"), impuestoRetencion},
            {QStringLiteral("importeRetencion"), importeRetencion},
            {QStringLiteral("nombreTraslado"), nombreTraslado},
            {QStringLiteral("impuestoTraslado"), impuestoTraslado},
            {QStringLiteral("tasaTraslado"), tasaTraslado},
            {QStringLiteral("importeTraslado"), importeTraslado}};
}

StampingClient::StampingClient(StampingService service) : m_service(std::move(service))
{}

// test selects the provider's test operation instead of the real one; requestId travels in the
// SOAP header.
StampingReply StampingClient::stamp(const StampingRequest& request, bool test,
                                    const QString& requestId)
{
    const QString operation = QString::fromLatin1(test ? GenerarCFDIPrueba : GenerarCFDI);
    return waited(operation, envelope(m_service.targetNamespace, operation, request.arguments(), {},
                                      requestId));
}

// The request id is sent twice: in the header and as a ReferenciaSolicitud element in the body.
StampingReply StampingClient::status(const QStringList& datosUsuario, const QString& requestId)
{
    const QString operation = QString::fromLatin1(ConsultarCFDI);
    return waited(operation,
                  envelope(m_service.targetNamespace, operation,
                           {{QStringLiteral("datosUsuario"), datosUsuario}},
                           {{QString::fromLatin1(ReferenciaSolicitud), requestId}}, requestId));
}

// No request id is passed, so this envelope has no header.
StampingReply StampingClient::barcode(const QStringList& datosUsuario, const QString& uuid)
{
    const QString operation = QString::fromLatin1(GenerarCodigoBidimensional);
    return waited(operation, envelope(m_service.targetNamespace, operation,
                                      {{QStringLiteral("datosUsuario"), datosUsuario}},
                                      {{QStringLiteral("UUID"), uuid}}));
}

// The lambda copies operation and body but holds this as a pointer, so the client must outlive a
// call the waiter runs elsewhere.
StampingReply StampingClient::waited(const QString& operation, const QByteArray& body) const
{
    if (!m_waiter)
        return call(operation, body);
    // The call owns copies: it may run on another thread.
    return m_waiter([this, operation, body] { return call(operation, body); });
}

QByteArray StampingClient::envelope(const QString& targetNamespace, const QString& operation,
                                    const std::vector<std::pair<QString, QStringList>>& arrays,
                                    const std::vector<std::pair<QString, QString>>& texts,
                                    const QString& requestId)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    w.writeNamespace(QString::fromLatin1(SoapNamespace), QStringLiteral("soap"));
    w.writeStartElement(QString::fromLatin1(SoapNamespace), QStringLiteral("Envelope"));
    // The header exists only when there is an id; an empty id gives a body-only envelope.
    if (!requestId.isEmpty()) {
        // Not mustUnderstand: a provider that keeps no ids ignores it.
        w.writeStartElement(QString::fromLatin1(SoapNamespace), QStringLiteral("Header"));
        w.writeDefaultNamespace(targetNamespace);
        w.writeStartElement(targetNamespace, QString::fromLatin1(ReferenciaSolicitud));
        w.writeCharacters(requestId);
        w.writeEndElement();
        w.writeEndElement();
    }
    w.writeStartElement(QString::fromLatin1(SoapNamespace), QStringLiteral("Body"));
    // Document/literal: the operation element and its arguments are in the
    // provider's namespace, written as the default one.
    w.writeDefaultNamespace(targetNamespace);
    w.writeStartElement(targetNamespace, operation);
    // Each list becomes an element holding one string element per item, all in the provider's
    // namespace.
    for (const auto& [name, items] : arrays) {
        w.writeStartElement(targetNamespace, name);
        for (const QString& item : items)
            w.writeTextElement(targetNamespace, QStringLiteral("string"), item);
        w.writeEndElement();
    }
    for (const auto& [name, value] : texts)
        w.writeTextElement(targetNamespace, name, value);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// Scans the whole reply and collects, in order, every string element inside the operation's Result
// element, matched by local name only. A SOAP Fault anywhere wins over a result, and a parse error
// wins over both. A Result with no strings gives an empty list with no error.
StampingReply StampingClient::readReply(const QByteArray& body, const QString& operation)
{
    QXmlStreamReader r(body);
    const QString resultName = operation + QStringLiteral("Result");
    bool inResult = false;
    bool foundResult = false;
    QStringList items;
    QString fault;
    bool inFault = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            const QStringView name = r.name();
            if (name == u"Fault" && r.namespaceUri() == QLatin1String(SoapNamespace)) {
                inFault = true;
            } else if (inFault && name == u"faultstring") {
                fault = r.readElementText(QXmlStreamReader::IncludeChildElements);
            } else if (name == resultName) {
                inResult = true;
                foundResult = true;
            } else if (inResult && name == u"string") {
                items << r.readElementText(QXmlStreamReader::IncludeChildElements);
            }
        } else if (r.isEndElement() && r.name() == resultName) {
            inResult = false;
        }
    }
    if (r.hasError())
        return {{}, QStringLiteral("respuesta ilegible: %1").arg(r.errorString())};
    if (inFault)
        return {{}, QStringLiteral("falla SOAP: %1").arg(fault)};
    if (!foundResult)
        return {{}, QStringLiteral("la respuesta no trae %1").arg(resultName)};
    return {items, {}};
}

StampingReply StampingClient::call(const QString& operation, const QByteArray& body) const
{
    // A configuration problem is reported as not sent, since no connection is attempted.
    if (const QString problem = m_service.problem(); !problem.isEmpty())
        return {{}, problem, true};
    initCurlOnce();
    std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl)
        return {{}, QStringLiteral("no se pudo preparar la conexión"), true};

    const QByteArray url = m_service.endpoint.toUtf8();
    // The SOAPAction header is the namespace, a slash and the operation.
    const QByteArray action =
        "SOAPAction: \"" + (m_service.targetNamespace + u'/' + operation).toUtf8() + '"';
    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Content-Type: text/xml; charset=utf-8");
    headers = curl_slist_append(headers, action.constData());
    std::unique_ptr<curl_slist, void (*)(curl_slist*)> headerList(headers, curl_slist_free_all);
    const QByteArray caBundle = m_service.caBundle.toLocal8Bit();
    Sink sink;
    char errorText[CURL_ERROR_SIZE] = {};

    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    // Limits libcurl to https whatever the URL says.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    // Stops libcurl from using signals for its timeouts, which it needs when calls may run on
    // other threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // The peer's certificate and its host name are both checked; a configured CA bundle replaces
    // libcurl's default store.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caBundle.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, caBundle.constData());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, m_service.connectTimeoutMs);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, m_service.totalTimeoutMs);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headerList.get());
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    // libcurl does not copy the body; it stays valid because body outlives curl_easy_perform, and
    // its size is given so no terminating zero is needed.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.constData());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);

    // A reply over MaxReplyBytes makes perform fail through collect and is reported as too large,
    // marked as sent.
    const CURLcode code = curl_easy_perform(c);
    if (code != CURLE_OK) {
        if (sink.tooLarge)
            return {{}, QStringLiteral("la respuesta es demasiado grande")};
        const QString why = errorText[0] ? QString::fromLocal8Bit(errorText)
                                         : QString::fromLatin1(curl_easy_strerror(code));
        // Failures that stop the call before the request leaves.
        const bool notSent = code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_COULDNT_CONNECT ||
                             code == CURLE_SSL_CONNECT_ERROR ||
                             code == CURLE_PEER_FAILED_VERIFICATION ||
                             code == CURLE_UNSUPPORTED_PROTOCOL || code == CURLE_URL_MALFORMAT;
        return {{}, why, notSent};
    }
    // status stays 0 when no response code is available.
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    StampingReply reply = readReply(sink.data, operation);
    // A SOAP 1.1 fault comes with status 500; its text says more than the status.
    if (status != 200 && reply.ok())
        return {{}, QStringLiteral("HTTP %1").arg(status)};
    return reply;
}

} // namespace nopalia::invoicing
