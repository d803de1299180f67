#pragma once

#include <memory>

namespace nopalia::data {
class Connection;
struct DatabaseAccess;
} // namespace nopalia::data

namespace nopalia::finance {

// A second connection to the database `connection` points at, for reading
// on another thread while the screens keep theirs. Nothing when the engine
// gives no way to reach the same database again.
std::shared_ptr<data::Connection> openReader(const data::Connection& connection,
                                             const data::DatabaseAccess& access);

} // namespace nopalia::finance
