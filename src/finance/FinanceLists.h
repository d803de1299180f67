#pragma once

#include "data/PagedQuery.h"
#include "data/Rows.h"

#include <QString>

#include <memory>

namespace nopalia::data {
class Connection;
}

namespace nopalia::finance {

// What the finance screen lists. The three movement lists grow with the
// history and are read a page at a time; the catalogues are small.
class FinanceLists
{
public:
    explicit FinanceLists(data::Connection& db) : m_db(db) {}

    // Money movements (id, titulo, fecha, cateid, categoria, cantidad,
    // descripcion, tipo) ordered by `column` (one of those names; anything
    // else is the date), then by id, in the direction given.
    std::unique_ptr<data::PagedQuery> movements(const QString& column, bool descending) const;
    // Bank movements, newest first: id, cuenta (bank - account), cantidad,
    // concepto, fecha, tipo, idcuenta.
    std::unique_ptr<data::PagedQuery> bankMovements() const;
    // Liability movements, newest first: id, pasivo (name), cantidad, fecha,
    // tipo, saldo, idpasivo.
    std::unique_ptr<data::PagedQuery> liabilityMovements() const;

    data::Rows categories() const;     // Id, Categoria, by name
    data::Rows accounts() const;       // Id, Cuenta, Banco, Saldo
    data::Rows accountChoices() const; // Id, NombreCuenta (bank - account), by bank
    data::Rows assets() const;
    data::Rows liabilities() const;      // newest first
    data::Rows liabilityChoices() const; // Id, Nombre, by name

private:
    data::Connection& m_db;
};

} // namespace nopalia::finance
