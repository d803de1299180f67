/*
 * Gives every purchasing test a fresh TestDatabase and a Register on a second connection to it.
 * Helpers insert catalogue rows and return the new Id as an int, or read one value back with a
 * scalar query. Money goes in through QVariant and comes out through core::Money.
 */
#pragma once

#include "Register.h"
#include "TestDatabase.h"

#include "core/Money.h"
#include "data/Connection.h"
#include "data/Workstation.h"

#include <gtest/gtest.h>

namespace nopalia::test {

inline core::Money pesos(const char* text)
{
    // The parse result is dereferenced unchecked, so every text passed in must be a valid amount.
    return *core::Money::fromText(QString::fromLatin1(text));
}

// A register signed in as the administrator over a fresh database with the
// catalogue rows a purchase reads: families with their mark-up, products,
// suppliers and warehouses.
class PurchasingFixture : public ::testing::Test
{
protected:
    // t is declared before reg, so it is built first and openAnother can be called on it here;
    // reordering the two members would break this.
    PurchasingFixture() : reg(t.openAnother()) {}

    data::Connection& db() { return t.db(); }
    data::Workstation& ws() { return reg.ws(); }

    int family(const QString& nombre, int porcentaje)
    {
        return int(
            db().insertRow("Tbl_App_Familias", {{"Nombre", nombre}, {"Porcentaje", porcentaje}}));
    }
    // The barcode and supplier code are made from the name with "75" and "P-" prefixes, which the
    // lookup and order tests match against.
    int product(const QString& nombre, int familia, const char* costo, const char* precio1,
                double existencia = 0, int tipo = 1)
    {
        return int(
            db().insertRow("Tbl_App_Productos", {{"Nombre", nombre},
                                                 {"Familia", familia},
                                                 {"Costo", QVariant::fromValue(pesos(costo))},
                                                 {"Precio1", QVariant::fromValue(pesos(precio1))},
                                                 {"Existencia", existencia},
                                                 {"TipoProducto", tipo},
                                                 {"CodigoDeBarras", "75" + nombre},
                                                 {"CodigoProveedor", "P-" + nombre}}));
    }
    int supplier(const QString& nombre, int dias = 30)
    {
        return int(
            db().insertRow("Tbl_App_Proveedores", {{"Nombre", nombre}, {"Dias_Credito", dias}}));
    }
    int warehouse(const QString& nombre)
    {
        return int(db().insertRow("tbl_app_almacenes", {{"Almacen", nombre}}));
    }

    int count(const char* table)
    {
        // The table name is pasted into the SQL text, so only literal table names belong here.
        return db().scalar(QStringLiteral("select count(*) from %1").arg(table)).toInt();
    }
    core::Money moneyOf(const QString& sql, const data::Params& params = {})
    {
        return data::convert::money(db().scalar(sql, params));
    }
    double stockOf(int producto)
    {
        return db()
            .scalar("select Existencia from Tbl_App_Productos where Id = ?", {producto})
            .toDouble();
    }
    double warehouseStock(int producto, int almacen)
    {
        return db()
            .scalar("select sum(Existencia) from tbl_app_existencias where Producto = ? and "
                    "Almacen = ?",
                    {producto, almacen})
            .toDouble();
    }

    TestDatabase t;
    Register reg;
};

} // namespace nopalia::test
