#pragma once

#include "core/Quantity.h"
#include "data/Rows.h"

#include <QString>

namespace nopalia::data {
class Connection;
}

namespace nopalia::inventory {

// The named warehouses and each one's stock of a product. A warehouse with
// goods in it cannot be deleted; the per-warehouse stock of a product is set
// by hand but its rows are only ever created by goods arriving.
class Warehouses
{
public:
    static const QString HasProducts;
    static const QString NegativeStock;
    static QString deleteQuestion(const QString& name);

    explicit Warehouses(data::Connection& db) : m_db(db) {}

    // Id and Almacen of every warehouse, by name.
    data::Rows list();
    qint64 add(const QString& name);
    void rename(qint64 id, const QString& name);
    // HasProducts while any of its rows holds a positive stock, empty
    // otherwise: what the screen says before asking to delete.
    QString removalRefusal(qint64 id);
    // Refused (HasProducts) while any of its rows holds a positive stock;
    // rows at zero or below stay where they are. The check and the delete
    // are one statement, so goods arriving meanwhile are never orphaned.
    // Empty when deleted.
    QString remove(qint64 id);

    // The product's rows of tbl_app_existencias by warehouse number, each
    // with its warehouse's name as NomAlmacen.
    data::Rows stockOf(qint64 productId);
    // Sets one row's stock to the typed value; never creates a row. Refused
    // (NegativeStock) below zero; empty when stored.
    QString setStock(qint64 rowId, core::Quantity existencia);

private:
    data::Connection& m_db;
};

} // namespace nopalia::inventory
