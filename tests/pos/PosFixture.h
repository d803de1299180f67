/*
 * Shared helpers for the counter's tests. PrintTo overloads let gtest print Qt strings readably
 * when a comparison fails, ProductSpec holds a product row with defaults, addProduct inserts it,
 * and pesos parses exact money text.
 */
#pragma once

#include "TestDatabase.h"

#include "core/Money.h"
#include "data/Connection.h"

#include <QString>
#include <QStringList>

#include <ostream>

// Readable failures for Qt strings.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
// Elements are joined with " | " so their boundaries stay visible in failure output.
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << l.join(QStringLiteral(" | ")).toStdString();
}

namespace nopalia::test {

// A product row for the counter's tests; only what a case changes is set.
struct ProductSpec
{
    // The defaults give a 10-peso product with 100 in stock and family 0. Callers override single
    // fields with designated initializers.
    QString nombre = QStringLiteral("Producto");
    core::Money precio1 = core::Money::fromPesos(10);
    double existencia = 100;
    int tipo = 1;
    bool grabable = false;
    QString codigoDeBarras{};
    QString codigoProveedor{};
    int tiempoResurtido = 0;
    qint64 familia = 0;
    core::Money precio2{};
};

inline qint64 addProduct(data::Connection& db, const ProductSpec& p)
{
    // Every product gets a cost of 1 peso whatever the spec says, since ProductSpec has no cost
    // field.
    return db.insertRow(QStringLiteral("Tbl_App_Productos"),
                        {{"Nombre", p.nombre},
                         {"Precio1", QVariant::fromValue(p.precio1)},
                         {"Precio2", QVariant::fromValue(p.precio2)},
                         {"Costo", QVariant::fromValue(core::Money::fromPesos(1))},
                         {"Existencia", p.existencia},
                         {"TipoProducto", p.tipo},
                         {"Grabable", p.grabable},
                         {"CodigoDeBarras", p.codigoDeBarras},
                         {"CodigoProveedor", p.codigoProveedor},
                         {"TiempoResurtido", p.tiempoResurtido},
                         {"Familia", p.familia}});
}

inline core::Money pesos(const char* text)
{
    // Parses exact decimal text, so no float rounding is involved. The text must parse, because
    // the result is dereferenced unchecked.
    return *core::Money::fromText(QString::fromLatin1(text));
}

} // namespace nopalia::test
