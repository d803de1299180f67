/*
 * Performs a one-for-one merchandise exchange for the signed-in user. find resolves codes through
 * the product store. perform checks the right, then in one retried transaction returns one unit to
 * stock, takes one out, and writes a cash sale header and its 888888 line. The difference uses
 * each product's first price, so a negative amount records money handed back.
 */
#include "pos/Exchange.h"

#include "data/Connection.h"
#include "data/Retry.h"
#include "data/Transaction.h"
#include "data/Workstation.h"
#include "inventory/ProductStore.h"
#include "inventory/StockBatch.h"

#include <QDateTime>

namespace nopalia::pos {

const QString Exchange::ExchangeLineName = QStringLiteral("Cambios de Mercancía");
const QString Exchange::Question = QStringLiteral("Estas seguro de querer realizar el cambio?");
const QString Exchange::Done = QStringLiteral("El cambio ha sido realizado, gracias!");
const QString Exchange::NotFound = QStringLiteral("No existe el producto");

data::Connection& Exchange::db() const
{
    return m_workstation.cnn();
}

std::optional<ExchangeProduct> Exchange::find(const QString& code) const
{
    const std::optional<Product> product = inventory::ProductStore(db()).findByCode(code);
    if (!product)
        return std::nullopt;
    return ExchangeProduct::of(*product);
}

ExchangeOutcome Exchange::perform(const ExchangeProduct& returned, const ExchangeProduct& taken)
{
    if (QString refusal = m_workstation.refusedWithout({data::Right::CambiosDeMercancia});
        !refusal.isEmpty())
        return {0, refusal};
    data::Connection& c = db();
    const int usuario = m_workstation.IdUsuario();
    const core::Money diff = difference(returned, taken);
    const QVariant amount = QVariant::fromValue(diff);
    // These values are computed once outside the retried block, so every attempt writes the same
    // amount and timestamp.
    const QDateTime now = QDateTime::currentDateTime();
    // The lambda may run again on a conflict, so it builds a new transaction and stock batch on
    // each attempt.
    return data::retryOnConflict(c, [&]() -> ExchangeOutcome {
        data::Transaction tx(c);
        // Both products held in product order with the stock moves of every
        // other document, so two opposite exchanges wait instead of deadlocking.
        inventory::StockBatch moves(c);
        moves.raise(int(returned.id), core::Quantity::fromWhole(1));
        moves.lower(int(taken.id), core::Quantity::fromWhole(1));
        // apply reports how many products it touched. Exchanging a product for itself touches one
        // row and two distinct products touch two. A lower count means a product is gone, and the
        // return happens before any sale row is inserted or committed.
        if (moves.apply() != (returned.id == taken.id ? 1 : 2))
            return {0, NotFound};
        // The difference is cash taken (or given back) at this register, so it
        // enters this user's cash cut like any cash sale.
        const qint64 saldo = c.insertRow(QStringLiteral("Tbl_App_Saldos"),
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
        // The single sale line uses the fixed exchange code and name, quantity 1, and the signed
        // difference as price and totals. It is linked to the header by its Saldo id.
        c.insertRow(QStringLiteral("Tbl_App_Kardex"),
                    {{"Codigo", ExchangeCode},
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
        // The header id becomes the outcome's saldo, with an empty refusal marking success.
        tx.commit();
        return {saldo, {}};
    });
}

} // namespace nopalia::pos
