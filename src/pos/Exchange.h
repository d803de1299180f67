#pragma once

#include "core/Money.h"

#include <QString>

#include <optional>

namespace nopalia::data {
class Connection;
}

namespace nopalia::pos {

// A product as the exchanges window shows it.
struct ExchangeProduct
{
    qint64 id = 0;
    QString nombre;
    core::Money precio1;
};

// Swaps one unit of a returned product for one unit of another and records
// the money difference as a sale with the line 888888.
class Exchange
{
public:
    static constexpr qint64 ExchangeCode = 888888;
    static const QString ExchangeLineName;
    static const QString Question;
    static const QString Done;
    static const QString NotFound;

    explicit Exchange(data::Connection& db) : m_db(db) {}

    // By product Id or bar code; nothing when no product has it.
    std::optional<ExchangeProduct> find(const QString& code) const;

    // What the customer pays (negative: what the customer gets back).
    static core::Money difference(const ExchangeProduct& returned, const ExchangeProduct& taken)
    {
        return taken.precio1 - returned.precio1;
    }

    // One transaction: the returned unit back in stock, the taken unit out,
    // the difference as a cash sale of `usuario`. Returns the sale number.
    qint64 perform(const ExchangeProduct& returned, const ExchangeProduct& taken, int usuario);

private:
    data::Connection& m_db;
};

} // namespace nopalia::pos
