/*
 * Converts a StampedInvoice to and from the JSON the journal stores. Ids, money, the rate and
 * quantities are written as integer text in their raw units (money raw, rate in millionths,
 * quantity in thousandths), so none of them passes through a JSON double. fromJson fills missing
 * fields with zero or empty values, but refuses an object whose reply or sales is not an array, an
 * entry with no sales, and an unanswered entry that has either part of a reply or no request id.
 */
#include "invoicing/StampedInvoice.h"

#include <QJsonArray>

namespace nopalia::invoicing {

namespace {

// A money value is written as its raw integer, for example 123450 stays "123450".
QString moneyText(core::Money m)
{
    return QString::number(m.raw());
}
core::Money moneyOf(const QJsonValue& v)
{
    return core::Money::fromRaw(v.toString().toLongLong());
}

} // namespace

// Reads reply position 3, trimmed, and accepts only whole numbers from 1 to the int maximum: "
// 1523 " gives 1523, while "0", "A-12" or "3000000000" give nothing.
std::optional<qint64> StampedInvoice::folio() const
{
    const QString text = folioText().trimmed();
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value <= 0 || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return value;
}

QJsonObject StampedInvoice::toJson() const
{
    QJsonArray salesJson;
    for (const Sale& s : sales)
        salesJson.append(QJsonObject{{"id", QString::number(s.id)}, {"credito", s.credito}});
    QJsonArray linesJson;
    for (const ElectronicLine& l : figures.lines)
        linesJson.append(QJsonObject{{"cantidad", QString::number(l.cantidad.thousandths())},
                                     {"descripcion", l.descripcion},
                                     {"pUnitario", moneyText(l.pUnitario)},
                                     {"importe", moneyText(l.importe)}});
    return QJsonObject{
        {"sales", salesJson},
        {"cliente", QString::number(cliente)},
        {"ivaText", ivaText},
        {"rate", QString::number(rate.millionths())},
        {"pricesIncludeIva", pricesIncludeIva},
        {"lines", linesJson},
        {"subtotal", moneyText(figures.subtotal)},
        {"iva", moneyText(figures.iva)},
        {"total", moneyText(figures.total)},
        {"tipoIva", figures.tipoIva},
        {"totalConLetra", figures.totalConLetra},
        {"impuestoNombre", figures.impuestoNombre},
        {"reply", QJsonArray::fromStringList(reply)},
        {"barcode", QString::fromLatin1(barcodeBase64)},
        {"request", requestId},
        {"reservation", reservation},
    };
}

std::optional<StampedInvoice> StampedInvoice::fromJson(const QJsonObject& json)
{
    if (!json.value("reply").isArray() || !json.value("sales").isArray())
        return std::nullopt;
    StampedInvoice s;
    for (const QJsonValue& v : json.value("sales").toArray())
        s.sales.append({v["id"].toString().toLongLong(), v["credito"].toBool()});
    s.cliente = json.value("cliente").toString().toLongLong();
    s.ivaText = json.value("ivaText").toString();
    s.rate = core::Rate::fromMillionths(json.value("rate").toString().toLongLong());
    s.pricesIncludeIva = json.value("pricesIncludeIva").toBool();
    for (const QJsonValue& v : json.value("lines").toArray())
        s.figures.lines.push_back(
            {core::Quantity::fromThousandths(v["cantidad"].toString().toLongLong()),
             v["descripcion"].toString(), moneyOf(v["pUnitario"]), moneyOf(v["importe"])});
    s.figures.subtotal = moneyOf(json.value("subtotal"));
    s.figures.iva = moneyOf(json.value("iva"));
    s.figures.total = moneyOf(json.value("total"));
    s.figures.tipoIva = json.value("tipoIva").toString();
    s.figures.totalConLetra = json.value("totalConLetra").toString();
    s.figures.impuestoNombre = json.value("impuestoNombre").toString();
    for (const QJsonValue& v : json.value("reply").toArray())
        s.reply.append(v.toString());
    s.barcodeBase64 = json.value("barcode").toString().toLatin1();
    s.requestId = json.value("request").toString();
    s.reservation = json.value("reservation").toString();
    // An entry without its reply is only of use with the id to ask for it.
    if (s.sales.isEmpty() || (!s.answered() && (!s.reply.isEmpty() || s.requestId.isEmpty())))
        return std::nullopt;
    return s;
}

} // namespace nopalia::invoicing
