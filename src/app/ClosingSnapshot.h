#pragma once

namespace nopalia::data {
class Connection;
}

namespace nopalia::app {

// Appends to Tbl_Hist_CuentasXPagarXCobrar what is owed to suppliers and by
// customers now. An empty table gives a null total, stored as null. Any
// failure is ignored: the program closes regardless.
void recordBalancesSnapshot(data::Connection* db) noexcept;

} // namespace nopalia::app
