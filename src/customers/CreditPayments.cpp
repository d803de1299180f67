/*
 * Takes credit payments in two ways: an amount spread over a customer's open documents oldest
 * first, or one document paid in full. Each runs in a retried transaction that holds the
 * documents, inserts the payment row and then hands each document to Applier. Applier lowers the
 * document's balance with an update guarded by the balance just read, then writes an application
 * row carrying the payment's id. A guarded update that matches no row throws a conflict. Separate
 * helpers build the printed amount texts in words.
 */
#include "customers/CreditPayments.h"

#include "core/AmountInWords.h"
#include "core/DateTimeText.h"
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
    // The error is a conflict kind, which is what retryOnConflict reacts to.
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
    // A fixed time, when one is set, replaces the clock.
    if (m_fixedNow)
        return *m_fixedNow;
    const QDateTime t = QDateTime::currentDateTime();
    // Drops the milliseconds, so 10:15:30.742 becomes 10:15:30.000.
    return t.addMSecs(-t.time().msec());
}

std::optional<QString> CreditPayments::amountText(Money amount, const QLocale& locale)
{
    const QString words = core::amountInWords(amount);
    // The words helper signals failure with a marker text, which becomes nothing here.
    if (words == core::AmountInWordsError)
        return std::nullopt;
    const QString shown = amount.format(locale);
    // The last two characters of the formatted amount are used as the cents, as in "…PESOS 50/100
    // M.N.".
    return shown + u'(' + words + QStringLiteral(" PESOS ") + shown.right(2) +
           QStringLiteral("/100 M.N.") + u')';
}

std::optional<QString> CreditPayments::documentAmountText(Money amount, const QLocale& locale)
{
    const QString words = core::amountInWords(amount);
    if (words == core::AmountInWordsError)
        return std::nullopt;
    // The same text without the pesos and cents part.
    return amount.format(locale) + u'(' + words + u')';
}

qint64 CreditPayments::insertPayment(int cliente, Money amount, const QString& at)
{
    // The new row starts with Corte false, and its id from insert is the payment id used by every
    // application.
    return m_db.insert(QStringLiteral("INSERT INTO Tbl_App_SaldosCredito (Fecha, Cantidad, "
                                      "Cliente, Usuario, Corte) VALUES (?, ?, ?, ?, ?)"),
                       {at, dbValue(amount), cliente, m_ws.IdUsuario(), false});
}

// Applies one payment to documents one after another. The statements are
// fixed text, so the connection prepares each once, and the values every
// application shares are bound once: a walk over a long debt costs little
// more than the engine's own work per document.
class CreditPayments::Applier
{
public:
    Applier(CreditPayments& owner, qint64 payment, const Method& method, const QString& at)
        : m_db(owner.m_db), m_locale(owner.m_ws.locale())
    {
        const PaymentMethodColumns columns = PaymentMethodColumns::of(method.method);
        const QVariant zero = dbValue(Money());
        // The values follow the 14 insert columns in order. Slot 3 is the payment id stored in
        // Saldo, and slots 0, 1, 4, 5 and 6 are filled per document. All three method amounts
        // start at zero.
        m_row = {QVariant(),
                 QVariant(),
                 at,
                 payment,
                 QVariant(),
                 QVariant(),
                 QVariant(),
                 zero,
                 zero,
                 zero,
                 owner.m_ws.IdUsuario(),
                 false,
                 columns.tipoPago,
                 columns.keepsReference ? method.referencia : QString()};
        // Any amount column other than Tarjeta or Cheque uses the Efectivo slot.
        m_amountSlot = columns.amountColumn == QLatin1String("Tarjeta")  ? TarjetaSlot
                       : columns.amountColumn == QLatin1String("Cheque") ? ChequeSlot
                                                                         : EfectivoSlot;
        // One value for each placeholder of the guarded update, filled per document.
        m_settle.resize(5);
    }

