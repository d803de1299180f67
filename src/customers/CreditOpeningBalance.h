#pragma once

#include "core/Money.h"

#include <QDateTime>
#include <QString>

namespace nopalia::data {
class Workstation;
}

namespace nopalia::customers {

// An amount a customer already owed before the shop used this program,
// typed in as a credit document of its own ("Agregar Saldos").
class CreditOpeningBalance
{
public:
    explicit CreditOpeningBalance(data::Workstation& ws) : m_ws(ws) {}

    struct Entry
    {
        int cliente = 0;
        qint64 documento = 0; // the number typed
        core::Money cantidad;
        QDateTime fecha; // the date chosen
    };

    // Whether the customer may carry one: empty when so, else the refusal.
    QString refusalFor(int cliente) const;
    // The due date it gets: now plus the customer's credit days.
    QDateTime dueDate(int cliente, const QDateTime& now) const;

    // Stores the document, "Sin Pago" for its whole amount. Refused without
    // the customers right, for a customer without credit, or for an amount
    // of zero or less. Returns the refusal, empty when stored.
    QString add(const Entry& entry, const QDateTime& now = QDateTime::currentDateTime());

    static const QString NoCredit;
    static const QString Added;
    static const QString NoAmount;

private:
    data::Workstation& m_ws;
};

} // namespace nopalia::customers
