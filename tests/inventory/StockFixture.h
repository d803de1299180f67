/*
 * Gives inventory tests a fresh test database holding one product family, with helpers that insert
 * products, warehouses and per-warehouse stock rows and read the stock back. The members depend on
 * their order: database is built first, then counter is built from database.openAnother(), then
 * the constructor inserts the family that product() falls back to. Main stock lives in the product
 * row's Existencia, and each warehouse's stock lives in its own tbl_app_existencias row. The
 * helpers read both, so a test can check what a transfer moved.
 */
#pragma once

#include "Register.h"
#include "TestDatabase.h"

#include "core/Money.h"
#include "data/Connection.h"

#include <gtest/gtest.h>

namespace nopalia::test {

// A fresh database with a family, and quick ways to lay products, warehouses
// and their stock rows and to read them back.
class StockFixture : public ::testing::Test
{
protected:
    StockFixture()
    {
        // Every product() call that passes no family, or passes 0, links the new product to this
        // row.
        familia = db().insertRow("Tbl_App_Familias", {{"Nombre", QStringLiteral("Herramientas")}});
    }

    data::Connection& db() { return database.db(); }
    // A register signed in as the administrator, who holds every right.
    data::Workstation& ws() { return counter.ws(); }

    // Inserts a product of type 1 that costs 1 peso and has a first price of 100 pesos, and
    // returns the new row's id; fam 0 picks the fixture's family.
    qint64 product(const QString& nombre, double existencia, qint64 fam = 0,
                   const QString& barras = {})
    {
        return db().insertRow("Tbl_App_Productos",
                              {{"Nombre", nombre},
                               {"Existencia", existencia},
                               {"TipoProducto", 1},
                               {"Familia", fam ? fam : familia},
                               {"CodigoDeBarras", barras},
                               {"Costo", QVariant::fromValue(core::Money::fromPesos(1))},
                               {"Precio1", QVariant::fromValue(core::Money::fromPesos(100))}});
    }
    qint64 warehouse(const QString& name)
    {
        return db().insertRow("tbl_app_almacenes", {{"Almacen", name}});
    }
    void stockRow(qint64 productId, qint64 almacen, double existencia)
    {
        db().insertRow("tbl_app_existencias",
                       {{"Producto", productId}, {"Almacen", almacen}, {"Existencia", existencia}});
    }
    // Reads the product row's own Existencia, which is the stock that the transfer tests treat as
    // Principal.
    double mainStock(qint64 productId)
    {
        return db()
            .scalar("select Existencia from Tbl_App_Productos where Id = ?", {productId})
            .toDouble();
    }
    // Null when the warehouse has no row for the product.
    QVariant placeStock(qint64 productId, qint64 almacen)
    {
        return db().scalar("select Existencia from tbl_app_existencias where Producto = ? and "
                           "Almacen = ?",
                           {productId, almacen});
    }
    int count(const QString& table) { return db().scalar("select count(*) from " + table).toInt(); }
    // Adds an active user whose login equals the name; the returned id is narrowed to int.
    int user(const QString& nombre)
    {
        return int(db().insertRow("Tbl_App_Usuarios",
                                  {{"Nombre", nombre}, {"Usuario", nombre}, {"Activo", true}}));
    }

    TestDatabase database;
    // Declared after database because members are initialised in declaration order, so database
    // already exists when openAnother() is called on it.
    Register counter{database.openAnother()};
    qint64 familia = 0;
};

} // namespace nopalia::test
