#pragma once

#include "data/Rows.h"

#include <QString>

namespace nopalia::data {
class Connection;
class Workstation;
} // namespace nopalia::data

namespace nopalia::pos {

// Undoes posted sales: a whole sale (archived, stock back, credit rows gone)
// or one of its lines (totals lowered, stock back). Each cancellation is one
// transaction, so a failure part-way leaves the sale exactly as it was.
class Cancellation
{
public:
    explicit Cancellation(data::Workstation& workstation);

    // Every sale, newest first.
    data::Rows sales() const;
    // The lines of sale `saldo`.
    data::Rows lines(int saldo) const;

    static QString saleQuestion(int saldo);
    static QString lineQuestion(const QString& nombre, int saldo);

    // Returns the stock of every line (kits through their components),
    // archives the header and lines with the cancellation time, deletes
    // them and every credit row of the sale. Then records the merchandise
    // value. False when the sale no longer exists.
    bool cancelSale(int saldo);
    // Lowers the header total and the total every line carries by the
    // line's subtotal, returns its stock and deletes the line. False when
    // the line no longer exists.
    bool cancelLine(int kardexId);

private:
    data::Connection& db() const;
    // Puts `cantidad` units of product `codigo` back in the main store; a
    // kit returns its components instead.
    void returnStock(qint64 codigo, double cantidad);

    data::Workstation& m_workstation;
};

} // namespace nopalia::pos
