#pragma once

#include "core/Quantity.h"
#include "data/Rows.h"

#include <QString>

namespace nopalia::data {
class Connection;
}

namespace nopalia::inventory {

// The materials catalogue, its categories, the material search and each
// product's bill of materials (material per unit of product). Materials
// keep no stock; bills only say what an order needs.
class Materials
{
public:
    static const QString DeleteQuestion;
    static const QString DeleteCategoryQuestion;
    static const QString RemoveFromProductQuestion;
    // The first entry of the search's category list: every category.
    static const QString AnyCategory;

    explicit Materials(data::Connection& db) : m_db(db) {}

    data::Rows categories();
    qint64 addCategory(const QString& name);
    void renameCategory(qint64 id, const QString& name);
    void removeCategory(qint64 id);

    // Every material by Id (the catalogue walks them in that order).
    data::Rows all();
    void remove(qint64 id);

    // Materials whose name contains `name` (any when empty) of category
    // `category` (any when 0), by name, each with its category as NomCategoria.
    data::Rows search(const QString& name, qint64 category);
    // Materials whose Id is the code (when it is a whole number) or whose
    // bar code or internal code contains it.
    data::Rows searchByCode(const QString& code);

    // The product's bill of materials.
    data::Rows billOf(qint64 productId);
    // Adds the material with Cantidad 0, under its current name.
    qint64 addToBill(qint64 productId, qint64 materialId);
    void setBillQuantity(qint64 rowId, core::Quantity cantidad);
    void removeFromBill(qint64 rowId);

private:
    data::Connection& m_db;
};

} // namespace nopalia::inventory
