#pragma once

#include <QString>

namespace nopalia::data {
class Workstation;
}

namespace nopalia::app {

// What the configuration screen says of the business connection: empty when
// the database is a local file or a server whose certificate is checked;
// otherwise that the connection is not verified and how to verify it.
QString unverifiedConnectionWarning(data::Workstation& workstation);

} // namespace nopalia::app
