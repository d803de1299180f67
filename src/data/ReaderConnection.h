#pragma once

#include <memory>

namespace nopalia::data {

class Connection;
struct DatabaseAccess;

// A second connection to the database `connection` points at, for reading
// on another thread while the screens keep theirs. Nothing when the engine
// gives no way to reach the same database again.
std::shared_ptr<Connection> openReader(const Connection& connection, const DatabaseAccess& access);

} // namespace nopalia::data
