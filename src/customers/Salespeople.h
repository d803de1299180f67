#pragma once

#include "data/Rows.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace nopalia::data {
class Connection;
class Workstation;
} // namespace nopalia::data

namespace nopalia::customers {

// One row of Tbl_App_Vendedores as the catalogue edits it.
struct Salesperson
{
    int id = 0; // 0: not stored yet
    QString nombre{};
    QString direccion{};
    QString telCasa{};
    QString telCelular{};
    QString telAlterno1{};
    QString telAlterno2{};
    QString correo{};
    QString campoExtra1{};
    QString campoExtra2{};
    QString campoExtra3{};
};

using SalespersonName = QPair<int, QString>; // Id, Nombre

// Salespeople and delivery people: the catalogue's rows, the lists other
// screens choose from, and the commissions their sale lines earned.
// Deleting one removes its row only; documents keep its number. Writes ask
// for the right "Vendedores ó Repartidores"; over a bare connection the
// lists are read only and every write is refused.
class Salespeople
{
public:
    explicit Salespeople(data::Connection& db) : m_db(db) {}
    explicit Salespeople(const data::Workstation& ws);

    // Every salesperson in table order (the catalogue's navigation).
    QList<int> ids() const;
    // Id and name of every salesperson, by name (the choosing lists).
    QList<SalespersonName> names() const;
    // Those whose name contains `text` (case and accents ignored); all
    // with an empty text.
    QList<SalespersonName> search(const QString& text) const;
    std::optional<Salesperson> byId(int id) const;

    // Inserts a new row when `person.id` is 0, else updates that row.
    // Returns its Id; 0 when refused (Workstation::SinPermiso).
    int store(const Salesperson& person);
    // Empty when deleted, else the refusal.
    QString remove(int id);

    // Sale lines of salespeople other than 0 from 00:00:00 of `from` to
    // 23:59:59 of `to`, grouped by sale and salesperson: Vendedor, Nombre
    // (empty for a deleted salesperson), Saldo, Comision, Fecha (latest),
    // Total (largest); ordered by salesperson.
    data::Rows commissions(const QDate& from, const QDate& to) const;

private:
    QString refusal() const;

    data::Connection& m_db;
    const data::Workstation* m_ws = nullptr;
};

} // namespace nopalia::customers