    void apply(const Document& document, Money applied)
    {
        // Callers apply at most the document's balance, so left is never negative and zero means
        // settled.
        const Money left = document.saldo - applied;
        const bool settled = left.isZero();
        const QString status =
            settled ? creditstatus::NotaPagada : creditstatus::partial(left, m_locale);
        const QVariant amount = dbValue(applied);
        // Relative and guarded: the balance must still be the one just read.
        m_settle[0] = amount;
        m_settle[1] = settled;
        m_settle[2] = status;
        m_settle[3] = document.id;
        m_settle[4] = dbValue(document.saldo);
        // Matches no row if the balance changed since it was read; the whole try then ends by
        // throwing.
        if (m_db.exec(QStringLiteral("update Tbl_App_Credito set Saldo = Saldo - ?, Pagado = ?, "
                                     "Status = ? where Id = ? and Saldo = ?"),
                      m_settle) != 1)
            documentMoved();
        m_row[0] = document.id;
        m_row[1] = amount;
        m_row[4] = document.documento;
        m_row[5] = status;
        m_row[6] = document.cliente;
        // m_amountSlot is fixed for this Applier, so the same slot is overwritten each time and
        // the other two stay zero.
        m_row[m_amountSlot] = amount;
        m_db.exec(QStringLiteral("INSERT INTO Tbl_App_KardexCredito (Credito, Cantidad, Fecha, "
                                 "Saldo, Documento, Status, Cliente, Efectivo, Tarjeta, Cheque, "
                                 "Usuario, Corte, TipoPago, Referencia) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  m_row);
    }

private:
    // Positions of the method amounts among the application's values.
    enum Slot
    {
        EfectivoSlot = 7,
        TarjetaSlot = 8,
        ChequeSlot = 9
    };

    data::Connection& m_db;
    QLocale m_locale;
    data::Params m_settle;
    data::Params m_row;
    int m_amountSlot = EfectivoSlot;
};

QList<CreditPayments::Document> CreditPayments::heldDocuments(const QString& where,
                                                              const data::Params& params)
{
    // `where` is appended verbatim, so an order by inside it comes before the dialect's locking
    // clause.
    const data::Rows rows = m_db.query(
        QStringLiteral("select Id, Cliente, Documento, Saldo from Tbl_App_Credito where ") + where +
            m_db.dialect().forUpdate(),
        params);
    QList<Document> documents;
    documents.reserve(rows.size());
    for (const data::Row& r : rows)
        documents.append({r.at(0).toLongLong(), r.at(1), r.at(2), data::convert::money(r.at(3))});
    return documents;
}

CreditPayments::Outcome CreditPayments::payByAmount(int cliente, Money amount, const Method& method)
{
    if (QString refusal = m_ws.refusedWithout({data::Right::PagarPorCantidad}); !refusal.isEmpty())
        return Outcome::refused(refusal);
    // A zero or negative amount is refused with the same text as an excess.
    if (amount <= Money())
        return Outcome::refused(MoreThanDebt);
    return data::retryOnConflict(m_db, [&]() -> Outcome {
        data::Transaction tx(m_db);
        const QString at = core::dateTimeText(now());
        // The customer's open documents, held until the commit, oldest first.
        const QList<Document> documents = heldDocuments(
            QStringLiteral("Cliente = ? and Saldo > 0 order by Fecha, Id"), {cliente});
        Money debt;
        for (const Document& d : documents)
            debt += d.saldo;
        // The refusal comes before any insert and returns without committing.
        if (debt < amount)
            return Outcome::refused(MoreThanDebt);
        const qint64 payment = insertPayment(cliente, amount, at);
        Applier applier(*this, payment, method, at);
        Money remaining = amount;
        // With documents of 300 and 500 and a payment of 600, the first is settled and 300 goes to
        // the second, leaving 200. Because the debt covers the amount, remaining reaches zero by
        // the last document.
        for (const Document& d : documents) {
            if (remaining.isZero())
                break;
            const Money applied = qMin(remaining, d.saldo);
            applier.apply(d, applied);
            remaining -= applied;
        }
        tx.commit();
        // An empty refusal, the payment id and the amount paid.
        return {{}, payment, amount};
    });
}

CreditPayments::Outcome CreditPayments::payDocument(int creditoId, const Method& method)
{
    if (QString refusal = m_ws.refusedWithout({data::Right::PagarPorNota}); !refusal.isEmpty())
        return Outcome::refused(refusal);
    return data::retryOnConflict(m_db, [&]() -> Outcome {
        data::Transaction tx(m_db);
        const QString at = core::dateTimeText(now());
        // A settled or missing document matches nothing and gives NothingOwed.
        const QList<Document> found =
            heldDocuments(QStringLiteral("Id = ? and Saldo > 0"), {creditoId});
        if (found.isEmpty())
            return Outcome::refused(NothingOwed);
        const Document& d = found.first();
        const qint64 payment = insertPayment(int(d.cliente.toLongLong()), d.saldo, at);
        // The whole balance is applied, so left is zero and the status becomes "Nota Pagada".
        Applier(*this, payment, method, at).apply(d, d.saldo);
        tx.commit();
        return {{}, payment, d.saldo};
    });
}

} // namespace nopalia::customers
