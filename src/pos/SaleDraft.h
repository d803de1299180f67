#pragma once

#include "core/Money.h"
#include "core/PriceCalc.h"
#include "core/Quantity.h"
#include "core/Rate.h"
#include "data/StoredCodes.h"
#include "pos/Product.h"

#include <QString>
#include <QVector>

#include <optional>

namespace nopalia::data {
class Connection;
}

namespace nopalia::pos {

// What checkout and posting take from a line's product, as the catalogue
// has it when the sale is checked out. A generic line (product 0) has none
// of it: cost and Precio1 count as 0, it bears no IVA and moves no stock.
struct ProductFacts
{
    bool found = false;
    core::Money costo;       // Costo
    core::Money precio1;     // Precio1
    int proveedor = 0;       // Proveedor
    int tipoProducto = 0;    // TipoProducto
    bool grabable = false;   // bears IVA
    int comisionTipo = 0;    // ComisionTipo: 1 percentage of the line, else amount per unit
    core::Rate comisionCant; // ComisionCant: a percentage, or pesos per unit
    QString nombre;

    bool isKit() const { return tipoProducto == int(data::ProductKind::Compuesto); }
    static ProductFacts of(const Product& product);
    // The product's row as it is now; found = false when it does not exist.
    static ProductFacts lookUp(data::Connection& db, int productId);
};

// One line of the ticket, as the sales grid holds it.
struct SaleLine
{
    int productId = 0;         // column 8; 0 for a generic line
    QString name;              // column 2
    core::Quantity quantity;   // column 1
    core::BasePrice basePrice; // column 7: price-level price without IVA, before any discount
    core::Money shownPrice;    // column 3: unit price shown, discounted, with IVA when it bears it
    core::Money lineTotal;     // column 4: quantity x shown price
    ProductFacts product;      // filled by SaleDraft::lookUpProducts

    bool isGeneric() const { return productId == 0; }
};

// A ticket ready to be checked out: the lines and the ticket-wide choices
// of the sales screen. Plain data, so posting runs without any window.
struct SaleDraft
{
    QVector<SaleLine> lines;
    core::Money totalTicket;            // TotalTicket
    std::optional<int> discountPercent; // the discount in force (its Descuento), none when absent
    QString infoDescuento;              // the discount label text ("-" and the amount)
    int priceLevel = 0;                 // 0..4, "Precio 1".."Precio 5"
    std::optional<int> warehouseId;     // the chosen warehouse when "Almacén" is ticked
    int idCliente = 0;                  // 0 for the general public
    core::Rate ivaPercent;              // setting 70 at the time of the ticket

    bool isEmpty() const { return lines.isEmpty(); }
    // Reads every line's product by its Id, as checkout and posting do.
    void lookUpProducts(data::Connection& db);
};

} // namespace nopalia::pos
