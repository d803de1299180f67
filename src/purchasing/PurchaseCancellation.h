#pragma once

#include <QString>

namespace nopalia::data {
class Connection;
class Workstation;
} // namespace nopalia::data

namespace nopalia::purchasing {

// Cancels a purchase: its goods leave the place they went to (the main
// store or the warehouse the purchase recorded), its lines, header and
// payable are deleted, in one transaction. Cost and prices stay; the
// finance movement of a cash purchase and payments already made stay.
class PurchaseCancellation
{
public:
    static const QString AlreadyCancelled;

    explicit PurchaseCancellation(const data::Workstation& ws);

    // "De verdad quieres cencelar la compra No. " + number.
    static QString question(int compra);
    // Empty when cancelled, else the refusal to show. Two registers
    // cancelling the same purchase at once: the second is refused.
    QString cancel(int compra);

private:
    const data::Workstation& m_ws;
    data::Connection& m_db;
};

} // namespace nopalia::purchasing
