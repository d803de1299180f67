#pragma once

#include "data/Rows.h"

#include <QString>
#include <QVariant>

namespace nopalia::data {
class Connection;
}

namespace nopalia::customers {

// The instalment plans offered at the counter (tbl_app_plazos), as the
// "Catálogo de Plazos" edits them row by row.
class CreditPlans
{
public:
    explicit CreditPlans(data::Connection& db) : m_db(db) {}

    // Every plan in Id order: Id, Nombre, Meses, Intereses, Enganche.
    data::Rows all() const;
    // A blank plan; returns its Id.
    qint64 append();
    // Stores one edited row. Meses is a whole number, Intereses and
    // Enganche percentages; a value that is not a number is refused and
    // nothing is stored (returns false).
    bool store(qint64 id, const QString& nombre, const QString& meses, const QString& intereses,
               const QString& enganche);
    void remove(qint64 id);

    static const QString DeleteQuestion;

private:
    data::Connection& m_db;
};

} // namespace nopalia::customers
