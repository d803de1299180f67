#pragma once

#include "core/Money.h"
#include "data/PagedQuery.h"
#include "data/Rows.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace nopalia::data {
class Connection;
}

namespace nopalia::customers {

// The status texts a credit document and a payment application carry.
namespace creditstatus {
inline const QString SinPago = QStringLiteral("Sin Pago");
inline const QString NotaPagada = QStringLiteral("Nota Pagada");
inline const QString Parcial = QStringLiteral("Nota Parcialmente Pagada, Adeudo: ");
// The partly-paid status with what is still owed, in the workstation's
// currency format.
inline QString partial(core::Money remaining, const QLocale& locale)
{
    return Parcial + remaining.format(locale);
}
} // namespace creditstatus

// How a credit payment was received.
enum class PaymentMethod
{
    Efectivo,
    Tarjeta,
    Cheque,
    Deposito
};

// The method as the application row stores it: the amount column that
// holds the applied amount, TipoPago, and whether "Referencia" is kept.
struct PaymentMethodColumns
{
    QString amountColumn;
    QString tipoPago;
    bool keepsReference = false;
    static PaymentMethodColumns of(PaymentMethod method);
};

// A customer's credit account: the documents still owed and the debt they
// add up to. Overdue means due before `now`.
class CreditAccount
{
public:
    enum class Filter
    {
        Todos,       // "Mostrar Todos X Pagar"
        Vencidos,    // "Mostrar Vencidos"
        AlCorriente, // "Mostrar al Corriente"
    };

    explicit CreditAccount(data::Connection& db) : m_db(db) {}

    // The customer's unpaid documents, by due date, a page at a time: Id,
    // Cliente, Cantidad, Documento, Fecha, Pagado, FechaVencimiento, Saldo,
    // Status. Both ways of recording a credit document give it a due date.
    data::PagedQuery documents(int cliente, Filter filter, const QDateTime& now,
                               int pageSize = data::PagedQuery::DefaultPageSize) const;

    struct Debt
    {
        core::Money total;
        core::Money overdue; // due before now
        core::Money current; // due now or later
    };
    // Sums of the balances still owed (Saldo > 0), in one statement: the
    // screen shows them whatever part of the list it has read.
    Debt debt(int cliente, const QDateTime& now) const;

private:
    data::Connection& m_db;
};

} // namespace nopalia::customers
