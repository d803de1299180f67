#pragma once

#include "purchasing/PurchaseProducts.h"

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace nopalia::data {
class Connection;
}
namespace nopalia::ui {
class Messages;
class NumberEdit;
} // namespace nopalia::ui

namespace nopalia::purchasing {

// The boxes where the purchase and order screens take one product line.
struct ProductEntry
{
    QLineEdit* clave;
    QLabel* nombre;
    ui::NumberEdit* costo;
    ui::NumberEdit* cantidad;
};

// Looks the typed code up: shows the product's name and cost and moves on to
// the quantity, or says why it can not be bought and goes back to the code.
// A database failure is thrown, so the caller's guard keeps its last product.
std::optional<PurchaseProduct> lookUpProduct(data::Connection& cnn, ui::Messages& messages,
                                             QWidget* parent, const ProductEntry& entry);

// The row of buttons under a list: `button` at its right end.
void addButtonRow(QVBoxLayout* layout, QPushButton* button);

} // namespace nopalia::purchasing
