#pragma once

#include <QtGlobal>

class QWidget;

namespace nopalia::app {

class TFrmPrincipal;

// Attaches warehouses, transfers, mass prices, materials and production
// orders to the ribbon; screens that need the product search get the
// counter's dialog, answered back through their productChosen().
void wireInventoryCommands(TFrmPrincipal& principal);

// "Existencia en Almacenes" of one product.
void openWarehouseStock(TFrmPrincipal& principal, qint64 productId);

} // namespace nopalia::app
