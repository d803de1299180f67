#pragma once

#include "core/Money.h"
#include "data/Rows.h"
#include "data/StoredCodes.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace nopalia::inventory {

using data::CommissionKind;
using data::ProductKind;

// One line of a kit: how many units of another product make one unit of it.
struct Component
{
    qint64 rowId = 0; // tbl_app_componentes.Id; 0 until saved
    qint64 componente = 0;
    QString nombre; // shown beside the code, read from the component product
    QString unidad;
    double cantidad = 0;

    bool operator==(const Component&) const = default;
};

// A product as Tbl_App_Productos keeps it, with its components newest first:
// the one product model. The catalogue edits it, the counter and the
// exchanges read it (pos::Product is this type; pos::ProductFacts and
// pos::ExchangeProduct are what checkout and exchanges take from it).
struct ProductRecord
{
    qint64 id = 0; // 0 for a product not saved yet
    QString nombre;
    QString descripcion;
    QString codigoDeBarras;
    QString codigoProveedor;
    core::Money costo;
    std::array<core::Money, 5> precios{}; // Precio1 to Precio5
    std::optional<qint64> proveedor;
    std::optional<qint64> familia;
    std::optional<qint64> unidad;
    double existencia = 0; // shown only; stock never changes here
    int minimo = 0;
    int maximo = 0;
    int tiempoResurtido = 0; // the smallest quantity a sale line may have
    bool fraccional = false;
    bool grabable = false;
    int tipoProducto = int(ProductKind::Unitario);
    int comisionTipo = int(CommissionKind::Percentage);
    double comisionCant = 0;
    QList<Component> components; // read by ProductStore::load only

    // The product columns of a row of "select * from Tbl_App_Productos";
    // no components. 0 and empty references mean none.
    static ProductRecord fromRow(const data::Row& row);
    // The price of a price level, 0 ("Precio 1") to 4 ("Precio 5"); without IVA.
    core::Money price(int level) const;
    bool isKit() const { return tipoProducto == int(ProductKind::Compuesto); }
};

} // namespace nopalia::inventory
