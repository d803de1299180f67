/*
 * Manages layaways. Opening one stores the ticket lines in Tbl_App_KardexApartados, lowers stock,
 * and keeps the unpaid part as a negative Cambio on the Tbl_App_SaldosApartados row. Deposits
 * raise that Cambio toward zero, and paying off or cancelling deletes the row. recordMoney writes
 * every cash movement, including the opening payment, as an ordinary sale with a placeholder line.
 * Each change first checks the Apartados right and runs in one retried transaction, with hold
 * locking the layaway row for deposits, pay-offs and cancels.
 */
#include "pos/Layaways.h"

#include "data/Connection.h"
#include "data/Retry.h"
#include "data/Transaction.h"
#include "data/Workstation.h"
#include "inventory/StockBatch.h"
#include "pos/DbValues.h"

namespace nopalia::pos {

using core::Money;

const QString Layaways::PlaceholderName = QStringLiteral("Apartados");
const QString Layaways::NeedCashAndCustomer =
    QStringLiteral("Por favor introduce la cantidad en efectivo a depositar y selecciona el "
                   "cliente. Gracias!");
const QString Layaways::CoveredBySale =
    QStringLiteral("El pago cubre el total del ticket, por favor cobra la venta. Gracias!");
const QString Layaways::NeedAmount =
    QStringLiteral("Por favor introduce la cantidad a abonar, gracias!");
const QString Layaways::MoreThanRemainder =
    QStringLiteral("El pago no puede ser mayor a lo restante, gracias");
const QString Layaways::Deposited = QStringLiteral("El pago ha sido abonado");
const QString Layaways::PaidOff = QStringLiteral("El pago ha sido registrado. Gracias!");
const QString Layaways::CancelQuestion =
    QStringLiteral("Estas totalmente seguro de cancelar el apartado?");
const QString Layaways::Gone =
    QStringLiteral("El apartado ya fue pagado o cancelado en otra caja, gracias!");

Layaways::Layaways(data::Workstation& ws) : m_ws(ws), m_db(ws.cnn())
{}

// Returns the fixed time when one is set. Otherwise it returns the current time with milliseconds
// dropped, so 10:15:30.482 becomes 10:15:30.
QDateTime Layaways::now() const
{
    if (m_fixedNow)
        return *m_fixedNow;
    const QDateTime t = QDateTime::currentDateTime();
    return t.addMSecs(-t.time().msec());
}

// Lists layaways with their customer's name. The left join keeps layaways whose customer row is
// missing, and only ids above zero are listed.
data::PagedQuery Layaways::list(const QString& filter, int pageSize) const
{
    QString sql = QStringLiteral(
        "select a.Id, a.Total, a.Fecha, a.Tipo, a.Descuento, a.Efectivo, a.Cambio, a.Cliente, "
        "c.Nombre from Tbl_App_SaldosApartados a "
        "left join Tbl_App_Clientes c on c.Id = a.Cliente where a.Id > 0");
    data::Params params;
    // The optional filter matches a substring of the customer name and is bound as one parameter.
    // Pages are keyed on a.Id in ascending order.
    if (!filter.isEmpty()) {
        sql += QStringLiteral(" and ") + m_db.dialect().contains(QStringLiteral("c.Nombre"));
        params << data::Dialect::containsPattern(filter);
    }
    return data::PagedQuery(m_db, sql, params, {{QStringLiteral("a.Id"), QStringLiteral("Id")}},
                            data::PagedQuery::Direction::Ascending, pageSize);
}

// Returns the stored ticket lines of one layaway, in insertion order.
data::Rows Layaways::lines(int layawayId) const
{
    return m_db.query(QStringLiteral("select Id, Codigo, Nombre, Cantidad, Precio, Subtotal, "
                                     "Total, Fecha from Tbl_App_KardexApartados "
                                     "where Saldo = ? order by Id"),
                      {layawayId});
}

// Writes one cash movement as a plain sale: a Tbl_App_Saldos header plus a single placeholder line
// for the whole amount at zero cost. It returns the new sale id. Every caller runs it inside its
// transaction, so the header and line commit or fail together.
int Layaways::recordMoney(const MoneySale& sale, const QDateTime& at)
{
    data::Fields header{
        {"Total", dbValue(sale.amount)},
        {"Fecha", at},
        {"Tipo", QStringLiteral("Venta")},
        {"Descuento", sale.descuento ? QVariant(*sale.descuento) : QVariant(0)},
        {"Efectivo", dbValue(sale.amount)},
        {"EfectivoPagado", dbValue(sale.amount)},
        {"Cambio", dbValue(sale.cambio)},
        {"Tarjeta", dbValue(sale.tarjeta)},
        {"Cheque", dbValue(sale.cheque)},
        {"Factura", QStringLiteral("0")},
        {"Credito", false},
        {"Cliente", sale.cliente},
        {"Vendedor", orNull(sale.vendedor)},
        {"Usuario", m_ws.IdUsuario()},
        {"Corte", false},
    };
    // InfoDescuento is written only when there is a discount; without one, the Descuento column
    // above gets 0.
    if (sale.descuento)
        header.append({"InfoDescuento", sale.infoDescuento});
    const int saleId = int(m_db.insertRow(QStringLiteral("Tbl_App_Saldos"), header));
    m_db.insertRow(QStringLiteral("Tbl_App_Kardex"), {{"Codigo", PlaceholderCode},
                                                      {"Nombre", PlaceholderName},
                                                      {"Cantidad", 1.0},
                                                      {"Precio", dbValue(sale.amount)},
                                                      {"PrecioSIVA", dbValue(sale.amount)},
                                                      {"Subtotal", dbValue(sale.amount)},
                                                      {"Total", dbValue(sale.amount)},
                                                      {"Fecha", at},
                                                      {"Tipo", QStringLiteral("Venta")},
                                                      {"Saldo", saleId},
                                                      {"Costo", dbValue(Money())},
                                                      {"Vendedor", orNull(sale.vendedor)},
                                                      {"Usuario", m_ws.IdUsuario()},
                                                      {"Corte", false}});
    return saleId;
}

// Reads the layaway row with the dialect's lock-for-update clause, so inside a transaction a
// second register working on the same layaway waits for this one. No row means it was already paid
// off or cancelled.
std::optional<data::Row> Layaways::hold(int layawayId)
{
    const data::Rows found = m_db.query(QStringLiteral("select Id, Cliente, Efectivo, Cambio from "
                                                       "Tbl_App_SaldosApartados where Id = ?") +
                                            m_db.dialect().forUpdate(),
                                        {layawayId});
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

Layaways::Outcome Layaways::open(const SaleDraft& draft, const Payment& payment, int cliente)
{
    if (QString refusal = m_ws.refusedWithout({data::Right::Apartados}); !refusal.isEmpty())
        return Outcome::refused(refusal);
    // Missing cash counts as zero, so a layaway needs both a customer and a positive cash amount.
    const Money cash = payment.cash.value_or(Money());
    if (cliente == 0 || cash <= Money())
        return Outcome::refused(NeedCashAndCustomer);
    // Cambio is the signed balance. A 1000 ticket with 300 paid gives -700, the part still owed,
    // which deposits later raise toward zero.
    const Money cambio = payment.paid() - draft.totalTicket;
    // Nothing would be left to pay: a layaway that could never be paid off.
    if (cambio >= Money())
        return Outcome::refused(CoveredBySale);
    return data::retryOnConflict(m_db, [&]() -> Outcome {
        data::Transaction tx(m_db);
        const QDateTime at = now();
        const qint64 layaway = m_db.insertRow(
            QStringLiteral("Tbl_App_SaldosApartados"),
            {{"Total", dbValue(draft.totalTicket)},
             {"Fecha", at},
             {"Tipo", QStringLiteral("Apartado")},
             {"Descuento", draft.discountPercent ? QVariant(*draft.discountPercent) : QVariant()},
             {"Efectivo", dbValue(cash)},
             {"Cambio", dbValue(cambio)},
             {"Cliente", cliente}});
        // The stock moves of all lines are collected in one batch and applied together after the
        // line inserts.
        inventory::StockBatch moves(m_db, inventory::StockBatch::Floor::AtZero);
        for (const SaleLine& line : draft.lines) {
            const ProductFacts& p = line.product;
            // Rates and price are recomputed per line to store the pre-tax unit price. Each line's
            // Total column holds the whole ticket total, not the line's own total.
            const core::LineRates rates = core::lineRates(p.found && p.grabable, draft.ivaPercent,
                                                          draft.discountPercent, !line.isGeneric());
            const core::LinePrice price =
                core::linePrice(line.basePrice, rates.discount, rates.iva, line.quantity);
            data::Fields f{{"Codigo", line.productId},
                           {"Nombre", line.name},
                           {"Cantidad", line.quantity.toDouble()},
                           {"Precio", dbValue(price.precioSIVA)},
                           {"Subtotal", dbValue(line.lineTotal)},
                           {"Total", dbValue(draft.totalTicket)},
                           {"Fecha", at},
                           {"Tipo", QStringLiteral("Venta")},
                           {"Saldo", layaway},
                           {"Costo", dbValue(p.costo)},
                           {"Vendedor", orNull(payment.vendedorId)}};
            // Supplier and the catalogue's first price are stored only for products found in the
            // catalogue, and that price only when it differs from the price charged.
            if (p.found) {
                f.append({"Proveedor", p.proveedor});
                if (p.precio1 != price.precioSIVA)
                    f.append({"PrecioEspecial", dbValue(p.precio1)});
            }
            m_db.insertRow(QStringLiteral("Tbl_App_KardexApartados"), f);
            // Generic lines and products not in the catalogue are recorded but move no stock. A
            // kit lowers its components instead of itself.
            if (line.isGeneric() || !p.found)
                continue;
            if (p.isKit())
                moves.lowerComponents(line.productId, line.quantity);
            else
                moves.lower(line.productId, line.quantity);
        }
        moves.apply();
        // The opening cash, card and cheque become a sale with the same discount, seller and
        // customer. Its Cambio holds the owed balance.
        const int sale = recordMoney({cash, cambio, payment.card.value_or(Money()),
                                      payment.cheque.value_or(Money()), draft.discountPercent,
                                      draft.infoDescuento, payment.vendedorId, cliente},
                                     at);
        tx.commit();
        return {{}, sale};
    });
}

Layaways::Outcome Layaways::deposit(int layawayId, Money amount)
{
    if (QString refusal = m_ws.refusedWithout({data::Right::Apartados}); !refusal.isEmpty())
        return Outcome::refused(refusal);
    if (amount <= Money())
        return Outcome::refused(NeedAmount);
    return data::retryOnConflict(m_db, [&]() -> Outcome {
        data::Transaction tx(m_db);
        const std::optional<data::Row> held = hold(layawayId);
        if (!held)
            return Outcome::refused(MoreThanRemainder);
        // The remainder is the part still owed: the absolute value of the negative Cambio.
        const Money remainder = held->money("Cambio").abs();
        // The last amount always goes through paying off.
        if (amount <= Money() || amount >= remainder)
            return Outcome::refused(MoreThanRemainder);
        // The update repeats the remainder check in SQL and must touch exactly one row. For
        // example, Cambio -700 and a deposit of 200 raise Efectivo by 200 and leave Cambio at
        // -500; a deposit of 700 was already refused above.
        if (m_db.exec(QStringLiteral("update Tbl_App_SaldosApartados set Efectivo = Efectivo + "
                                     "?, Cambio = Cambio + ? where Id = ? and Cambio + ? < 0"),
                      {dbValue(amount), dbValue(amount), layawayId, dbValue(amount)}) != 1)
            return Outcome::refused(MoreThanRemainder);
        // The sale records the deposit with the new balance as its Cambio.
        const Money cambio = held->money("Cambio") + amount;
        const int sale =
            recordMoney({amount, cambio, {}, {}, 0, {}, {}, held->toInt("Cliente")}, now());
        tx.commit();
        return {{}, sale};
    });
}

Layaways::Outcome Layaways::payOff(int layawayId)
{
    if (QString refusal = m_ws.refusedWithout({data::Right::Apartados}); !refusal.isEmpty())
        return Outcome::refused(refusal);
    return data::retryOnConflict(m_db, [&]() -> Outcome {
        data::Transaction tx(m_db);
        const std::optional<data::Row> held = hold(layawayId);
        if (!held)
            return Outcome::refused(Gone);
        // The whole remainder is taken as cash, so with Cambio -500 the sale is 500.
        const Money remainder = held->money("Cambio").abs();
        const int sale =
            recordMoney({remainder, {}, {}, {}, 0, {}, {}, held->toInt("Cliente")}, now());
        // Deleting the row closes the layaway. If another register removed it first, Gone is
        // returned before the commit.
        if (m_db.exec(QStringLiteral("delete from Tbl_App_SaldosApartados where Id = ?"),
                      {layawayId}) != 1)
            return Outcome::refused(Gone);
        tx.commit();
        return {{}, sale};
    });
}

Layaways::Outcome Layaways::cancel(int layawayId)
{
    if (QString refusal = m_ws.refusedWithout({data::Right::Apartados}); !refusal.isEmpty())
        return Outcome::refused(refusal);
    const Outcome outcome = data::retryOnConflict(m_db, [&]() -> Outcome {
        data::Transaction tx(m_db);
        if (!hold(layawayId))
            return Outcome::refused(Gone);
        // Cancelling puts back what opening took out. Each line whose product still exists raises
        // stock, and kits raise their components.
        inventory::StockBatch moves(m_db);
        for (const data::Row& line :
             m_db.query(QStringLiteral(
                            "select l.Codigo, l.Cantidad, p.Id as Producto, p.TipoProducto from "
                            "Tbl_App_KardexApartados l left join Tbl_App_Productos p "
                            "on p.Id = l.Codigo where l.Saldo = ?"),
                        {layawayId})) {
            if (line.isNull("Producto"))
                continue; // a generic line or a product deleted since
            if (line.toInt("TipoProducto") == int(data::ProductKind::Compuesto))
                moves.raiseComponents(line.toInt("Codigo"),
                                      core::Quantity::fromDouble(line.real("Cantidad")));
            else
                moves.raise(line.toInt("Codigo"),
                            core::Quantity::fromDouble(line.real("Cantidad")));
        }
        // The delete must remove exactly one row, and the stock moves are applied only after it
        // succeeds.
        if (m_db.exec(QStringLiteral("delete from Tbl_App_SaldosApartados where Id = ?"),
                      {layawayId}) != 1)
            return Outcome::refused(Gone);
        moves.apply();
        tx.commit();
        return {};
    });
    // RegistraMercancias runs only after a successful outcome and outside the retry loop, so
    // retried attempts do not call it again.
    if (outcome)
        m_ws.RegistraMercancias();
    return outcome;
}

} // namespace nopalia::pos
