/*
 * Checks a ticket and its payment, then writes the sale note, its credit documents, one kardex row
 * per line, the stock moves and any bank deposit. post normalises the payment and checks rights,
 * plan and amounts, refusing with a cashier message before anything is written. Only then does it
 * read the customer and run the writes in a retried transaction. The figures and the single
 * timestamp computed in post feed every write.
 */
#include "pos/SalePosting.h"

#include "data/Connection.h"
#include "data/Retry.h"
#include "data/Transaction.h"
#include "data/Workstation.h"
#include "inventory/StockBatch.h"
#include "pos/DbValues.h"

namespace nopalia::pos {

using core::Money;

const QString SalePosting::NoCustomerOrNothingOwed = QStringLiteral(
    "Por favor asegurate de que has seleccionado un cliente y que hay saldo a deber, gracias!");
const QString SalePosting::NoChangeWithCardOrCheque = QStringLiteral(
    "Si utilizas las opciones de pago con tarjeta ó cheque, no puede haber cambio, gracias!");
const QString SalePosting::ChooseCustomerForBank =
    QStringLiteral("Por favor selecciona un cliente, Gracias!");
const QString SalePosting::StatusSinPago = QStringLiteral("Sin Pago");
const QString SalePosting::StatusPartial = QStringLiteral("Nota Parcialmente Pagada, Adeudo: ");

namespace {

const QString EmptyTicket = QStringLiteral("No hay productos en el ticket, gracias!");
const QString UnknownCustomer = QStringLiteral("No se encontró el cliente, gracias!");
const QString UnknownPlan = QStringLiteral("El plazo seleccionado ya no existe, gracias!");
const QString ChooseCustomerForInvoice = QStringLiteral("Por favor selecciona un cliente");

} // namespace

QString SalePosting::shortPayment(Money shortfall, const QLocale& locale)
{
    return QStringLiteral("El pago no cubre el total, faltan %1 por pagar, gracias!")
        .arg(shortfall.format(locale));
}

// Empty boxes count as zero, so a payment with no box filled pays 0.
Money Payment::paid() const
{
    return cash.value_or(Money()) + card.value_or(Money()) + cheque.value_or(Money());
}

bool Payment::usesCardOrCheque() const
{
    return !card.value_or(Money()).isZero() || !cheque.value_or(Money()).isZero();
}

// Interest applies only to a credit payment with a plan; otherwise the due amount is the plain
// ticket total. Example: total 100 paid with 120 cash gives due 100 and diferencia 20, the change.
PaymentFigures PaymentFigures::of(Money totalTicket, const Payment& payment,
                                  const std::optional<Plan>& plan)
{
    PaymentFigures f;
    const bool withPlan = payment.credit && plan.has_value();
    f.totalConIntereses =
        withPlan ? instalments::totalWithInterest(totalTicket, plan->intereses) : totalTicket;
    f.due = withPlan ? f.totalConIntereses : totalTicket;
    f.diferencia = payment.paid() - f.due;
    return f;
}

SalePosting::SalePosting(data::Workstation& ws)
    : m_ws(ws), m_db(ws.cnn()), m_idUsuario(ws.IdUsuario()), m_locale(ws.locale())
{}

QDateTime SalePosting::now() const
{
    if (m_fixedNow)
        return *m_fixedNow;
    QDateTime t = QDateTime::currentDateTime();
    // Drops the milliseconds so every stamp is whole seconds.
    t.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
    return t;
}

std::optional<SalePosting::Customer> SalePosting::customer(int id)
{
    const data::Rows rows = m_db.query(
        QStringLiteral("select Nombre, DiasCredito, TipoDePagoPlazos from Tbl_App_Clientes "
                       "where Id = ?"),
        {id});
    // No row means the customer Id no longer exists; post refuses then.
    if (rows.isEmpty())
        return std::nullopt;
    return Customer{rows.first().text("Nombre"), rows.first().toInt("DiasCredito"),
                    rows.first().text("TipoDePagoPlazos")};
}

PostingOutcome SalePosting::post(const SaleDraft& draft, const Payment& given, SaleKind kind)
{
    if (draft.isEmpty())
        return PostingOutcome::refused(EmptyTicket);

    // The credit button owes the whole ticket: the payment box plays no part.
    Payment payment = given;
    if (kind == SaleKind::Credito) {
        payment.cash = payment.card = payment.cheque = std::nullopt;
        payment.credit = false;
        payment.planId = std::nullopt;
        payment.bankAccountId = std::nullopt;
    }
    // From here on a plan survives only with credit and a bank account only without it.
    if (payment.credit)
        payment.bankAccountId = std::nullopt;
    else
        payment.planId = std::nullopt;

    // The credit button needs only the credit right, a credit payment needs both rights, and any
    // other payment needs the charge right; a non-empty text names what is missing.
    const QString withoutRight =
        kind == SaleKind::Credito
            ? m_ws.refusedWithout({data::Right::VentaACredito})
            : (payment.credit
                   ? m_ws.refusedWithout({data::Right::Cobrar, data::Right::VentaACredito})
                   : m_ws.refusedWithout({data::Right::Cobrar}));
    if (!withoutRight.isEmpty())
        return PostingOutcome::refused(withoutRight);

    std::optional<Plan> plan;
    // A plan Id that reads no row refuses rather than posting without interest.
    if (payment.planId) {
        plan = Plan::read(m_db, *payment.planId);
        if (!plan)
            return PostingOutcome::refused(UnknownPlan);
    }
    const PaymentFigures figures = PaymentFigures::of(draft.totalTicket, payment, plan);

    if (kind == SaleKind::Credito && draft.idCliente == 0)
        return PostingOutcome::refused(NoCustomerOrNothingOwed);
    // A credit payment needs a customer and something still owed: diferencia 0 or above means the
    // payment covers the amount due.
    if (payment.credit && (draft.idCliente == 0 || figures.diferencia >= Money()))
        return PostingOutcome::refused(NoCustomerOrNothingOwed);
    // Change cannot come from card or cheque: total 100 paid by card 120 gives diferencia 20 and
    // is refused.
    if (!payment.credit && figures.diferencia > Money() && payment.usesCardOrCheque())
        return PostingOutcome::refused(NoChangeWithCardOrCheque);
    // What is not paid and not left on credit would be missing from the
    // drawer at the cut; a bank deposit covers the whole ticket.
    if (kind == SaleKind::Efectivo && !payment.credit && !payment.bankAccountId &&
        figures.diferencia < Money())
        return PostingOutcome::refused(shortPayment(-figures.diferencia, m_locale));
    // The deposit names the customer in its concept, so it needs one.
    if (payment.bankAccountId && draft.idCliente == 0)
        return PostingOutcome::refused(ChooseCustomerForBank);
    if (payment.invoiceWithoutTicket && draft.idCliente == 0)
        return PostingOutcome::refused(ChooseCustomerForInvoice);

    std::optional<Customer> buyer;
    // Customer 0 is the general public and reads no row; the checks above give every credit or
    // deposit sale a nonzero customer, so buyer is set wherever the writes dereference it.
    if (draft.idCliente != 0) {
        buyer = customer(draft.idCliente);
        if (!buyer)
            return PostingOutcome::refused(UnknownCustomer);
    }

    // Taken once outside the retried lambda, so every try writes the same time.
    const QDateTime stamp = now();
    // The lambda may run more than once; each run opens its own transaction and writes every row
    // anew, returning the header's Id as the note number.
    const int note = data::retryOnConflict(m_db, [&] {
        data::Transaction tx(m_db);
        const int n = writeHeader(draft, payment, kind, figures, stamp);
        if (kind == SaleKind::Credito || payment.credit)
            writeCredit(n, draft, kind, figures, plan, *buyer, stamp);
        inventory::StockBatch moves(m_db);
        for (const SaleLine& line : draft.lines)
            writeLine(n, draft, line, payment, plan, stamp, moves);
        moves.apply();
        if (payment.bankAccountId)
            deposit(n, *payment.bankAccountId, draft.totalTicket, buyer->nombre, stamp);
        tx.commit();
        return n;
    });

    PostedSale sale;
    sale.noteNumber = note;
    sale.creditNote = kind == SaleKind::Credito || payment.credit;
    sale.invoiceRequested = payment.invoiceWithoutTicket;
    return {sale, {}};
}

int SalePosting::writeHeader(const SaleDraft& draft, const Payment& payment, SaleKind kind,
                             const PaymentFigures& figures, const QDateTime& now)
{
    // Total stores the amount due, so a plan's interest is part of it.
    data::Fields f{
        {"Total", dbValue(figures.due)},   {"Fecha", now},
        {"Tipo", QStringLiteral("Venta")}, {"Descuento", draft.discountPercent.value_or(0)},
        {"Factura", QStringLiteral("0")},  {"Credito", payment.credit},
        {"Cliente", draft.idCliente},      {"Vendedor", orNull(payment.vendedorId)},
        {"Usuario", m_idUsuario},          {"Corte", false},
    };
    if (draft.discountPercent)
        f.append({"InfoDescuento", draft.infoDescuento});
    // A credit-button sale records every payment field as zero and leaves EfectivoPagado out.
    if (kind == SaleKind::Credito) {
        f.append({{"Efectivo", dbValue(Money())},
                  {"Cambio", dbValue(Money())},
                  {"Tarjeta", dbValue(Money())},
                  {"Cheque", dbValue(Money())}});
    } else {
        Money kept;
        // Cash kept: on credit all of it, else cash less the change. Example: cash 150, due 100,
        // diferencia 50 keeps 100 and gives 50 change.
        if (payment.cash)
            kept = payment.credit ? *payment.cash : *payment.cash - figures.diferencia;
        // A short payment without credit gives no change: the shortfall is
        // not money handed back.
        const Money cambio =
            !payment.credit && figures.diferencia < Money() ? Money() : figures.diferencia.abs();
        f.append({{"Efectivo", dbValue(payment.cash.value_or(Money()))},
                  {"EfectivoPagado", dbValue(kept)},
                  {"Cambio", dbValue(cambio)},
                  {"Tarjeta", dbValue(payment.card.value_or(Money()))},
                  {"Cheque", dbValue(payment.cheque.value_or(Money()))}});
    }
    return int(m_db.insertRow(QStringLiteral("Tbl_App_Saldos"), f));
}

void SalePosting::writeCredit(int note, const SaleDraft& draft, SaleKind kind,
                              const PaymentFigures& figures, const std::optional<Plan>& plan,
                              const Customer& customer, const QDateTime& now)
{
    const auto document = [&](Money cantidad, Money saldo, const QDateTime& due,
                              const QString& status) {
        // Each credit document is one unpaid Tbl_App_Credito row tied to the note, with its own
        // amount, balance and due date.
        m_db.insertRow(QStringLiteral("Tbl_App_Credito"), {{"Cliente", draft.idCliente},
                                                           {"Cantidad", dbValue(cantidad)},
                                                           {"Documento", note},
                                                           {"Fecha", now},
                                                           {"Pagado", false},
                                                           {"FechaVencimiento", due},
                                                           {"Saldo", dbValue(saldo)},
                                                           {"Status", status},
                                                           {"Usuario", m_idUsuario},
                                                           {"Corte", false}});
    };
    const QDateTime dueByTerms = now.addDays(customer.diasCredito);
    if (kind == SaleKind::Credito) {
        document(figures.due, figures.due, dueByTerms, StatusSinPago);
        return;
    }
    // What was paid at the counter, by any means, is not owed.
    const Money owed = -figures.diferencia;
    // post refuses a credit payment with diferencia 0 or above, so owed is positive. Without a
    // plan one document keeps the full due as Cantidad and the owed part as Saldo: due 100 with 40
    // paid gives Saldo 60 and the partial status naming 60.
    if (!plan) {
        const QString status =
            owed != figures.due ? StatusPartial + owed.format(m_locale) : StatusSinPago;
        document(figures.due, owed, dueByTerms, status);
        return;
    }
    // With a plan the owed amount is split by the plan's months and the customer's payment
    // frequency, one unpaid document per instalment.
    for (const Instalment& i : instalments::split(owed, plan->meses, customer.frecuencia, now))
        document(i.amount, i.amount, i.due, StatusSinPago);
}

void SalePosting::writeLine(int note, const SaleDraft& draft, const SaleLine& line,
                            const Payment& payment, const std::optional<Plan>& plan,
                            const QDateTime& now, inventory::StockBatch& moves)
{
    const ProductFacts& p = line.product;
    // lineRates is told whether the line bears IVA, which needs a found product, and whether it is
    // a catalogue line.
    const core::LineRates rates = core::lineRates(p.found && p.grabable, draft.ivaPercent,
                                                  draft.discountPercent, !line.isGeneric());
    // Interest enters the line price only for a credit sale with a plan, matching the header's
    // amount due.
    const core::Rate interest = payment.credit && plan ? plan->intereses : core::Rate();
    const core::LinePrice price =
        core::linePrice(line.basePrice, rates.discount, rates.iva, line.quantity, interest);
    Money comision;
    // A missing product earns no commission. For the per-unit kind, ComisionCant 5 and 3 units
    // give 100 × 3 × 5 % = 15 pesos, 5 per unit.
    if (p.found) {
        // Per unit, ComisionCant is pesos: 100 % of it per unit, rounded once.
        comision = p.comisionTipo == 1 ? price.precio.times(line.quantity, p.comisionCant)
                                       : Money::fromPesos(100).times(line.quantity, p.comisionCant);
    }

    // Total holds the ticket total on every line, not the line's own; Saldo links the row to the
    // note.
    data::Fields f{
        {"Codigo", line.productId},
        {"Nombre", line.name},
        {"Cantidad", line.quantity.toDouble()},
        {"PrecioSIVA", dbValue(price.precioSIVA)},
        {"Iva", rates.iva.toDouble()},
        {"TotalIVA", dbValue(price.totalIva)},
        {"Precio", dbValue(price.precio)},
        {"Subtotal", dbValue(price.subtotal)},
        {"Total", dbValue(draft.totalTicket)},
        {"Fecha", now},
        {"Tipo", QStringLiteral("Venta")},
        {"Saldo", note},
        {"Costo", dbValue(p.costo)},
        {"Vendedor", orNull(payment.vendedorId)},
        {"Usuario", m_idUsuario},
        {"Corte", false},
        {"Comision", dbValue(comision)},
    };
    if (p.found) {
        f.append({"Proveedor", p.proveedor});
        // PrecioEspecial records the catalogue Precio1 only when the line's price without IVA
        // differs from it.
        if (p.precio1 != price.precioSIVA)
            f.append({"PrecioEspecial", dbValue(p.precio1)});
    }
    m_db.insertRow(QStringLiteral("Tbl_App_Kardex"), f);
    moveStock(draft, line, price.precio, moves);
}

void SalePosting::moveStock(const SaleDraft& draft, const SaleLine& line, Money precio,
                            inventory::StockBatch& moves)
{
    // Generic lines and products no longer in the catalogue move no stock.
    if (line.isGeneric() || !line.product.found)
        return;
    if (line.product.isKit()) {
        // A kit lowers its components, never its own stock, and ignores both the warehouse and the
        // price's sign.
        moves.lowerComponents(line.productId, line.quantity);
        return;
    }
    // A negative price is goods coming back: the stock goes up.
    const core::Quantity change = precio.isNegative() ? -line.quantity : line.quantity;
    // A chosen warehouse takes the move; otherwise it goes through lower, which names none.
    if (draft.warehouseId)
        moves.lowerInWarehouse(line.productId, *draft.warehouseId, change);
    else
        moves.lower(line.productId, change);
}

void SalePosting::deposit(int note, int account, Money amount, const QString& customerName,
                          const QDateTime& now)
{
    // The deposit amount is the ticket total, not what was paid.
    m_db.insertRow(
        QStringLiteral("Tbl_App_Bancos"),
        {{"Cuenta", account},
         {"Tipo", 2},
         {"Cantidad", dbValue(amount)},
         {"Concepto", QStringLiteral("Pago Nota No. %1 Cliente: %2").arg(note).arg(customerName)},
         {"Fecha", now}});
    m_db.exec(QStringLiteral("update Tbl_App_CuentasBancos set Saldo = Saldo + ? where Id = ?"),
              {dbValue(amount), account});
    // The history insert has no filter, so it records the balance of every bank account at this
    // stamp, not only the one credited.
    m_db.exec(QStringLiteral("insert into Tbl_Hist_Bancos (cuenta, saldo, fecha) "
                             "select Id, Saldo, ? from Tbl_App_CuentasBancos"),
              {now});
}

} // namespace nopalia::pos
