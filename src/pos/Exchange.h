#pragma once

#include "core/Money.h"
#include "pos/Product.h"

#include <QString>

#include <optional>

namespace nopalia::data {
class Connection;
class Workstation;
} // namespace nopalia::data

namespace nopalia::pos {

// What the exchanges window takes from a product.
struct ExchangeProduct
{
    qint64 id = 0;
    QString nombre;
    core::Money precio1;

    static ExchangeProduct of(const Product& product)
    {
        return {product.id, product.nombre, product.price(0)};
    }
};

// The sale number of a done exchange, or the refusal text shown.
struct ExchangeOutcome
{
    qint64 saldo = 0;
    QString refusal;
    bool done() const { return refusal.isEmpty(); }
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

    explicit Exchange(data::Workstation& workstation) : m_workstation(workstation) {}

    // By the catalogue's one code rule (Id, bar code or supplier code);
    // nothing when no product has the code.
    std::optional<ExchangeProduct> find(const QString& code) const;

    // What the customer pays (negative: what the customer gets back).
    static core::Money difference(const ExchangeProduct& returned, const ExchangeProduct& taken)
    {
        return taken.precio1 - returned.precio1;
    }

    // One transaction: the returned unit back in stock, the taken unit out,
    // the difference as a cash sale of the signed-in user. Refused without
    // the right "Cambios de Mercancía", or when a product was deleted since it was looked up.
    ExchangeOutcome perform(const ExchangeProduct& returned, const ExchangeProduct& taken);

private:
    data::Connection& db() const;

    data::Workstation& m_workstation;
};

} // namespace nopalia::pos
