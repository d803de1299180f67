#pragma once

#include "core/Money.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace nopalia::data {
class Connection;
class Workstation;
} // namespace nopalia::data

namespace nopalia::customers {

// One row of Tbl_App_Clientes.
struct Customer
{
    int id = 0;
    QString nombre;
    QString razonSocial;
    QString rfc;
    QString direccion;
    QString numeroExt;
    QString numeroInt;
    QString colonia;
    QString cp;
    QString ciudad;
    QString localidad;
    QString referencia;
    QString estado;
    QString telefono;
    QString correo;
    bool credito = false;
    core::Money limiteCredito;
    int diasCredito = 0;
    QString tipoDePagoPlazos; // "Semanal", "Quincenal", "Mensual" or empty
    int descuento = 0;        // Tbl_App_Descuentos.Id of the standing offer, 0 for none

    // The fourth customer label of the sales screen: colony, " Tel." and phone.
    QString coloniaTel() const { return colonia + QStringLiteral(" Tel.") + telefono; }
};

// The customer catalogue: reading, storing and deleting customers.
class CustomerStore
{
public:
    explicit CustomerStore(data::Connection& db) : m_db(db) {}

    // Every customer number, in Id order (the order the screen walks).
    QVector<int> ids();
    std::optional<Customer> read(int id);
    // The standing offers a customer may carry (Tbl_App_Descuentos): Id and
    // Nombre, by name.
    QList<QPair<int, QString>> discounts();
    // Stores the customer: a new row when id is 0 (the new Id is returned),
    // else the row with that Id. Refuses a customer without a state.
    struct Saved
    {
        int id = 0;
        QString refusal;
        bool ok() const { return refusal.isEmpty(); }
    };
    Saved save(const Customer& customer);
    // Removes the customer row only; documents keep the number.
    void remove(int id);

    // The same, as the signed-in user of `ws` asks them from a screen (the
    // customers screen, or "Alta Cliente" of a sale): refused without the
    // right of "Clientes" and that of the button, "&Agregar" for a new
    // customer, "Modificar" for a change, "Borrar" to delete. Rights are read
    // at each call.
    Saved save(const data::Workstation& ws, const Customer& customer);
    // The refusal text, empty when removed.
    QString remove(const data::Workstation& ws, int id);

    static const QStringList& states();
    static const QStringList& frequencies();
    static const QString ChooseState;

private:
    data::Connection& m_db;
};

} // namespace nopalia::customers
