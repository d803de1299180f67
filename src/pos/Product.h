#pragma once

#include "inventory/ProductRecord.h"

namespace nopalia::pos {

// The counter reads the catalogue's product as it is. What checkout and the
// exchanges need of it are their own views (ProductFacts, ExchangeProduct).
using Product = inventory::ProductRecord;

} // namespace nopalia::pos
