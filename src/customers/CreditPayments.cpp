#include "customers/CreditPayments.h"

#include "core/AmountInWords.h"
#include "data/Connection.h"
#include "data/DbError.h"
#include "data/Retry.h"
#include "data/Transaction.h"
#include "data/Workstation.h"

namespace nopalia::customers {

using core::Money;

namespace {

QVariant dbValue(Money m)
{
    return QVariant::fromValue(m);
}

// Another register changed a held document between our read and our
// update; nothing of this try stays and it is tried again.
[[noreturn]] void documentMoved()
{
    throw data::DbError::conflict(QStringLiteral("credit document balance changed"), {});
}

} // namespace

const QString CreditPayments::Question = QStringLiteral("¿Estas seguro de realizar el pago?");
const QString CreditPayments::MoreThanDebt =
    QStringLiteral("La cantidad de pago es mayor al adeudo del cliente, por favor corrige la "
                   "cantidad, gracias");
const QString CreditPayments::NothingOwed =
    QStringLiteral("La nota ya fue pagada en otra caja, gracias!");

CreditPayments::CreditPayments(data::Workstation& ws) : m_ws(ws), m_db(ws.cnn())
{}

QDateTime CreditPayments::now() const
{
    if (m_fixedNow)
        return *m_fixedNow;
    const QDateTime t = QDateTime::currentDateTime();
    return t.addMSecs(-t.time().msec());
}

std::optional<QString> CreditPayments::amountText(Money amount, const QLocale& locale)
{
    const QString words = core::amountInWords(amount);
    if (words == core::AmountInWordsError)
        return std::nullopt;
    const QString shown = amount.format(locale);
    return shown + u'(' + words + QStringLiteral(" PESOS ") + shown.right(2) +
           QStringLiteral("/100 M.N.") + u')';
}

std::optional<QString> CreditPayments::documentAmountText(Money amount, const QLocale& locale)
{
    const QString words = core::amountInWords(amount);
    if (words == core::AmountInWordsError)
        return std::nullopt;
    return amount.format(locale) + u'(' + words + u')';
}

qint64 CreditPayments::insertPayment(int cliente, Money amount, const QDateTime& at)
{
    return m_db.insertRow(QStringLiteral("Tbl_App_SaldosCredito"), {{"Fecha", at},
                                                                    {"Cantidad", dbValue(amount)},
                                                                    {"Cliente", cliente},
                                                                    {"Usuario", m_ws.IdUsuario()},
                                                                    {"Corte", false}});
}

void CreditPayments::apply(qint64 payment, const data::Row& document, Money applied,
                           const Method& method, const PaymentMethodColumns& columns,
                           const QDateTime& at)
{
    const Money saldo = document.money("Saldo");
    const Money left = saldo - applied;
    const bool settled = left.isZero();
    const QString status =
        settled ? creditstatus::NotaPagada : creditstatus::partial(left, m_ws.locale());
    // Relative and guarded: the balance must still be the one just read.
    if (m_db.exec(QStringLiteral("update Tbl_App_Credito set Saldo = Saldo - ?, Pagado = ?, "
                                 "Status = ? where Id = ? and Saldo = ?"),
                  {dbValue(applied), settled, status, document.integer("Id"), dbValue(saldo)}) != 1)
        documentMoved();
    data::Fields f{{"Credito", document.integer("Id")},
                   {"Cantidad", dbValue(applied)},
                   {"Fecha", at},
                   {"Saldo", payment},
                   {"Documento", document.value("Documento")},
                   {"Status", status},
                   {"Cliente", document.value("Cliente")},
                   {"Efectivo", dbValue(Money())},
                   {"Tarjeta", dbValue(Money())},
                   {"Cheque", dbValue(Money())},
                   {"Usuario", m_ws.IdUsuario()},
                   {"Corte", false},
                   {"TipoPago", columns.tipoPago},
                   {"Referencia", columns.keepsReference ? method.referencia : QString()}};
    for (auto& [name, value] : f)
        if (name == columns.amountColumn)
            value = dbValue(applied);
    m_db.insertRow(QStringLiteral("Tbl_App_KardexCredito"), f);
}

CreditPayments::Outcome CreditPayments::payByAmount(int cliente, Money amount, const Method& method)
{
    if (QString refusal = m_ws.refusedWithout({data::Right::PagarPorCantidad}); !refusal.isEmpty())
        return Outcome::refused(refusal);
    if (amount <= Money())
        return Outcome::refused(MoreThanDebt);
    return data::retryOnConflict(m_db, [&]() -> Outcome {
        data::Transaction tx(m_db);
        const QDateTime at = now();
        // The customer's open documents, held until the commit, oldest first.
        const data::Rows documents =
            m_db.query(QStringLiteral("select Id, Cliente, Documento, Saldo from Tbl_App_Credito "
                                      "where Cliente = ? and Saldo > 0 order by Fecha, Id") +
                           m_db.dialect().forUpdate(),
                       {cliente});
        Money debt;
        for (const data::Row& d : documents)
            debt += d.money("Saldo");
        if (debt < amount)
            return Outcome::refused(MoreThanDebt);
        const qint64 payment = insertPayment(cliente, amount, at);
        const PaymentMethodColumns columns = PaymentMethodColumns::of(method.method);
        Money remaining = amount;
        for (const data::Row& d : documents) {
            if (remaining.isZero())
                break;
            const Money applied = qMin(remaining, d.money("Saldo"));
            apply(payment, d, applied, method, columns, at);
            remaining -= applied;
        }
        tx.commit();
        return {{}, payment, amount};
    });
}

CreditPayments::Outcome CreditPayments::payDocument(int creditoId, const Method& method)
{
    if (QString refusal = m_ws.refusedWithout({data::Right::PagarPorNota}); !refusal.isEmpty())
        return Outcome::refused(refusal);
    return data::retryOnConflict(m_db, [&]() -> Outcome {
        data::Transaction tx(m_db);
        const QDateTime at = now();
        const data::Rows found =
            m_db.query(QStringLiteral("select Id, Cliente, Documento, Saldo from Tbl_App_Credito "
                                      "where Id = ? and Saldo > 0") +
                           m_db.dialect().forUpdate(),
                       {creditoId});
        if (found.isEmpty())
            return Outcome::refused(NothingOwed);
        const data::Row& d = found.first();
        const Money saldo = d.money("Saldo");
        const qint64 payment = insertPayment(d.toInt("Cliente"), saldo, at);
        apply(payment, d, saldo, method, PaymentMethodColumns::of(method.method), at);
        tx.commit();
        return {{}, payment, saldo};
    });
}

} // namespace nopalia::customers
