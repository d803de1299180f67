/*
 * Records a debt from before the program as a new credit document. add checks the customers right,
 * then that the customer has credit, then that the amount is positive. It then inserts one row
 * owed in full, whose due date is now plus the customer's credit days.
 */
#include "customers/CreditOpeningBalance.h"

#include "customers/CreditAccount.h"
#include "data/Connection.h"
#include "data/Transaction.h"
#include "data/Workstation.h"

namespace nopalia::customers {

const QString CreditOpeningBalance::NoCredit =
    QStringLiteral("El cliente no cuenta con credito, gracias!");
const QString CreditOpeningBalance::Added =
    QStringLiteral("El saldo se ha agregado!, por favor verifícalo en el área de crédito.");
const QString CreditOpeningBalance::NoAmount =
    QStringLiteral("Por favor introduce la cantidad, gracias!");

QString CreditOpeningBalance::refusalFor(int cliente) const
{
    const data::Rows rows = m_ws.cnn().query(
        QStringLiteral("select Credito from Tbl_App_Clientes where Id = ?"), {cliente});
    // A missing customer and a customer with Credito false both get NoCredit.
    if (rows.isEmpty() || !rows.first().boolean("Credito"))
        return NoCredit;
    return {};
}

QDateTime CreditOpeningBalance::dueDate(int cliente, const QDateTime& now) const
{
    const QVariant days = m_ws.cnn().scalar(
        QStringLiteral("select DiasCredito from Tbl_App_Clientes where Id = ?"), {cliente});
    // QVariant::toInt gives 0 for a null or non-numeric value, in which case the due date is now
    // itself.
    return now.addDays(days.toInt());
}

QString CreditOpeningBalance::add(const Entry& entry, const QDateTime& now)
{
    if (QString refusal = m_ws.refusedWithout({data::Right::Clientes}); !refusal.isEmpty())
        return refusal;
    if (QString refusal = refusalFor(entry.cliente); !refusal.isEmpty())
        return refusal;
    // This check comes after the right and credit checks, so those refusals take precedence.
    if (entry.cantidad <= core::Money())
        return NoAmount;
    data::Connection& c = m_ws.cnn();
    data::Transaction tx(c);
    // The same value goes into Cantidad and Saldo, so the document starts wholly owed.
    const QVariant amount = QVariant::fromValue(entry.cantidad);
    // dueDate runs its query on the same connection while the row is being built, inside the
    // transaction.
    c.insertRow(QStringLiteral("Tbl_App_Credito"),
                {{"Cliente", entry.cliente},
                 {"Cantidad", amount},
                 {"Documento", entry.documento},
                 {"Fecha", entry.fecha},
                 {"Pagado", false},
                 {"FechaVencimiento", dueDate(entry.cliente, now)},
                 {"Saldo", amount},
                 {"Status", creditstatus::SinPago}});
    tx.commit();
    return {};
}

} // namespace nopalia::customers
