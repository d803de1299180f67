/*
 * Decides whether a customer may buy a ticket on credit. It reads the customer's credit flag and
 * limit, then adds up the balances still owed through debt, and returns either the confirmation
 * question or a refusal text.
 */
#include "pos/CreditCheck.h"

#include "data/Connection.h"

namespace nopalia::pos {

const QString CreditCheck::Confirm =
    QStringLiteral("¿Estas seguro de querer guardar la venta a crédito?");
const QString CreditCheck::NoCredit = QStringLiteral("El cliente no cuenta con crédito");
const QString CreditCheck::ExceedsLimit =
    QStringLiteral("Con esta compra el cliente excede su límite de crédito, sólo puede obtener "
                   "un máximo de :");

core::Money CreditCheck::debt(data::Connection& db, int cliente)
{
    core::Money sum;
    // Only balances above zero count, so paid-off or overpaid records never lower the debt.
    for (const data::Row& row : db.query(
             QStringLiteral("select Saldo from Tbl_App_Credito where Cliente = ? and Saldo > 0"),
             {cliente}))
        sum += row.money("Saldo");
    return sum;
}

CreditDecision CreditCheck::check(data::Connection& db, int cliente, core::Money amount,
                                  const QLocale& locale)
{
    const data::Rows rows =
        db.query(QStringLiteral("select Credito, LimiteCredito from Tbl_App_Clientes where Id = ?"),
                 {cliente});
    if (rows.isEmpty() || !rows.first().boolean("Credito"))
        return {false, NoCredit};
    const core::Money limit = rows.first().money("LimiteCredito");
    const core::Money owed = debt(db, cliente);
    // The comparison is strict. With a limit of 1000, 700 owed and a ticket of 300, 1000 > 1000
    // fails, and the refusal offers 1000 - 700 = 300.
    if (limit > owed + amount)
        return {true, Confirm};
    return {false, ExceedsLimit + (limit - owed).format(locale)};
}

} // namespace nopalia::pos
