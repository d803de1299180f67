#pragma once

#include "core/Money.h"
#include "core/Quantity.h"
#include "data/Rows.h"

#include <QString>

#include <optional>

namespace nopalia::data {
class Connection;
class Workstation;
} // namespace nopalia::data

namespace nopalia::inventory {

// One material as the catalogue edits it.
struct MaterialRecord
{
    qint64 id = 0; // 0 until saved
    QString nombre;
    qint64 categoria = 0;
    core::Money costo;
    QString codigoDeBarras;
    QString codigoInterno;
    QString campoExtra1;
    QString campoExtra2;
    QString campoExtra3;
};

// The materials catalogue, its categories, the material search and each
// product's bill of materials (material per unit of product). Materials
// keep no stock; bills only say what an order needs. Writes ask for the
// right "Productos" (bills belong to the catalogue's products); over a bare
// connection the catalogue is read only and every write is refused. A write
// that gives an Id gives 0 when refused (Workstation::SinPermiso); the
// others answer their refusal, empty when done.
class Materials
{
public:
    static const QString DeleteQuestion;
    static const QString DeleteCategoryQuestion;
    static const QString RemoveFromProductQuestion;
    // The first entry of the search's category list: every category.
    static const QString AnyCategory;
    static const QString NegativeQuantity;

    explicit Materials(data::Connection& db) : m_db(db) {}
    explicit Materials(const data::Workstation& ws);

    data::Rows categories();
    qint64 addCategory(const QString& name);
    QString renameCategory(qint64 id, const QString& name);
    QString removeCategory(qint64 id);

    // The catalogue walks the materials in Id order.
    enum class Step
    {
        First,
        Previous,
        Next,
        Last
    };
    // The material a step away from `from` (First and Last ignore it); none
    // past either end.
    std::optional<MaterialRecord> step(Step step, qint64 from);
    std::optional<MaterialRecord> load(qint64 id);
    // Adds (id 0) or updates; returns the Id.
    qint64 save(const MaterialRecord& material);
    QString remove(qint64 id);

    // Materials whose name contains `name` (any when empty) of category
    // `category` (any when 0), by name, each with its category as NomCategoria.
    data::Rows search(const QString& name, qint64 category);
    // Materials whose Id is the code (when it is a whole number) or whose
    // bar code or internal code contains it.
    data::Rows searchByCode(const QString& code);

    // The product's bill of materials.
    data::Rows billOf(qint64 productId);
    // The product whose bill is shown: Id, Nombre, its family's name as
    // Familia, CodigoDeBarras, CodigoProveedor; no row when it is gone.
    data::Rows billProduct(qint64 productId);
    // Adds the material with Cantidad 0, under its current name.
    qint64 addToBill(qint64 productId, qint64 materialId);
    // Refused (NegativeQuantity) below zero.
    QString setBillQuantity(qint64 rowId, core::Quantity cantidad);
    QString removeFromBill(qint64 rowId);

private:
    QString refusal() const;

    data::Connection& m_db;
    const data::Workstation* m_ws = nullptr;
};

} // namespace nopalia::inventory
