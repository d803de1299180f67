#pragma once

#include "data/Rows.h"

#include <memory>

namespace nopalia::data {
class Connection;
class PagedQuery;
} // namespace nopalia::data

namespace nopalia::purchasing {

// The stored purchases as the history screens list them, newest first, a
// page at a time, and the lines of one of them.
class PurchaseHistory
{
public:
    explicit PurchaseHistory(data::Connection& db) : m_db(db) {}

    // Purchases that "Cancelar Compras" offers (Tipo "Compra"): Id, Total,
    // Fecha, Tipo, Proveedor, Documento, TipoPago.
    std::unique_ptr<data::PagedQuery> cancellable();
    // Every purchase with its supplier's name as nomproveedor: Id, Total,
    // Fecha, Documento, TipoPago.
    std::unique_ptr<data::PagedQuery> all();
    // The purchase's lines in the order they were written: Codigo, Nombre,
    // Cantidad, Precio, Subtotal, Total, Fecha.
    data::Rows lines(int compra);

private:
    data::Connection& m_db;
};

} // namespace nopalia::purchasing
