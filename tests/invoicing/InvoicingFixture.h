/*
 * Base fixture for invoicing tests: opens a fresh TestDatabase, signs a Register in over a second
 * connection to it and builds an InvoiceIssuing on that register's workstation. The helpers insert
 * customers, sales, units with products, sale lines and credit documents straight into the tables
 * through db(). They also read back a sale's invoice number, a table's row count and money
 * scalars, while the code under test runs through ws().
 */
#pragma once

#include "Register.h"
#include "TestDatabase.h"

#include "core/Money.h"
#include "data/Connection.h"
#include "data/Workstation.h"
#include "invoicing/InvoiceIssuing.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace nopalia::test {

// Dereferences the optional from fromText without checking, so the text must parse as money;
// callers pass literals.
inline core::Money amount(const char* text)
{
    return *core::Money::fromText(QString::fromLatin1(text));
}

inline QVariant money(const char* text)
{
    return QVariant::fromValue(*core::Money::fromText(QString::fromLatin1(text)));
}

// A register signed in as the administrator over a fresh database, with
// customers, sales and their lines written as the counter writes them.
class InvoicingFixture : public ::testing::Test
{
protected:
    // Members are initialised in declaration order t, reg, issuing, so the database exists before
    // reg opens its connection and reg before issuing takes its workstation.
    InvoicingFixture() : reg(t.openAnother()), issuing(reg.ws()) {}

    data::Connection& db() { return t.db(); }
    data::Workstation& ws() { return reg.ws(); }

    qint64 customer(const QString& nombre)
    {
        // Every customer gets the same RFC FEL010203AB4, credit with a limit of 50000 and 30 days,
        // and a RazonSocial of the name plus " S.A. de C.V.", which the printing tests look for.
        return db().insertRow("Tbl_App_Clientes", {{"Nombre", nombre},
                                                   {"Correo", "compras@ferreteria.mx"},
                                                   {"Telefono", "33 1234 5678"},
                                                   {"RazonSocial", nombre + " S.A. de C.V."},
                                                   {"RFC", "FEL010203AB4"},
                                                   {"Direccion", "Av. Juárez"},
                                                   {"Numeroext", "12"},
                                                   {"Numeroint", "B"},
                                                   {"Colonia", "Centro"},
                                                   {"CP", "44100"},
                                                   {"Localidad", "Guadalajara"},
                                                   {"Referencia", "Frente al jardín"},
                                                   {"Ciudad", "Guadalajara"},
                                                   {"Estado", "Jalisco"},
                                                   {"Credito", true},
                                                   {"LimiteCredito", money("50000")},
                                                   {"DiasCredito", 30}});
    }

    // Cash equals the total with no change, Factura "0" is what the tests treat as not invoiced,
    // and cliente 0 means no customer; the date defaults to now.
    qint64 sale(const char* total, bool credito = false, qint64 cliente = 0,
                QDateTime fecha = QDateTime::currentDateTime())
    {
        return db().insertRow("Tbl_App_Saldos", {{"Total", money(total)},
                                                 {"Fecha", fecha},
                                                 {"Tipo", "Venta"},
                                                 {"Efectivo", money(total)},
                                                 {"Cambio", money("0")},
                                                 {"Factura", "0"},
                                                 {"Credito", credito},
                                                 {"Cliente", cliente},
                                                 {"Usuario", 1},
                                                 {"Corte", false}});
    }

    // Each call adds its own unit row, abbreviated to the unit's first three characters.
    qint64 product(const QString& nombre, const QString& unidad, bool grabable)
    {
        const qint64 u = db().insertRow("Tbl_App_Unidades",
                                        {{"Unidad", unidad}, {"Abreviatura", unidad.left(3)}});
        return db().insertRow("Tbl_App_Productos",
                              {{"Nombre", nombre}, {"Unidad", u}, {"Grabable", grabable}});
    }

    // A line of `cantidad` at `precio` with IVA (16 %).
    void line(qint64 saleId, const QString& nombre, double cantidad, const char* precio,
              const char* precioSIVA, qint64 codigo = 0)
    {
        // Iva is always 16 whatever the two prices are, and Subtotal and TotalIVA are not written.
        db().insertRow("Tbl_App_Kardex", {{"Codigo", codigo},
                                          {"Nombre", nombre},
                                          {"Precio", money(precio)},
                                          {"PrecioSIVA", money(precioSIVA)},
                                          {"Cantidad", cantidad},
                                          {"Saldo", saleId},
                                          {"Tipo", "Venta"},
                                          {"Iva", 16.0},
                                          {"Fecha", QDateTime::currentDateTime()}});
    }

    qint64 creditDocument(qint64 cliente, qint64 saleId, const char* cantidad, const char* saldo,
                          const QDateTime& due)
    {
        // The document starts unpaid with status "Sin Pago" and is dated now; only the due date is
        // chosen by the caller.
        return db().insertRow("Tbl_App_Credito", {{"Cliente", cliente},
                                                  {"Cantidad", money(cantidad)},
                                                  {"Documento", saleId},
                                                  {"Fecha", QDateTime::currentDateTime()},
                                                  {"Pagado", false},
                                                  {"FechaVencimiento", due},
                                                  {"Saldo", money(saldo)},
                                                  {"Status", "Sin Pago"},
                                                  {"Usuario", 1},
                                                  {"Corte", false}});
    }

    QString factura(qint64 saleId)
    {
        return db().scalar("select Factura from Tbl_App_Saldos where Id = ?", {saleId}).toString();
    }
    int count(const char* table)
    {
        // The table name is pasted into the SQL text, so callers pass literal table names only.
        return db().scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt();
    }
    core::Money moneyAt(const QString& sql, const data::Params& params = {})
    {
        return data::convert::money(db().scalar(sql, params));
    }

    TestDatabase t;
    Register reg;
    invoicing::InvoiceIssuing issuing;
};

} // namespace nopalia::test
