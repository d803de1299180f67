#pragma once

#include "core/Money.h"
#include "data/PagedQuery.h"
#include "data/Rows.h"
#include "pos/SaleDraft.h"
#include "pos/SalePosting.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace nopalia::data {
class Connection;
class Workstation;
} // namespace nopalia::data

namespace nopalia::pos {

// Layaways (apartados): goods reserved for a customer who pays for them in
// deposits. Opening lowers the stock at once; every amount received is
// recorded as a small sale of the placeholder product 999999 "Apartados",
// so the cash cut counts it; paying off or cancelling removes the layaway.
// Each operation is one transaction that first holds the layaway, so two
// registers never take the same deposit twice nor return its goods twice.
class Layaways
{
public:
    explicit Layaways(data::Workstation& ws);

    // Done (with the money sale to print, if any), or the refusal to show.
    struct Outcome
    {
        QString refusal;
        int saleId = 0; // the Tbl_App_Saldos row of the money received
        bool done() const { return refusal.isEmpty(); }
        explicit operator bool() const { return done(); }
        static Outcome refused(QString text) { return {std::move(text), 0}; }
    };

    // The layaway of the ticket for customer `cliente`, with the cash of
    // `payment` as first deposit (card and cheque count towards the
    // remainder). Lines must carry their product facts. Refused without
    // right 78, without customer or cash, or when the money covers the whole
    // ticket (that is a sale).
    Outcome open(const SaleDraft& draft, const Payment& payment, int cliente);
    // A deposit smaller than what is still owed.
    Outcome deposit(int layawayId, core::Money amount);
    // The whole remainder: recorded, and the layaway removed.
    Outcome payOff(int layawayId);
    // Returns the goods to stock (kits through their components, as they
    // left) and removes the layaway; the money received stays as sales.
    Outcome cancel(int layawayId);

    // Open layaways whose customer's name contains `filter` (all when
    // empty): Id, Total, Fecha, Tipo, Descuento, Efectivo, Cambio, Cliente,
    // Nombre. Read a page at a time, by Id.
    data::PagedQuery list(const QString& filter,
                          int pageSize = data::PagedQuery::DefaultPageSize) const;
    // The lines of a layaway.
    data::Rows lines(int layawayId) const;

    // Fixes "now" for tests; the current time otherwise.
    void setClock(QDateTime now) { m_fixedNow = std::move(now); }

    static constexpr int PlaceholderCode = 999999;
    static const QString PlaceholderName;
    static const QString NeedCashAndCustomer;
    static const QString CoveredBySale;
    static const QString NeedAmount;
    static const QString MoreThanRemainder;
    static const QString Deposited;
    static const QString PaidOff;
    static const QString CancelQuestion;
    static const QString Gone;

private:
    QDateTime now() const;
    struct MoneySale
    {
        core::Money amount;
        core::Money cambio;
        core::Money tarjeta;
        core::Money cheque;
        std::optional<int> descuento;
        QString infoDescuento;
        std::optional<int> vendedor;
        int cliente = 0;
    };
    int recordMoney(const MoneySale& sale, const QDateTime& at);
    // The layaway held for this transaction; nothing when it is gone.
    std::optional<data::Row> hold(int layawayId);

    data::Workstation& m_ws;
    data::Connection& m_db;
    std::optional<QDateTime> m_fixedNow;
};

} // namespace nopalia::pos
