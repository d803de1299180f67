#pragma once

#include "core/Money.h"
#include "data/Rows.h"

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <memory>
#include <optional>

namespace nopalia::data {
class Connection;
class PagedQuery;
class Workstation;
} // namespace nopalia::data

namespace nopalia::purchasing {

// Which payables the screen lists: one supplier's, or every supplier's
// ("Todos").
struct PayableFilter
{
    bool todos = false;
    std::optional<int> proveedor;
    bool empty() const { return !todos && !proveedor; }
};

// A payment recorded, or the refusal shown instead.
struct PaymentOutcome
{
    qint64 pago = 0; // TblCtrl_KardexCuentasxPagar.Id
    QString refusal;
    bool paid() const { return refusal.isEmpty(); }
};

// The accounts payable: the unpaid payables and their debt, partial and
// total payments and their cancellation. Each payment and each cancellation
// is one transaction that holds its payable by a guarded update, so two
// registers paying the same payable can not take it below zero.
class Payables
{
public:
    static const QString AboveBalance;
    static const QString ChangedElsewhere;
    static const QString PaymentGone;

    explicit Payables(const data::Workstation& ws);

    // The unpaid payables with nomproveedor, earliest due first.
    data::Rows list(const PayableFilter& filter);
    // "Adeudo Total:".
    core::Money debt(const PayableFilter& filter);
    static bool overdue(const QDateTime& vencimiento, const QDateTime& now);

    // "¿Realizar pago del documento: ... por la cantidad de: ...?"
    static QString question(qint64 documento, const QString& proveedor, core::Money amount,
                            const QLocale& locale);

    // Pays `amount` of the payable; paying exactly its balance marks it paid.
    PaymentOutcome payPartial(int cuenta, core::Money amount);
    // Pays the payable's whole balance.
    PaymentOutcome payTotal(int cuenta);
    // Takes a payment back: its payable is open again with the amount added
    // to its balance. Empty when done, else the refusal.
    QString cancelPayment(qint64 pago);
    // Every payment, newest first, a page at a time.
    std::unique_ptr<data::PagedQuery> payments();

    void setClock(QDateTime now) { m_now = std::move(now); }

private:
    PaymentOutcome pay(int cuenta, std::optional<core::Money> amount);
    QDateTime now() const;

    const data::Workstation& m_ws;
    data::Connection& m_db;
    QDateTime m_now;
};

} // namespace nopalia::purchasing
