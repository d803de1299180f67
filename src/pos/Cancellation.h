#pragma once

#include "data/PagedQuery.h"
#include "data/Rows.h"
#include "inventory/StockBatch.h"

#include <QString>

namespace nopalia::data {
class Connection;
class Workstation;
} // namespace nopalia::data

namespace nopalia::pos {

// Undoes posted sales: a whole sale (archived, stock back, credit rows gone)
// or one of its lines (totals lowered, stock back). Each cancellation is one
// transaction that first holds its sale, so a failure part-way leaves the
// sale exactly as it was and two registers cancelling the same sale return
// its stock once: the second finds it gone and is refused.
class Cancellation
{
public:
    explicit Cancellation(data::Workstation& workstation);

    // Every sale, newest first, read a page at a time.
    data::PagedQuery sales() const;
    // The lines of sale `saldo`.
    data::Rows lines(int saldo) const;

    static QString saleQuestion(int saldo);
    static QString lineQuestion(const QString& nombre, int saldo);
    // Refusals when another register cancelled first.
    static QString saleGone(int saldo);
    static const QString LineGone;

    // Done, or the refusal text shown to the cashier.
    struct Outcome
    {
        QString refusal;
        bool done() const { return refusal.isEmpty(); }
        explicit operator bool() const { return done(); }
    };

    // Returns the stock of every line (kits through their components),
    // archives the header and lines with the cancellation time, deletes
    // them and every credit row of the sale. Then records the merchandise
    // value. Refused without the right or when the sale no longer exists.
    Outcome cancelSale(int saldo);
    // Lowers the header total and the total every line carries by the
    // line's subtotal, returns its stock and deletes the line. Refused
    // without the right or when the line no longer exists.
    Outcome cancelLine(int kardexId);

private:
    data::Connection& db() const;
    // Adds to `moves` the return of `cantidad` units of product `codigo` to
    // the main store; a kit returns its components instead.
    void returnStock(inventory::StockBatch& moves, qint64 codigo, core::Quantity cantidad);

    data::Workstation& m_workstation;
};

} // namespace nopalia::pos
