#pragma once

#include "core/Money.h"
#include "core/Rate.h"

#include <QString>

#include <optional>

namespace nopalia::data {
class Connection;
}

namespace nopalia::purchasing {

// A product as the purchase and order screens take it.
struct PurchaseProduct
{
    qint64 id = 0;
    QString nombre;
    QString codigoDeBarras;
    QString codigoProveedor;
    core::Money costo;
    core::Money precio1;
    core::Rate porcentaje; // the family's mark-up; none without a family
    int tipoProducto = 0;
};

// The product found for a typed code, or the message shown instead.
struct ProductLookup
{
    std::optional<PurchaseProduct> product;
    QString refusal;
};

// The product code lookup of the purchase and order screens: by Id, bar
// code or supplier code through the catalogue's one lookup; composite
// products can not be bought.
class PurchaseProducts
{
public:
    static const QString NotFound;
    static const QString Composite;

    explicit PurchaseProducts(data::Connection& db) : m_db(db) {}

    ProductLookup byCode(const QString& code);
    std::optional<PurchaseProduct> byId(qint64 id);

private:
    ProductLookup checked(std::optional<PurchaseProduct> product);

    data::Connection& m_db;
};

} // namespace nopalia::purchasing
