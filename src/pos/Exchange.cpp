#include "pos/Exchange.h"

#include "data/Connection.h"
#include "data/Transaction.h"

#include <QDateTime>

namespace nopalia::pos {

const QString Exchange::ExchangeLineName = QStringLiteral("Cambios de Mercancía");
const QString Exchange::Question = QStringLiteral("Estas seguro de querer realizar el cambio?");
const QString Exchange::Done = QStringLiteral("El cambio ha sido realizado, gracias!");
const QString Exchange::NotFound = QStringLiteral("No existe el producto");

std::optional<ExchangeProduct> Exchange::find(const QString& code) const
{
    const QString text = code.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool isNumber = false;
    const qint64 number = text.toLongLong(&isNumber);
    const data::Rows rows =
        m_db.query(QStringLiteral("select Id, Nombre, Precio1 from tbl_app_productos "
                                  "where id = ? or CodigoDeBarras = ? order by Id"),
                   {isNumber ? number : 0, text});
    if (rows.isEmpty())
        return std::nullopt;
    const data::Row& r = rows.first();
    return ExchangeProduct{r.integer("Id"), r.text("Nombre"), r.money("Precio1")};
}

qint64 Exchange::perform(const ExchangeProduct& returned, const ExchangeProduct& taken, int usuario)
{
    const core::Money diff = difference(returned, taken);
    const QVariant amount = QVariant::fromValue(diff);
    const QDateTime now = QDateTime::currentDateTime();
    data::Transaction tx(m_db);
    m_db.exec(QStringLiteral("update tbl_app_productos set existencia = existencia + 1 "
                             "where id = ?"),
              {returned.id});
    m_db.exec(QStringLiteral("update tbl_app_productos set existencia = existencia - 1 "
                             "where id = ?"),
              {taken.id});
    // The difference is cash taken (or given back) at this register, so it
    // enters this user's cash cut like any cash sale.
    const qint64 saldo = m_db.insertRow(QStringLiteral("Tbl_App_Saldos"),
                                        {{"Total", amount},
                                         {"Cambio", QVariant::fromValue(core::Money())},
                                         {"Fecha", now},
                                         {"Tipo", QStringLiteral("Venta")},
                                         {"Descuento", 0},
                                         {"Efectivo", amount},
                                         {"EfectivoPagado", amount},
                                         {"Factura", QStringLiteral("0")},
                                         {"Credito", false},
                                         {"Usuario", usuario},
                                         {"Corte", false}});
    m_db.insertRow(QStringLiteral("Tbl_App_Kardex"), {{"Codigo", ExchangeCode},
                                                      {"Nombre", ExchangeLineName},
                                                      {"Cantidad", 1.0},
                                                      {"Precio", amount},
                                                      {"Subtotal", amount},
                                                      {"Total", amount},
                                                      {"Fecha", now},
                                                      {"Tipo", QStringLiteral("Venta")},
                                                      {"Saldo", saldo},
                                                      {"Costo", QVariant::fromValue(core::Money())},
                                                      {"Proveedor", 0},
                                                      {"Usuario", usuario},
                                                      {"Corte", false}});
    tx.commit();
    return saldo;
}

} // namespace nopalia::pos
