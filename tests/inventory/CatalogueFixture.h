/*
 * Gives inventory tests a fresh test database holding one family, one unit and one supplier, plus
 * a ProductStore that works through a second connection held by a clerk. Helpers fill a product
 * form, add products, read or set the product counter and count rows. Members are built in
 * declaration order, database before clerk and store, and the constructor body inserts its rows
 * only after all three exist.
 */
#pragma once

#include "Register.h"
#include "TestDatabase.h"
#include "inventory/ProductForm.h"
#include "inventory/ProductStore.h"

#include <gtest/gtest.h>

namespace nopalia::test {

// A fresh catalogue with one family, one unit and one supplier, and a way to
// fill the product form as a user would.
class CatalogueTest : public ::testing::Test
{
protected:
    CatalogueTest()
    {
        // Each insertRow returns the new row's id, which form() puts into every product.
        familia = db().insertRow("Tbl_App_Familias",
                                 {{"Nombre", QStringLiteral("Abarrotes")}, {"Porcentaje", 30}});
        unidad = db().insertRow("Tbl_App_Unidades", {{"Unidad", QStringLiteral("Pieza")},
                                                     {"Abreviatura", QStringLiteral("PZA")}});
        proveedor =
            db().insertRow("Tbl_App_Proveedores", {{"Nombre", QStringLiteral("La Costeña")}});
    }

    data::Connection& db() { return database.db(); }

    inventory::ProductForm form(const QString& nombre, const QString& barcode = {},
                                const QString& supplierCode = {})
    {
        inventory::ProductForm f;
        f.nombre = nombre;
        f.descripcion = nombre + QStringLiteral(" de prueba");
        f.codigoDeBarras = barcode;
        f.codigoProveedor = supplierCode;
        f.costo = QStringLiteral("8.50");
        // Five price levels, with the fourth left empty and the fifth carrying four decimals, so
        // every form holds both a blank price and one with more than two decimals.
        f.precios = {QStringLiteral("12.00"), QStringLiteral("11.50"), QStringLiteral("11"),
                     QString(), QStringLiteral("10.2525")};
        f.minimo = QStringLiteral("5");
        f.maximo = QStringLiteral("40");
        f.ventaMinima = QStringLiteral("1");
        f.comisionCant = QStringLiteral("2.5");
        f.familia = familia;
        f.unidad = unidad;
        f.proveedor = proveedor;
        f.grabable = true;
        return f;
    }

    qint64 add(const QString& nombre, const QString& barcode = {}, const QString& supplierCode = {})
    {
        const auto outcome = store.add(form(nombre, barcode, supplierCode));
        // A refused add fails the test here but still returns outcome.id.
        EXPECT_TRUE(outcome.ok()) << outcome.refusal.toStdString();
        return outcome.id;
    }

    qint64 counter()
    {
        return db().scalar("select Productos from tbl_app_consecutivos").toLongLong();
    }
    void setCounter(qint64 next)
    {
        // The update has no WHERE clause, so it sets Productos on every row of
        // tbl_app_consecutivos.
        db().exec("update tbl_app_consecutivos set Productos = ?", {next});
    }
    // The table name is pasted into the SQL as given, so callers pass fixed table names only.
    int count(const QString& table) { return db().scalar("select count(*) from " + table).toInt(); }

    TestDatabase database;
    // The catalogue as the administrator, who holds every right, uses it.
    Register clerk{database.openAnother()};
    inventory::ProductStore store{clerk.ws()};
    qint64 familia = 0;
    qint64 unidad = 0;
    qint64 proveedor = 0;
};

} // namespace nopalia::test
