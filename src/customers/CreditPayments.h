#pragma once

#include "core/Money.h"
#include "customers/CreditAccount.h"
#include "data/ConnectionFwd.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace nopalia::data {
class Connection;
class Workstation;
} // namespace nopalia::data

namespace nopalia::customers {

// Receives credit payments: an amount spread over the customer's documents
// oldest first ("Pagar por Cantidad"), or the whole balance of one document
// ("Pagar la Nota Seleccionada"). Each payment is one transaction that holds
// the documents it pays, re-reads their balances and changes each one by a
// guarded relative update, so two registers paying the same customer at once
// never pay a document twice nor leave a balance below zero.
class CreditPayments
{
public:
    explicit CreditPayments(data::Workstation& ws);

    struct Method
    {
        PaymentMethod method = PaymentMethod::Efectivo;
        QString referencia; // cheque number or deposit reference
    };

    // A stored payment, or the refusal shown to the cashier.
    struct Outcome
    {
        QString refusal;
        qint64 paymentId = 0;
        core::Money amount;
        bool done() const { return refusal.isEmpty(); }
        explicit operator bool() const { return done(); }
        static Outcome refused(QString text) { return {std::move(text), 0, {}}; }
    };

    // Refused without the right, for an amount of zero or less, or more
    // than the customer owes at that moment.
    Outcome payByAmount(int cliente, core::Money amount, const Method& method);
    // Refused without the right or when the document has nothing owed
    // (another register paid it meanwhile).
    Outcome payDocument(int creditoId, const Method& method);

    // The receipt's amount texts: "$1,234.56(MIL DOSCIENTOS TREINTA Y CUATRO
    // PESOS 56/100 M.N.)" for an amount walked over the documents, and
    // "$1,234.56(MIL DOSCIENTOS TREINTA Y CUATRO)" for one document paid.
    // Nothing when the amount is beyond words.
    static std::optional<QString> amountText(core::Money amount, const QLocale& locale);
    static std::optional<QString> documentAmountText(core::Money amount, const QLocale& locale);

    // Fixes "now" for tests; the current time otherwise.
    void setClock(QDateTime now) { m_fixedNow = std::move(now); }

    static const QString Question;
    static const QString MoreThanDebt;
    static const QString NothingOwed;

private:
    // A document being paid, as read under the payment's hold.
    struct Document
    {
        qint64 id = 0;
        QVariant cliente;
        QVariant documento;
        core::Money saldo;
    };
    class Applier;

    QDateTime now() const;
    // The documents matching `where` (with its order), held until the commit.
    QList<Document> heldDocuments(const QString& where, const data::Params& params);
    // The payment row; `at` in the stored date-time form.
    qint64 insertPayment(int cliente, core::Money amount, const QString& at);

    data::Workstation& m_ws;
    data::Connection& m_db;
    std::optional<QDateTime> m_fixedNow;
};

} // namespace nopalia::customers
